#pragma once
// The header's CHAR line: what it declares decides how some files are read, and every GEDCOM file
// written keeps it true to the bytes written.

#include <cstddef>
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

// UTF-8 for a CHAR value of UTF-8 or UTF8, ANSEL for ANSEL (any letter case); else nothing.
DeclaredEncoding declaredEncoding(std::string_view fileBytes);

// Decodes GEDCOM file bytes (decodeTextInPieces) with what the header's CHAR line declares.
void decodeGedcom(std::string&& bytes, FileEncoding* detected, size_t* undefinedBytes,
                  size_t* strayUtf8Bytes, const std::function<void(std::string_view)>& take);

// Encodes GEDCOM text (encodeText) with the header's CHAR value set to what is written where it
// would lie: UNICODE in UTF-16; UTF-8 for UTF-8 text holding a character outside ASCII under
// ASCII or ANSEL. *newCharValue, when given, receives that value, or "" when the line stays.
std::string encodeGedcom(std::string_view text, FileEncoding wanted, FileEncoding* used = nullptr,
                         std::string* newCharValue = nullptr);
