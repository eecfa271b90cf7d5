/*
 * Turns file bytes into UTF-8 text and such text back into file bytes. Decoding looks at the first
 * bytes, then at the declared encoding, then at whether the bytes are valid UTF-8, and takes the
 * rest as Windows-1252. The overload that takes the bytes over and the piecewise form follow the
 * same order but avoid holding a large text twice. Encoding tries the wanted form and turns to
 * UTF-16 when ANSEL or Windows-1252 lacks a character. The encoding used and the byte counts come
 * back through pointers that may be null.
 */
#include "TextCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "Ansel.h"
#include "GedcomLine.h"

namespace {

// Windows-1252 0x80..0x9F; the five undefined bytes map to the C1 controls of the same value.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one code point of valid UTF-8 at i (the text is known to be valid).
char32_t nextCodePoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    // The lead byte gives the number of continuation bytes, and the shifted mask keeps its
    // payload: 1F, 0F or 07. For C3 A9, C3 gives 3, and 3 << 6 joined with 29 is E9, "é".
    int extra = b >= 0xF0 ? 3 : (b >= 0xE0 ? 2 : 1);
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + static_cast<size_t>(k) < s.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    // Advances by the full length even when the text ends inside the sequence, so callers must
    // test i with "less than", not for equality with the size.
    i += static_cast<size_t>(extra) + 1;
    return c;
}

// Length of the valid multi-byte UTF-8 sequence that starts at i, or 0.
size_t utf8SequenceAt(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t extra;
    char32_t c;
    // C0 and C1 could only start overlong forms and F5 upwards lies beyond U+10FFFF, so these lead
    // bytes are refused at once. ASCII also gives 0, and callers handle it beforehand.
    if (b >= 0xC2 && b <= 0xDF)
        extra = 1, c = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        extra = 2, c = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        extra = 3, c = b & 0x07;
    else
        return 0;
    // i + extra is the index of the last byte needed; a sequence cut off by the end of the text is
    // not valid.
    if (i + extra >= s.size()) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    // Well-formed bytes can still spell a forbidden value: E0 80 80 is an overlong zero, and ED A0
    // 80 gives D800, a surrogate.
    if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
        (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
        return 0;
    return extra + 1;
}

// A single valid sequence anywhere is enough, even among invalid bytes. The decoders use this to
// overrule a declared ANSEL.
bool holdsMultiByteUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80 && utf8SequenceAt(s, i) != 0) return true;
    return false;
}

// Windows-1252 and Unicode agree except at 80..9F, which go through the table: 93 is entry 19,
// U+201C. From A0 up the byte is the code point itself.
void appendCp1252(std::string& out, unsigned char b) {
    if (b < 0x80)
        out += static_cast<char>(b);
    else if (b < 0xA0)
        appendUtf8(out, kCp1252High[b - 0x80]);
    else
        appendUtf8(out, b);
}

// UTF-8 in which a byte that is not part of a valid sequence reads as its Windows-1252 character;
// *stray receives the number of such bytes.
std::string decodeUtf8Repairing(std::string_view bytes, size_t& stray) {
    std::string out;
    // A stray byte grows to two or three bytes of UTF-8; the spare eighth leaves room for some of
    // them before the string must grow.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (size_t i = 0, n = bytes.size(); i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const size_t len = b < 0x80 ? 1 : utf8SequenceAt(bytes, i);
        // Only the one byte is repaired, and the next is examined afresh. In E9 74 C3 A9 the E9
        // reads as "é" and counts as stray, while C3 A9 is kept as a valid "é". The count is added
        // to, so the caller must start it at zero.
        if (len == 0) {
            appendCp1252(out, b);
            ++stray;
            ++i;
        } else {
            out.append(bytes.data() + i, len);
            i += len;
        }
    }
    return out;
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    // Reads two bytes, so i + 1 must lie inside the text; the loop ensures it by stopping at the
    // even part of the size.
    auto unit = [&](size_t i) -> char16_t {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    size_t n = bytes.size() & ~size_t(1);
    for (size_t i = 0; i < n; i += 2) {
        char16_t u = unit(i);
        // A pair needs a whole second unit before n. When the next unit is not a low surrogate,
        // only this one is replaced and the next is read on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
            char16_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600. The extra step of 2 here and
                // the loop's own step together pass both units.
                appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A lone surrogate cannot be kept in UTF-8: it becomes the replacement character.
        appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t(0xFFFD) : char32_t(u));
    }
    // Half a code unit at the end: the damage stays visible and the rest of the file is kept.
    if (bytes.size() % 2 != 0) appendUtf8(out, 0xFFFD);
    return out;
}

std::string decodeCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) appendCp1252(out, static_cast<unsigned char>(ch));
    return out;
}

// On false, out holds the part converted so far, and the caller has to discard it.
bool toCp1252(std::string_view text, std::string& out) {
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        int found = -1;
        // Finds the byte by searching the table backwards: U+20AC is entry 0 and becomes 80. The
        // five undefined bytes return to their own values this way, since the table holds them as
        // C1 controls.
        for (size_t k = 0; k < kCp1252High.size(); ++k)
            if (kCp1252High[k] == c) found = static_cast<int>(k);
        if (found < 0) return false;
        out += static_cast<char>(0x80 + found);
    }
    return true;
}

std::string toUtf16(std::string_view text, bool bigEndian, bool mark = true) {
    std::string out;
    // An upper bound: no UTF-8 byte needs more than two bytes in UTF-16, and the mark takes two
    // more.
    out.reserve(text.size() * 2 + 2);
    auto put = [&](char16_t u) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        if (bigEndian) {
            out += hi;
            out += lo;
        } else {
            out += lo;
            out += hi;
        }
    };
    // The mark goes through put() like any unit, so it comes out as FE FF or FF FE to match the
    // byte order.
    if (mark) put(0xFEFF);
    for (size_t i = 0; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        // Beyond U+FFFF a pair is needed: 1F600 less 10000 is F600, whose upper bits 3D give D83D
        // and lower ten bits 200 give DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (c >> 10)));
            put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            put(static_cast<char16_t>(c));
        }
    }
    return out;
}

}  // namespace

std::optional<FileEncoding> encodingSign(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return FileEncoding{TextEncoding::Utf16LE, true};
    if (bytes.starts_with("\xFE\xFF")) return FileEncoding{TextEncoding::Utf16BE, true};
    if (bytes.starts_with("\xEF\xBB\xBF")) return FileEncoding{TextEncoding::Utf8, true};
    // Every GEDCOM file starts with the level "0": in UTF-16 its high byte is zero.
    if (bytes.starts_with(std::string_view("\x00\x30", 2)))
        return FileEncoding{TextEncoding::Utf16BE, false};
    // The length is given because a zero byte ends a C string: without it this pattern would be
    // just "0" and take any file beginning with that digit for UTF-16.
    if (bytes.starts_with(std::string_view("\x30\x00", 2)))
        return FileEncoding{TextEncoding::Utf16LE, false};
    return std::nullopt;
}

// Stops at the first invalid byte. An empty text is valid.
bool isValidUtf8(std::string_view s) {
    for (size_t i = 0, n = s.size(); i < n;) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t len = utf8SequenceAt(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string decodeText(std::string_view bytes, FileEncoding* detected, DeclaredEncoding declared,
                       size_t* undefinedBytes, size_t* strayUtf8Bytes) {
    FileEncoding enc;
    std::string out;
    size_t undefined = 0, stray = 0;
    const auto sign = encodingSign(bytes);
    // UTF-16 must be settled first: zero bytes are valid UTF-8, so unmarked UTF-16 of plain ASCII
    // text would otherwise pass isValidUtf8().
    if (sign && sign->encoding != TextEncoding::Utf8) {
        enc = *sign;
        // Without a mark the first two bytes are the leading "0" and belong to the text, so
        // nothing is cut off.
        out = decodeUtf16(bytes.substr(sign->byteOrderMark ? 2 : 0),
                          sign->encoding == TextEncoding::Utf16BE);
    } else if (sign) {
        enc = *sign;
        out = decodeUtf8Repairing(bytes.substr(3), stray);
    } else if (declared == DeclaredEncoding::Ansel && !holdsMultiByteUtf8(bytes)) {
        // A declared ANSEL holding a valid multi-byte sequence does not get here: it goes on as
        // UTF-8 when all of it is valid, and as Windows-1252 otherwise.
        enc = {TextEncoding::Ansel, false};
        out = decodeAnsel(bytes, &undefined);
    } else if (declared == DeclaredEncoding::Utf8 || isValidUtf8(bytes)) {
        // A declared UTF-8 arrives here even with invalid bytes, hence the repairing decoder.
        // Bytes that merely proved valid pass through it unchanged with a count of zero.
        enc = {TextEncoding::Utf8, false};
        out = decodeUtf8Repairing(bytes, stray);
    } else {
        enc = {TextEncoding::Windows1252, false};
        out = decodeCp1252(bytes);
    }
    if (detected) *detected = enc;
    if (undefinedBytes) *undefinedBytes = undefined;
    if (strayUtf8Bytes) *strayUtf8Bytes = stray;
    return out;
}

std::string decodeText(std::string&& bytes, FileEncoding* detected, DeclaredEncoding declared,
                       size_t* undefinedBytes, size_t* strayUtf8Bytes) {
    // Bytes with a mark can be valid UTF-8 too, yet the mark must be removed, so they may not take
    // the shortcut below.
    const bool marked = encodingSign(bytes).has_value();
    // Valid UTF-8 reads as itself: as UTF-8, or as ANSEL when it is ASCII under a declared ANSEL
    // (any other byte of valid UTF-8 is part of a multi-byte sequence).
    if (!marked && isValidUtf8(bytes)) {
        // Pure ASCII under a declared ANSEL must be reported as ANSEL, just as the other overload
        // reports it, though the bytes are the same either way.
        const bool ansel = declared == DeclaredEncoding::Ansel &&
                           std::all_of(bytes.begin(), bytes.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (detected) *detected = {ansel ? TextEncoding::Ansel : TextEncoding::Utf8, false};
        if (undefinedBytes) *undefinedBytes = 0;
        if (strayUtf8Bytes) *strayUtf8Bytes = 0;
        return std::move(bytes);
    }
    std::string text =
        decodeText(std::string_view(bytes), detected, declared, undefinedBytes, strayUtf8Bytes);
    std::string().swap(
        bytes);  // the caller's copy is not needed any more: memory stays at one copy
    return text;
}

void decodeTextInPieces(std::string&& bytes, FileEncoding* detected, DeclaredEncoding declared,
                        size_t* undefinedBytes, size_t* strayUtf8Bytes,
                        const std::function<void(std::string_view)>& take,
                        const LoneMarksFound& loneMarks) {
    // Anything but real ANSEL is decoded whole and handed over in one call, even when empty. The
    // piecewise path makes no call for empty bytes.
    const bool marked = encodingSign(bytes).has_value();
    if (marked || declared != DeclaredEncoding::Ansel || holdsMultiByteUtf8(bytes)) {
        take(decodeText(std::move(bytes), detected, declared, undefinedBytes, strayUtf8Bytes));
        return;
    }
    // These two are set before the first piece is handed over, but the undefined count is complete
    // only after the last, so take must not rely on it.
    if (detected) *detected = {TextEncoding::Ansel, false};
    if (strayUtf8Bytes) *strayUtf8Bytes = 0;
    constexpr size_t kPiece = size_t(1) << 20;
    const std::string_view all = bytes;
    size_t undefined = 0;
    for (size_t begin = 0; begin < all.size();) {
        // The search starts at the last byte of a full piece: a line feed at 1048575 ends it at
        // 1048576, one at 1048600 extends it to 1048601. Without a further line feed the piece
        // runs to the end. Cutting only after line feeds matters because ANSEL writes marks before
        // their letter, and a cut between them would part the two.
        const size_t lineFeed = all.find('\n', std::min(all.size(), begin + kPiece) - 1);
        const size_t end = lineFeed == std::string_view::npos ? all.size() : lineFeed + 1;
        // Counted from zero for each piece and summed, so the total covers the whole text.
        size_t inPiece = 0;
        take(decodeAnsel(all.substr(begin, end - begin), &inPiece, loneMarks));
        undefined += inPiece;
        begin = end;
    }
    if (undefinedBytes) *undefinedBytes = undefined;
}

FileEncoding readableEncoding(FileEncoding document) {
    return document.encoding == TextEncoding::Ansel ? FileEncoding{TextEncoding::Utf8, true}
                                                    : document;
}

std::string encodingName(FileEncoding e) {
    switch (e.encoding) {
        case TextEncoding::Utf8:
            return e.byteOrderMark ? "UTF-8 with byte-order mark" : "UTF-8";
        case TextEncoding::Utf16LE:
            return "UTF-16 LE";
        case TextEncoding::Utf16BE:
            return "UTF-16 BE";
        case TextEncoding::Windows1252:
            return "Windows-1252";
        case TextEncoding::Ansel:
            return "ANSEL";
    }
    // Reached only by a value outside the enumeration.
    return "UTF-8";
}

std::string encodeText(std::string_view text, FileEncoding wanted, FileEncoding* used,
                       const LoneMarksOf& loneMarks) {
    // Starts as the request and changes only in a fallback, so *used shows the caller whether the
    // wanted encoding was kept.
    FileEncoding result = wanted;
    std::string out;
    switch (wanted.encoding) {
        case TextEncoding::Utf8:
            if (wanted.byteOrderMark) out = "\xEF\xBB\xBF";
            out += text;
            break;
        case TextEncoding::Ansel:
            // A failed attempt may leave a partial result in out; the assignment from toUtf16()
            // replaces all of it. The mark is on by default there, matching the encoding reported.
            if (!encodeAnsel(text, out, loneMarks)) {
                result = {TextEncoding::Utf16LE, true};
                out = toUtf16(text, false);
            }
            break;
        case TextEncoding::Windows1252:
            if (!toCp1252(text, out)) {
                result = {TextEncoding::Utf16LE, true};
                out = toUtf16(text, false);
            }
            break;
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            // A file read without a mark is written back without one.
            out = toUtf16(text, wanted.encoding == TextEncoding::Utf16BE, wanted.byteOrderMark);
            break;
    }
    if (used) *used = result;
    return out;
}
