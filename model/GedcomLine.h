#pragma once
// The tokens of one GEDCOM line, as the reader places it and as the header rules look for the
// character set: one tokenizer, so that the two never disagree on where a line belongs.
//
// Only blanks and TABs before the first token are skipped; tokens are separated by runs of
// U+0020 and the other Unicode space separators (Zs); a TAB after the first token is an
// ordinary character.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GedcomLineTokens {
    std::string_view level;  // the first token
    std::string_view tag;    // the second token
    size_t tagEnd;           // where the second token ends in the line
    size_t restStart;        // where the rest begins; the line's size when there is none
};

// The tokens of a line without its line break; nothing for a line of fewer than two tokens.
std::optional<GedcomLineTokens> splitGedcomLine(std::string_view line);

// A level: an optional sign and the ASCII digits it begins with, of any length. Large values
// saturate: no tree is that deep.
std::int64_t parseGedcomLevel(std::string_view token);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t c);
