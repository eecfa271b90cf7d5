#pragma once
// ANSEL (ANSI Z39.47 with the GEDCOM additions and the MARC ß and €), GEDCOM 5.5's default
// character set: single-byte characters and combining marks written before their base letter.

#include <cstddef>
#include <string>
#include <string_view>

// Decodes ANSEL bytes to UTF-8. Each mark is moved after its base letter and every such cluster is
// put in normal form C. Marks with no base on their line (a line break or the end follows) stay
// lone marks where they are. A byte ANSEL leaves undefined becomes U+F700 + byte and is counted.
std::string decodeAnsel(std::string_view bytes, size_t* undefinedBytes = nullptr);

// Encodes UTF-8 text as ANSEL into out: decomposed, marks before their base, ß as 0xCF, U+F700 +
// an undefined byte as that byte. Lone marks at the end of a line are written where they stand.
// False when some character has no ANSEL form (out is then unspecified).
bool encodeAnsel(std::string_view text, std::string& out);
