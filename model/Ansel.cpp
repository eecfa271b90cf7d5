#include "Ansel.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "GedcomLine.h"

namespace {

struct Mapping {
    unsigned char byte;
    char32_t codePoint;
};

// Spacing characters above 0x7F.
constexpr Mapping kSpacing[] = {
    {0xA1, 0x0141},
    {0xA2, 0x00D8},
    {0xA3, 0x0110},
    {0xA4, 0x00DE},
    {0xA5, 0x00C6},
    {0xA6, 0x0152},
    {0xA7, 0x02B9},
    {0xA8, 0x00B7},
    {0xA9, 0x266D},
    {0xAA, 0x00AE},
    {0xAB, 0x00B1},
    {0xAC, 0x01A0},
    {0xAD, 0x01AF},
    {0xAE, 0x02BC},
    {0xB0, 0x02BB},
    {0xB1, 0x0142},
    {0xB2, 0x00F8},
    {0xB3, 0x0111},
    {0xB4, 0x00FE},
    {0xB5, 0x00E6},
    {0xB6, 0x0153},
    {0xB7, 0x02BA},
    {0xB8, 0x0131},
    {0xB9, 0x00A3},
    {0xBA, 0x00F0},
    {0xBC, 0x01A1},
    {0xBD, 0x01B0},
    {0xBE, 0x25A1},
    {0xBF, 0x25A0},
    {0xC0, 0x00B0},
    {0xC1, 0x2113},
    {0xC2, 0x2117},
    {0xC3, 0x00A9},
    {0xC4, 0x266F},
    {0xC5, 0x00BF},
    {0xC6, 0x00A1},
    {0xC7, 0x00DF},
    {0xC8, 0x20AC},
    // Midline e and o have no character of their own; the subscript letters keep them apart from
    // e and o so that they come back as the same bytes.
    {0xCD, 0x2091},
    {0xCE, 0x2092},
    {0xCF, 0x00DF},
};

// Combining marks, written before the letter they decorate.
constexpr Mapping kMarks[] = {
    {0xE0, 0x0309}, {0xE1, 0x0300}, {0xE2, 0x0301}, {0xE3, 0x0302}, {0xE4, 0x0303}, {0xE5, 0x0304},
    {0xE6, 0x0306}, {0xE7, 0x0307}, {0xE8, 0x0308}, {0xE9, 0x030C}, {0xEA, 0x030A}, {0xEB, 0xFE20},
    {0xEC, 0xFE21}, {0xED, 0x0315}, {0xEE, 0x030B}, {0xEF, 0x0310}, {0xF0, 0x0327}, {0xF1, 0x0328},
    {0xF2, 0x0323}, {0xF3, 0x0324}, {0xF4, 0x0325}, {0xF5, 0x0333}, {0xF6, 0x0332}, {0xF7, 0x0326},
    {0xF8, 0x031C}, {0xF9, 0x032E}, {0xFA, 0xFE22}, {0xFB, 0xFE23}, {0xFE, 0x0313},
};

constexpr char32_t kUndefinedBase = 0xF700;

using HighTable = std::array<char32_t, 128>;  // bytes 0x80..0xFF; 0 where the byte is not there

constexpr HighTable highTable(const auto& mappings) {
    HighTable t{};
    for (const Mapping& m : mappings) t[m.byte - 0x80] = m.codePoint;
    return t;
}
constexpr HighTable kSpacingOf = highTable(kSpacing);
constexpr HighTable kMarkOf = highTable(kMarks);

// Code point to byte, sorted by code point; ß is written as 0xCF, never 0xC7.
using Reverse = std::vector<Mapping>;
Reverse reverseTable(const auto& mappings) {
    Reverse r;
    for (const Mapping& m : mappings)
        if (m.byte != 0xC7) r.push_back(m);
    std::sort(r.begin(), r.end(),
              [](const Mapping& a, const Mapping& b) { return a.codePoint < b.codePoint; });
    return r;
}
const Reverse& spacingBytes() {
    static const Reverse r = reverseTable(kSpacing);
    return r;
}
const Reverse& markBytes() {
    static const Reverse r = reverseTable(kMarks);
    return r;
}
unsigned char lookUp(const Reverse& table, char32_t c) {
    auto it = std::lower_bound(table.begin(), table.end(), c,
                               [](const Mapping& m, char32_t v) { return m.codePoint < v; });
    return it != table.end() && it->codePoint == c ? it->byte : 0;
}

bool isMarkByte(char ch) {
    auto b = static_cast<unsigned char>(ch);
    return b >= 0x80 && kMarkOf[b - 0x80] != 0;
}
bool isDefined(unsigned char b) {
    return b < 0x80 || kSpacingOf[b - 0x80] != 0 || kMarkOf[b - 0x80] != 0;
}

// A byte that is not a mark: ASCII, a spacing character, or an undefined byte kept as U+F700 +
// byte.
char32_t spacingCharacter(unsigned char b, size_t& undefined) {
    if (b < 0x80) return b;
    if (char32_t c = kSpacingOf[b - 0x80]) return c;
    ++undefined;
    return kUndefinedBase + b;
}

// Appends a base letter with its marks in normal form C.
void appendComposed(std::string& out, const std::string& cluster,
                    std::vector<utf8proc_int32_t>& buffer) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(cluster.data());
    const auto size = static_cast<utf8proc_ssize_t>(cluster.size());
    const auto options = static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STABLE);
    auto n = utf8proc_decompose(p, size, buffer.data(),
                                static_cast<utf8proc_ssize_t>(buffer.size()), options);
    if (n > static_cast<utf8proc_ssize_t>(buffer.size())) {
        buffer.resize(static_cast<size_t>(n));
        n = utf8proc_decompose(p, size, buffer.data(), n, options);
    }
    if (n >= 0)
        n = utf8proc_normalize_utf32(
            buffer.data(), n, static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
    if (n < 0) {
        out += cluster;
        return;
    }
    for (utf8proc_ssize_t k = 0; k < n; ++k)
        appendUtf8(out, static_cast<char32_t>(buffer[static_cast<size_t>(k)]));
}

bool lineEnd(char c) {
    return c == '\n' || c == '\r';
}

// The byte of a character that stands alone (not a mark): ASCII, a spacing character, or the
// undefined byte it was read from; 0 when there is none.
unsigned char spacingByte(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c > kUndefinedBase + 0x7F && c <= kUndefinedBase + 0xFF) {
        auto b = static_cast<unsigned char>(c - kUndefinedBase);
        return isDefined(b) ? 0 : b;
    }
    return lookUp(spacingBytes(), c);
}

// The letters with a horn are spacing characters in ANSEL, though Unicode decomposes them.
char32_t withHorn(char32_t base) {
    switch (base) {
        case 'O':
            return 0x01A0;
        case 'o':
            return 0x01A1;
        case 'U':
            return 0x01AF;
        case 'u':
            return 0x01B0;
        default:
            return 0;
    }
}

}  // namespace

std::string decodeAnsel(std::string_view bytes, size_t* undefinedBytes,
                        const LoneMarksFound& found) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    std::string cluster;
    std::vector<utf8proc_int32_t> buffer(16);
    std::unordered_map<unsigned, std::string> composedPairs;
    size_t undefined = 0;
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        size_t ascii = i;
        while (ascii < n && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
        out.append(bytes.data() + i, ascii - i);
        i = ascii;
        if (i == n) break;
        if (!isMarkByte(bytes[i])) {
            appendUtf8(out, spacingCharacter(static_cast<unsigned char>(bytes[i]), undefined));
            ++i;
            continue;
        }
        size_t base = i;
        while (base < n && isMarkByte(bytes[base])) ++base;
        if (base == n || lineEnd(bytes[base])) {
            // Its letter is on the next line (a CONC split): the marks stay where they are.
            const size_t marks = base - i;
            for (; i < base; ++i)
                appendUtf8(out, kMarkOf[static_cast<unsigned char>(bytes[i]) - 0x80]);
            if (found) {
                const size_t lineBreak = out.find_last_of("\r\n");
                const size_t start = lineBreak == std::string::npos ? 0 : lineBreak + 1;
                found(std::string_view(out).substr(start), marks);
            }
            continue;
        }
        const auto baseByte = static_cast<unsigned char>(bytes[base]);
        std::string* known = nullptr;
        if (base == i + 1) {
            // One mark on one letter, nearly every accent: composed once per pair.
            const unsigned pair =
                static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 8 | baseByte;
            known = &composedPairs[pair];
            if (!known->empty()) {
                out += *known;
                if (baseByte >= 0x80 && kSpacingOf[baseByte - 0x80] == 0) ++undefined;
                i = base + 1;
                continue;
            }
        }
        cluster.clear();
        appendUtf8(cluster, spacingCharacter(baseByte, undefined));
        for (; i < base; ++i)
            appendUtf8(cluster, kMarkOf[static_cast<unsigned char>(bytes[i]) - 0x80]);
        const size_t start = out.size();
        appendComposed(out, cluster, buffer);
        if (known) known->assign(out, start);
        i = base + 1;
    }
    if (undefinedBytes) *undefinedBytes = undefined;
    return out;
}

bool encodeAnsel(std::string_view text, std::string& out, const LoneMarksOf& loneMarks) {
    out.reserve(out.size() + text.size());
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const size_t n = text.size();
    auto next = [&](size_t at, char32_t& c) -> size_t {
        utf8proc_int32_t cp = -1;
        const auto len = utf8proc_iterate(p + at, static_cast<utf8proc_ssize_t>(n - at), &cp);
        c = static_cast<char32_t>(cp);
        return len > 0 ? static_cast<size_t>(len) : 0;
    };
    constexpr size_t kNone = std::string::npos;
    size_t basePos = kNone;  // where the last base letter of this line was written
    size_t lineStart = 0;
    size_t runEnd = kNone, runLone = 0;  // the run of marks ending a line, and how many are lone
    for (size_t i = 0; i < n;) {
        const auto first = static_cast<unsigned char>(text[i]);
        if (first < 0x80) {
            out += static_cast<char>(first);
            basePos = lineEnd(static_cast<char>(first)) ? kNone : out.size() - 1;
            if (basePos == kNone) lineStart = i + 1;
            ++i;
            continue;
        }
        char32_t c;
        const size_t len = next(i, c);
        if (len == 0) return false;
        if (unsigned char mark = lookUp(markBytes(), c)) {
            size_t j = i + len;
            size_t after = 0;  // marks of the run after this one
            char32_t following;
            while (j < n && !lineEnd(text[j])) {
                const size_t l = next(j, following);
                if (l == 0 || !lookUp(markBytes(), following)) break;
                j += l;
                ++after;
            }
            const bool endsLine = j == n || lineEnd(text[j]);
            if (endsLine && runEnd != j) {
                runEnd = j;
                runLone = loneMarks ? loneMarks(text.substr(lineStart, j - lineStart)) : kNone;
            }
            // The last runLone marks of a run that ends the line stand alone (their letter is on
            // the next line); the others belong to the letter before them.
            if (basePos == kNone || (endsLine && after < runLone)) {
                out += static_cast<char>(mark);
            } else {
                out.insert(basePos, 1, static_cast<char>(mark));
                ++basePos;
            }
            i += len;
            continue;
        }
        i += len;
        if (unsigned char b = spacingByte(c)) {
            out += static_cast<char>(b);
            basePos = out.size() - 1;
            continue;
        }
        utf8proc_int32_t parts[16];
        int boundClass = 0;
        const auto count = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), parts, 16,
                                                   UTF8PROC_DECOMPOSE, &boundClass);
        if (count < 1 || count > 16) return false;
        char32_t base = static_cast<char32_t>(parts[0]);
        utf8proc_ssize_t k = 1;
        if (k < count && parts[k] == 0x031B && withHorn(base)) {
            base = withHorn(base);
            ++k;
        }
        const unsigned char baseByte = spacingByte(base);
        if (!baseByte) return false;
        for (; k < count; ++k) {
            const unsigned char mark = lookUp(markBytes(), static_cast<char32_t>(parts[k]));
            if (!mark) return false;
            out += static_cast<char>(mark);
        }
        out += static_cast<char>(baseByte);
        basePos = out.size() - 1;
    }
    return true;
}
