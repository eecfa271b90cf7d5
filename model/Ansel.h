#pragma once
// ANSEL (ANSI Z39.47 with the GEDCOM additions and the MARC ß and €), GEDCOM 5.5's default
// character set: single-byte characters and combining marks written before their base letter.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Told of each decoded line (without its break) that ends in lone marks, and how many.
using LoneMarksFound = std::function<void(std::string_view line, size_t marks)>;
// How many of the marks ending a line (after a letter) stand alone.
using LoneMarksOf = std::function<size_t(std::string_view line)>;

// Decodes ANSEL bytes to UTF-8. Each mark is moved after its base letter and every such cluster is
// put in normal form C. Marks with no base on their line (a line break or the end follows) stay
// lone marks where they are, and `found` hears of them: at the end of a line, a letter whose marks
// have no composed form reads the same as that letter followed by lone marks. A byte ANSEL leaves
// undefined becomes U+F700 + byte and is counted.
std::string decodeAnsel(std::string_view bytes, size_t* undefinedBytes = nullptr,
                        const LoneMarksFound& found = {});

// Encodes UTF-8 text as ANSEL into out: decomposed, marks before their base, ß as 0xCF, U+F700 +
// an undefined byte as that byte. Of the marks that end a line after a letter, the last
// loneMarks(line) are written where they stand and the others before the letter; without
// loneMarks all of them stand where they are, so the text reads back the same. False when some
// character has no ANSEL form (out is then unspecified).
bool encodeAnsel(std::string_view text, std::string& out, const LoneMarksOf& loneMarks = {});
