#pragma once
// The header's CHAR line: what it declares decides how some files are read, and every GEDCOM file
// written keeps it true to the bytes written.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "TextCodec.h"

// Where the value of the header's first level-1 CHAR line (tag in any letter case) sits in GEDCOM
// text or in the bytes of an 8-bit file, without the blanks around it (an empty span at the end of
// the line when it has no value); nothing when the header has no such line.
struct CharValueSpan {
    size_t begin = 0;
    size_t end = 0;
};
std::optional<CharValueSpan> headerCharValue(std::string_view text);

// The value of the header's GEDC.VERS line ("5.5.1", "7.0"), blanks trimmed; nothing when the
// header has none. Read from text or from the bytes of an 8-bit file.
std::optional<std::string_view> headerVersion(std::string_view text);
// Whether a version is GEDCOM 7 (7.0, 7.0.14, 7.1, ...): UTF-8 only, lines never split by CONC,
// records that may go without a label.
bool isGedcom7Version(std::string_view version);

// UTF-8 for a GEDCOM 7 header (whatever a CHAR line says) and for a CHAR value of UTF-8 or UTF8,
// ANSEL for ANSEL (any letter case); else nothing.
DeclaredEncoding declaredEncoding(std::string_view fileBytes);

// The lines of an ANSEL file that end in lone marks (whose letter is on the next line), by their
// text from the tag on, with how many marks end each alone. At the end of a line a letter whose
// marks have no composed form reads like a letter followed by lone marks: this keeps the two
// apart when the file is written again. Nearly every file has none, so nothing is kept per line.
// Two lines of the same text are written alike.
using LoneMarkLines = std::map<std::string, size_t, std::less<>>;

// Decodes GEDCOM file bytes (decodeTextInPieces) with what the header's CHAR line declares; the
// lines ending in lone marks go into *loneMarkLines, when given.
void decodeGedcom(std::string&& bytes, FileEncoding* detected, size_t* undefinedBytes,
                  size_t* strayUtf8Bytes, const std::function<void(std::string_view)>& take,
                  LoneMarkLines* loneMarkLines = nullptr);

// Encodes GEDCOM text (encodeText) with the header's CHAR value set to what is written where it
// would lie: UNICODE in UTF-16; UTF-8 for UTF-8 text holding a character outside ASCII under
// ASCII or ANSEL. *newCharValue, when given, receives that value, or "" when the line stays.
// In ANSEL, marks ending a line go before their letter unless *loneMarkLines lists the line;
// without loneMarkLines they all stay where they stand.
std::string encodeGedcom(std::string_view text, FileEncoding wanted, FileEncoding* used = nullptr,
                         std::string* newCharValue = nullptr,
                         const LoneMarkLines* loneMarkLines = nullptr);
// The same, taking the text over: UTF-8 is written where the text stands, without a copy.
std::string encodeGedcom(std::string&& text, FileEncoding wanted, FileEncoding* used = nullptr,
                         std::string* newCharValue = nullptr,
                         const LoneMarkLines* loneMarkLines = nullptr);
