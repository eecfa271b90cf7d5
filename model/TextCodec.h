#pragma once
// Turning file bytes into the program's UTF-8 text and back.

#include <optional>
#include <string>
#include <string_view>

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

struct FileEncoding {
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
    bool operator==(const FileEncoding&) const = default;
};

// Decodes file bytes: a UTF-16 mark (either order) means UTF-16, a UTF-8 mark or valid UTF-8
// means UTF-8, anything else Windows-1252 (lossless: undefined bytes become the C1 controls).
// The mark is not part of the text.
std::string decodeText(std::string_view bytes, FileEncoding* detected);
// The same, taking the bytes over: UTF-8 text without a mark is returned without a copy.
std::string decodeText(std::string&& bytes, FileEncoding* detected);

// Encodes UTF-8 text in the given encoding and mark; when a character does not fit, the text is
// written as UTF-16 with a mark instead (little-endian unless the requested encoding was UTF-16BE).
// *used, when given, receives the encoding actually written.
std::string encodeText(std::string_view text, FileEncoding wanted, FileEncoding* used = nullptr);

bool isValidUtf8(std::string_view bytes);
