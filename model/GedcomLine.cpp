/*
 * Cuts a GEDCOM line into its first two tokens and the start of the rest, reads level numbers, and
 * encodes code points as UTF-8. splitGedcomLine goes left to right once, with tokenEnd and
 * skipSpaces handing byte offsets to each other; both rest on spaceAt, which gives a separator's
 * length in bytes. The returned views point into the caller's text, which must outlive them.
 */
#include "GedcomLine.h"

#include <string>

namespace {

// Length of the space separator (U+0020 or another Unicode Zs character) at i, or 0.
size_t spaceAt(std::string_view s, size_t i) {
    const auto first = static_cast<unsigned char>(s[i]);
    if (first < 0x80) return first == 0x20 ? 1 : 0;
    // Past the end b gives 0, which matches none of the later bytes tested below, so a sequence
    // cut short by the line's end is no separator.
    auto b = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    unsigned c0 = b(0);
    if (c0 == 0x20) return 1;
    if (c0 == 0xC2 && b(1) == 0xA0) return 2;                  // U+00A0
    if (c0 == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
    if (c0 == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xAF) && b(2) >= 0x80)
        return 3;                                              // U+2000..200A, U+202F
    if (c0 == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
    if (c0 == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    return 0;
}

size_t skipSpaces(std::string_view s, size_t i) {
    while (i < s.size()) {
        size_t n = spaceAt(s, i);
        if (n == 0) break;
        i += n;
    }
    return i;
}

size_t tokenEnd(std::string_view s, size_t i) {
    while (i < s.size() && spaceAt(s, i) == 0) ++i;
    return i;
}

}  // namespace

std::int64_t parseGedcomLevel(std::string_view token) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    std::int64_t v = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        // Below this bound v * 10 + 9 still fits. Beyond it v becomes INT64_MAX / 2, itself above
        // the bound, so further digits leave it there and negating it cannot overflow.
        if (v < (INT64_MAX - 9) / 10)
            v = v * 10 + (token[i] - '0');
        else
            v = INT64_MAX / 2;
    }
    return negative ? -v : v;
}

std::optional<GedcomLineTokens> splitGedcomLine(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return std::nullopt;
    // For "1 CHAR  UTF-8" with two blanks before the value: firstEnd 1, secondStart 2, secondEnd
    // 6, restStart 8.
    const size_t firstEnd = tokenEnd(line, i);
    const size_t secondStart = skipSpaces(line, firstEnd);
    if (secondStart >= line.size()) return std::nullopt;
    const size_t secondEnd = tokenEnd(line, secondStart);
    return GedcomLineTokens{line.substr(i, firstEnd - i),
                            line.substr(secondStart, secondEnd - secondStart), secondEnd,
                            skipSpaces(line, secondEnd)};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
