#pragma once
// Turning file bytes into the program's UTF-8 text and back.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Ansel.h"

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1252, Ansel };

struct FileEncoding {
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
    bool operator==(const FileEncoding&) const = default;
};

// The encoding a file declares for itself, where that changes how its bytes are read.
enum class DeclaredEncoding { Nothing, Utf8, Ansel };

// Decodes file bytes. A UTF-16 mark (either order), or a first "0" in UTF-16, means UTF-16 (an odd
// last byte reads as U+FFFD). A UTF-8 mark, or a declared UTF-8, means UTF-8, a byte outside valid
// UTF-8 reading as its Windows-1252 character. A declared ANSEL without any valid UTF-8 multi-byte
// sequence means ANSEL. Otherwise valid UTF-8 means UTF-8 and anything else Windows-1252 (lossless:
// undefined bytes become the C1 controls). The mark is not part of the text. *undefinedBytes, when
// given, receives the number of bytes the encoding leaves undefined (kept as U+F700 + byte in
// ANSEL); *strayUtf8Bytes the number of bytes of UTF-8 read as Windows-1252.
std::string decodeText(std::string_view bytes, FileEncoding* detected,
                       DeclaredEncoding declared = DeclaredEncoding::Nothing,
                       size_t* undefinedBytes = nullptr, size_t* strayUtf8Bytes = nullptr);
// The same, taking the bytes over: UTF-8 or ASCII text without a mark is returned without a copy.
std::string decodeText(std::string&& bytes, FileEncoding* detected,
                       DeclaredEncoding declared = DeclaredEncoding::Nothing,
                       size_t* undefinedBytes = nullptr, size_t* strayUtf8Bytes = nullptr);

// decodeText handing the text over in pieces that each end at a line feed or at the end of the
// text: ANSEL is decoded a piece at a time, so that a large file is never held twice. loneMarks
// hears of ANSEL lines that end in lone marks (decodeAnsel).
void decodeTextInPieces(std::string&& bytes, FileEncoding* detected, DeclaredEncoding declared,
                        size_t* undefinedBytes, size_t* strayUtf8Bytes,
                        const std::function<void(std::string_view)>& take,
                        const LoneMarksFound& loneMarks = {});

// Encodes UTF-8 text in the given encoding and mark; when a character does not fit, the text is
// written as UTF-16 with a mark instead (little-endian unless the requested encoding was UTF-16BE).
// *used, when given, receives the encoding actually written. loneMarks tells ANSEL which marks
// ending a line stand alone (encodeAnsel).
std::string encodeText(std::string_view text, FileEncoding wanted, FileEncoding* used = nullptr,
                       const LoneMarksOf& loneMarks = {});

bool isValidUtf8(std::string_view bytes);

// What the first bytes alone say of the encoding: a byte-order mark (UTF-16 either order, UTF-8),
// or UTF-16 without a mark, which a GEDCOM file's leading "0" shows (bytes 00 30 big-endian,
// 30 00 little-endian). Nothing otherwise: the rest of the file decides.
std::optional<FileEncoding> encodingSign(std::string_view bytes);

// The encoding of text files made from a document (reports, web pages): the document's own,
// except ANSEL, which no text editor or browser reads: UTF-8 with a mark.
FileEncoding readableEncoding(FileEncoding document);

// The name shown to the user: "ANSEL", "UTF-8", "UTF-8 with byte-order mark", "UTF-16 LE",
// "UTF-16 BE" or "Windows-1252".
std::string encodingName(FileEncoding encoding);
