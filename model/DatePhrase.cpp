/*
 * Checks text against the strict DATE grammar of GEDCOM 7 and moves between a date with its phrase
 * and the single text a user types. The grammar check cuts the text into words once, and the other
 * helpers test index ranges of that word list. Typed text is first tried as an exact date in a
 * looser form, so that the strict check sees the rewritten version. Text that still fails is kept
 * whole as a phrase, so nothing typed is lost.
 */
#include "DatePhrase.h"

#include <array>
#include <vector>

#include "Dates.h"

namespace {

// A doubled, leading or trailing space yields an empty word, which isInteger refuses. The list has
// at least one word, even for empty text. The words are views into the text, which must outlive
// them.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t end; (end = text.find(' ', start)) != std::string_view::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}

bool isInteger(std::string_view w) {
    if (w.empty()) return false;
    for (char c : w)
        if (c < '0' || c > '9') return false;
    return true;
}

// An extension tag: "_" then letters, digits and underscores.
bool isExtensionTag(std::string_view w) {
    // The size test comes first, so w[0] is not read from an empty word, and a lone "_" is no tag.
    // Lower-case letters are refused.
    if (w.size() < 2 || w[0] != '_') return false;
    for (char c : w.substr(1))
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

template <size_t N>
bool oneOf(std::string_view w, const std::array<std::string_view, N>& set) {
    for (std::string_view s : set)
        if (w == s) return true;
    return false;
}

constexpr std::array<std::string_view, 12> kGregorianMonths = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 13> kFrenchMonths = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV",
                                                            "VENT", "GERM", "FLOR", "PRAI", "MESS",
                                                            "THER", "FRUC", "COMP"};
constexpr std::array<std::string_view, 13> kHebrewMonths = {
    "TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS", "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};

bool isMonthOf(std::string_view calendar, std::string_view w) {
    // An extension tag may stand in for a month under any calendar. A date without a calendar word
    // uses the Gregorian months.
    if (isExtensionTag(w)) return true;
    if (calendar.empty() || calendar == "GREGORIAN" || calendar == "JULIAN")
        return oneOf(w, kGregorianMonths);
    if (calendar == "FRENCH_R") return oneOf(w, kFrenchMonths);
    if (calendar == "HEBREW") return oneOf(w, kHebrewMonths);
    return true;  // an extension calendar names its own months
}

// date = [calendar D] [[day D] month D] year [D epoch], over words [i, end).
bool isDate(const std::vector<std::string_view>& w, size_t i, size_t end) {
    if (i >= end) return false;
    std::string_view calendar;
    if (w[i] == "GREGORIAN" || w[i] == "JULIAN" || w[i] == "FRENCH_R" || w[i] == "HEBREW" ||
        isExtensionTag(w[i]))
        calendar = w[i++];
    // The test i < end keeps a lone extension tag, already taken as the calendar, from being taken
    // again as the epoch. "GREGORIAN 12 FEB 1850 BCE" has i = 1 and end going from 5 to 4, which
    // leaves three words to match.
    if (i < end && (w[end - 1] == "BCE" || isExtensionTag(w[end - 1]))) --end;
    const size_t n = end - i;
    if (n == 1) return isInteger(w[i]);
    if (n == 2) return isMonthOf(calendar, w[i]) && isInteger(w[i + 1]);
    if (n == 3) return isInteger(w[i]) && isMonthOf(calendar, w[i + 1]) && isInteger(w[i + 2]);
    return false;
}

size_t indexOf(const std::vector<std::string_view>& w, std::string_view word, size_t from) {
    for (size_t i = from; i < w.size(); ++i)
        if (w[i] == word) return i;
    return w.size();
}

}  // namespace

bool isGedcom7DateValue(std::string_view text) {
    if (text.empty()) return true;
    const std::vector<std::string_view> w = words(text);
    const size_t n = w.size();
    const std::string_view first = w[0];
    if (first == "ABT" || first == "CAL" || first == "EST" || first == "BEF" || first == "AFT" ||
        first == "TO")
        return isDate(w, 1, n);
    if (first == "BET") {
        // The search starts at 2 because word 1 must belong to the first date. Without AND, a
        // equals n and the text is refused.
        const size_t a = indexOf(w, "AND", 2);
        return a < n && isDate(w, 1, a) && isDate(w, a + 1, n);
    }
    if (first == "FROM") {
        const size_t to = indexOf(w, "TO", 2);
        // "FROM 1850 TO 1852" finds TO at 2 and checks the words [1, 2) and [3, 4). Without TO,
        // the rest must be one date.
        return to == n ? isDate(w, 1, n) : isDate(w, 1, to) && isDate(w, to + 1, n);
    }
    return isDate(w, 0, n);
}

std::string dateWithPhrase(std::string_view date, std::optional<std::string_view> phrase) {
    std::string out(date);
    // A missing phrase adds nothing, but one that is present and empty still adds "()".
    if (!phrase) return out;
    if (!out.empty()) out += ' ';
    out += '(';
    out += *phrase;
    out += ')';
    return out;
}

Gedcom7Date gedcom7DateFromTyped(std::string_view typed) {
    auto asDate = [](std::string_view text) -> std::optional<std::string> {
        const std::string exact = exactGedcomDate(text).value_or(std::string(text));
        if (isGedcom7DateValue(exact)) return exact;
        return std::nullopt;
    };
    if (typed.ends_with(')')) {
        const size_t open = typed.rfind('(');
        // The parenthesis must start the text or follow a space. For "1850 (about then)" open is
        // 5, so the date is the first 4 characters and the phrase the 10 between the parentheses.
        if (open == 0 || (open != std::string_view::npos && typed[open - 1] == ' ')) {
            const std::string_view before = typed.substr(0, open == 0 ? 0 : open - 1);
            const std::string_view phrase = typed.substr(open + 1, typed.size() - open - 2);
            auto date = asDate(before);
            // Empty parentheses store no phrase at all, rather than an empty one.
            if (date && phrase.empty()) return {*date, std::nullopt};
            if (date) return {*date, std::string(phrase)};
        }
    }
    if (auto date = asDate(typed)) return {*date, std::nullopt};
    return {std::string(), std::string(typed)};
}
