/*
 * Maps case one code point at a time through a shared walker, and compares texts by lower-casing
 * both and matching the resulting bytes.
 */
#include "TextCase.h"

#include <utf8proc.h>

namespace {

enum class Mapping { Lower, Upper };

void appendCodepoint(std::string& out, utf8proc_int32_t cp) {
    utf8proc_uint8_t buf[4];
    utf8proc_ssize_t n = utf8proc_encode_char(cp, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Walks the text character by character; mapping(cp, startOfWord) gives the replacement.
template <typename Map>
std::string mapText(std::string_view text, Map mapping) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
    bool wordStart = true;
    while (left > 0) {
        utf8proc_int32_t cp = -1;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        // A byte that is not valid UTF-8 is copied and counts as part of a word, so a letter right
        // after it is not capitalized.
        if (n <= 0 || cp < 0) {
            out.push_back(static_cast<char>(*p));
            ++p;
            --left;
            wordStart = false;
            continue;
        }
        appendCodepoint(out, mapping(cp, wordStart));
        // Only the plain blank starts a new word: "jean-paul" becomes "Jean-paul", and a tab does
        // not count either.
        wordStart = cp == ' ';
        p += n;
        left -= n;
    }
    return out;
}

}  // namespace

std::string lowerCaseText(std::string_view text) {
    return mapText(text, [](utf8proc_int32_t cp, bool) { return utf8proc_tolower(cp); });
}

std::string capitalizedText(std::string_view text) {
    return mapText(text, [](utf8proc_int32_t cp, bool wordStart) {
        return wordStart ? utf8proc_toupper(cp) : utf8proc_tolower(cp);
    });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Identical bytes need no mapping, which spares building two strings.
    if (a == b) return true;
    return lowerCaseText(a) == lowerCaseText(b);
}

// An empty needle is found in every text.
bool containsIgnoringCase(std::string_view text, std::string_view needle) {
    return lowerCaseText(text).find(lowerCaseText(needle)) != std::string::npos;
}

// Always returns at least one word: an empty text gives one empty word. For "a " the blank is at
// 1, so start becomes 2, the size of the text; substr() still accepts that and yields the empty
// last word.
std::vector<std::string> blankSeparatedWords(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        size_t blank = text.find(' ', start);
        words.emplace_back(text.substr(
            start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos) return words;
        start = blank + 1;
    }
}
