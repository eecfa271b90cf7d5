// Payload conversions between GEDCOM 5.5.1 and 7.0: ages, dates, escapes, media types, file
// references and languages.

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <vector>

#include "Convert.h"
#include "DatePhrase.h"
#include "MediaLinks.h"

namespace convert {
namespace {

bool isDigit(char c) {
    // Only ASCII digits count, whatever the locale, so text that passes can go to std::stol or be
    // computed with c - '0'.
    return c >= '0' && c <= '9';
}

std::string upperText(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed: std::toupper is undefined for a negative char, which a
    // byte of UTF-8 text can be.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Splits at spaces only. Runs of spaces and spaces at the ends give no empty words, so "BET  1 AND
// 2 " gives four words; a tab stays inside its word.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const size_t begin = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > begin) out.emplace_back(text.substr(begin, i - begin));
    }
    return out;
}

// Compares exactly, so the word must be in upper case already. The word after one of these begins
// a new date, which is where a calendar name may stand.
bool isModifier(std::string_view w) {
    return w == "ABT" || w == "CAL" || w == "EST" || w == "BEF" || w == "AFT" || w == "BET" ||
           w == "AND" || w == "FROM" || w == "TO" || w == "INT";
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        // Empty parts leave no stray space, so ageTo7 can pass its bound whether or not there is
        // one.
        if (part.empty()) continue;
        if (!out.empty()) out += ' ';
        out += part;
    }
    return out;
}

}  // namespace

// Returns the 7.0 age and a phrase. Text that can't be read in full gives an empty value with the
// whole text as the phrase, so nothing of it is lost. "> 2m 1 y" becomes "> 1y 2m" with no phrase;
// "3 years" stops at the "e" after the unit and becomes a phrase.
WithPhrase ageTo7(std::string_view text) {
    const std::string_view age = trimmed(text);
    const std::string word = upperText(age);
    // The keyword is matched in any case, but the phrase keeps its spelling: "Child" gives "< 8y"
    // with "Child". ageTo551 needs that phrase to bring the keyword back.
    if (word == "CHILD") return {"< 8y", std::string(age)};
    if (word == "INFANT") return {"< 1y", std::string(age)};
    if (word == "STILLBORN") return {"0y", std::string(age)};
    size_t i = 0;
    std::string bound;
    if (!age.empty() && (age[0] == '<' || age[0] == '>')) bound = std::string(1, age[i++]);
    // Amounts with units, in any order and spacing; a bare number counts years.
    std::array<std::optional<std::string>, 3> amounts;  // years, months, days
    bool readable = true;
    while (readable) {
        while (i < age.size() && age[i] == ' ') ++i;
        if (i == age.size()) break;
        const size_t begin = i;
        while (i < age.size() && isDigit(age[i])) ++i;
        // Something other than a digit stands where an amount must begin, so the age as a whole is
        // given up rather than read in part.
        if (i == begin) {
            readable = false;
            break;
        }
        const std::string number(age.substr(begin, i - begin));
        while (i < age.size() && age[i] == ' ') ++i;
        int unit = 0;
        if (i < age.size()) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(age[i])));
            // 0 to 2 are indexes into amounts. The negative values are -1 for an unknown letter,
            // -2 for weeks, which have no place in amounts and so make the age a phrase, and -3
            // for a number without a unit.
            unit = c == 'y' ? 0 : c == 'm' ? 1 : c == 'd' ? 2 : (c == 'w' ? -2 : -1);
            // A digit here begins the next amount, so the number before it had no unit: "12 3m"
            // reads as 12 years and 3 months. The digit is not consumed, since only a unit from 0
            // up moves i on.
            if (unit == -1 && isDigit(age[i])) unit = -3;
            if (unit >= 0) ++i;
        } else {
            unit = -3;
        }
        // A number without a unit counts as years only while no years have been read; "3y 5" is
        // unreadable.
        if (unit == -3) unit = amounts[0] ? -1 : 0;  // a bare number: years
        // The test for a negative unit must come first, as the value is then used as an index. A
        // unit given twice, as in "3y 4y", makes the age unreadable too.
        if (unit < 0 || amounts[static_cast<size_t>(unit)]) {
            readable = false;
            break;
        }
        amounts[static_cast<size_t>(unit)] = number;
    }
    // Text that is empty, or only a bound such as "<", reaches this point as readable but without
    // an amount.
    if (!readable || (!amounts[0] && !amounts[1] && !amounts[2])) return {"", std::string(age)};
    std::vector<std::string> parts{bound};
    static constexpr std::array<char, 3> units{'y', 'm', 'd'};
    for (size_t u = 0; u < 3; ++u)
        if (amounts[u]) parts.push_back(*amounts[u] + units[u]);
    return {joined(parts), ""};
}

// The phrase is run through ageTo7 again and replaces the age only if both results agree. "< 8y"
// with "Child" gives "Child", while "< 9y" with "Child" gives "< 9y", because the age no longer
// matches the keyword. Without an age the phrase is the answer, which brings back text ageTo7
// could not read.
std::string ageTo551(std::string_view age, std::string_view phrase) {
    // The old keywords where the phrase is one of them and the age is what it stands for.
    if (!phrase.empty() && ageTo7(phrase).value == age && ageTo7(phrase).phrase == phrase)
        return std::string(phrase);
    if (age.empty()) return std::string(phrase);
    return std::string(age);
}

// Goes through the text once, turning "@@" into "@" and resolving "@#...@" escapes. A calendar
// escape becomes a calendar word, and an escape of another kind is dropped. A single "@", or an
// "@#" that is never closed, is copied as it stands.
std::string unescape551(std::string_view text, bool date) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.substr(i, 2) == "@@") {
            out += '@';
            i += 2;
            continue;
        }
        if (text.substr(i, 2) == "@#") {
            const size_t close = text.find('@', i + 2);
            if (close != std::string_view::npos) {
                const std::string_view inside = text.substr(i + 2, close - i - 2);
                size_t next = close + 1;
                // The space after the escape is swallowed because a calendar word brings its own:
                // "@#DJULIAN@ 1 JAN 1700" becomes "JULIAN 1 JAN 1700" with one space.
                if (next < text.size() && text[next] == ' ') ++next;
                if (inside.starts_with('D')) {
                    std::string calendar(trimmed(inside.substr(1)));
                    // A 7.0 calendar is a single word, so "@#DFRENCH R@" has to become FRENCH_R
                    // before it is compared with the known names below.
                    std::replace(calendar.begin(), calendar.end(), ' ', '_');
                    // In a date, a calendar 7.0 does not define is an extension calendar.
                    if (date && calendar != "GREGORIAN" && calendar != "JULIAN" &&
                        calendar != "HEBREW" && calendar != "FRENCH_R" &&
                        !calendar.starts_with('_'))
                        calendar = "_" + calendar;
                    out += calendar + ' ';
                }
                i = next;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Only an "@" at the very start is doubled; those further in stay single. unescape7 takes off
// exactly that one, so "@x" goes to "@@x" and back.
std::string escape7(std::string_view text) {
    return text.starts_with('@') ? "@" + std::string(text) : std::string(text);
}

std::string unescape7(std::string_view text) {
    return text.starts_with("@@") ? std::string(text.substr(1)) : std::string(text);
}

// Doubles each "@" wherever it stands, unlike escape7; unescape551 folds the pairs again.
std::string escape551(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '@') out += '@';
        out += c;
    }
    return out;
}

namespace {

// Dual years ("1701/02") read as the first year; the part after the slash completes the year's
// last digits ("1799/01" ends in 1801).
struct DualYear {
    std::string first, second;
};
std::optional<DualYear> dualYear(std::string_view word) {
    const size_t slash = word.find('/');
    // A slash at either end leaves one of the two years empty, which is no dual year.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == word.size()) return {};
    const std::string_view a = word.substr(0, slash), b = word.substr(slash + 1);
    // At most nine digits keep std::stol and the sum below within a 32-bit long, as the second
    // year stays under two thousand million. The second part may not be longer than the first,
    // since it replaces the first's last digits.
    if (!std::all_of(a.begin(), a.end(), isDigit) || !std::all_of(b.begin(), b.end(), isDigit) ||
        b.size() > a.size() || a.size() > 9)
        return {};  // not a year: a number that long would not even fit
    const long first = std::stol(std::string(a));
    long modulus = 1;
    for (size_t k = 0; k < b.size(); ++k) modulus *= 10;
    // For "1701/02" the modulus is 100, so 1700 + 2 gives 1702. For "1799/01" 1700 + 1 gives 1701,
    // which is not later than 1799, so another 100 makes it 1801.
    long second = first - first % modulus + std::stol(std::string(b));
    if (second <= first) second += modulus;
    return DualYear{std::string(a), std::to_string(second)};
}

}  // namespace

namespace {

// The words of a 7.0 date other than numbers: modifiers, the calendars, their months, BCE.
bool isDateKeyword(std::string_view w) {
    static const std::set<std::string_view> words{
        "ABT",  "CAL",  "EST",  "BEF",  "AFT",    "BET",    "AND",      "FROM",     "TO",
        "INT",  "BCE",  "JAN",  "FEB",  "MAR",    "APR",    "MAY",      "JUN",      "JUL",
        "AUG",  "SEP",  "OCT",  "NOV",  "DEC",    "TSH",    "CSH",      "KSL",      "TVT",
        "SHV",  "ADR",  "ADS",  "NSN",  "IYR",    "SVN",    "TMZ",      "AAV",      "ELL",
        "VEND", "BRUM", "FRIM", "NIVO", "PLUV",   "VENT",   "GERM",     "FLOR",     "PRAI",
        "MESS", "THER", "FRUC", "COMP", "JULIAN", "HEBREW", "FRENCH_R", "GREGORIAN"};
    return words.count(w) > 0;
}

// Whether a date is 7.0's with extension calendars and months ("_ROMAN 26 _MONTH 59") allowed.
bool isDateWithExtensions(const std::vector<std::string>& parts) {
    // The probe is the date with its extension words replaced by ones the plain date check knows:
    // calendars are left out and months become JAN. "_ROMAN 26 _MONTH 59" is checked as "26 JAN
    // 59".
    std::vector<std::string> probe;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (!parts[k].starts_with('_')) {
            probe.push_back(parts[k]);
            continue;
        }
        // Position alone tells the two kinds apart: an underscore word at the start or right after
        // a modifier is a calendar, and one anywhere else is a month.
        const bool calendar =
            k == 0 || parts[k - 1] == "ABT" || parts[k - 1] == "CAL" || parts[k - 1] == "EST" ||
            parts[k - 1] == "BEF" || parts[k - 1] == "AFT" || parts[k - 1] == "BET" ||
            parts[k - 1] == "AND" || parts[k - 1] == "FROM" || parts[k - 1] == "TO";
        // A calendar needs a date after it.
        if (calendar && (k + 1 == parts.size() || isModifier(parts[k + 1]))) return false;
        if (!calendar) probe.push_back("JAN");
    }
    return !probe.empty() && isGedcom7DateValue(joined(probe));
}

}  // namespace

// Returns the 7.0 date and a phrase. A date that can't be expressed gives an empty value with the
// whole text as the phrase; a dual year gives both, because the value alone no longer shows how
// the year was written. dateTo551 relies on this when it checks whether a phrase is the original
// text.
WithPhrase dateTo7(std::string_view text) {
    const std::string date(trimmed(text));
    if (date.empty()) return {"", ""};
    // An interpreted date: "INT date (phrase)"; a phrase alone: "(phrase)".
    if (date.starts_with('(') && date.ends_with(')')) return {"", date.substr(1, date.size() - 2)};
    std::vector<std::string> parts = words(date);
    if (!parts.empty() && upperText(parts[0]) == "INT") {
        const size_t open = date.find('(');
        const std::string phrase = open == std::string::npos || !date.ends_with(')')
                                       ? std::string()
                                       : date.substr(open + 1, date.size() - open - 2);
        // The part between INT and the bracket is converted as a date of its own. The text gets
        // shorter by at least the keyword, so the recursion ends.
        const WithPhrase inner =
            dateTo7(open == std::string::npos ? date.substr(3) : date.substr(3, open - 3));
        if (inner.value.empty()) return {"", date};
        // A dual year keeps the whole text, as any date read with one does.
        return {inner.value, inner.phrase.empty() ? phrase : date};
    }
    bool dual = false;
    std::optional<DualYear> bare;
    std::vector<std::string> out;
    for (size_t k = 0; k < parts.size(); ++k) {
        std::string word = upperText(parts[k]);
        if (word == "B.C." || word == "BC" || word == "(B.C.)") word = "BCE";
        if (const auto d = dualYear(word)) {
            dual = true;
            bare = d;
            // The word becomes the first year alone, so "5 FEB 1701/02" gives "5 FEB 1701" with
            // the whole text as the phrase.
            word = d->first;
        } else if (!word.empty() && !isDigit(word[0]) && !word.starts_with('_') &&
                   !isDateKeyword(word) && (out.empty() || isModifier(out.back()))) {
            word = "_" + word;  // a calendar 7.0 does not know: an extension calendar
        }
        out.push_back(word);
    }
    std::string value = joined(out);
    // A dual year alone stands for the years between.
    const bool calendar = out.size() == 2 && (out[0] == "GREGORIAN" || out[0] == "JULIAN");
    // "1701/02" by itself becomes "BET 1701 AND 1702". With a calendar in front, the calendar has
    // to be repeated for the second year, as it applies only to the date right after it.
    if (bare && out.size() == 1) value = "BET " + bare->first + " AND " + bare->second;
    if (bare && calendar)
        value = "BET " + out[0] + " " + bare->first + " AND " + out[0] + " " + bare->second;
    // The plain check looks at the finished value, including a range made from a dual year; the
    // extension check needs the separate words.
    if (!isGedcom7DateValue(value) && !isDateWithExtensions(out)) return {"", date};
    return {value, dual ? date : ""};
}

// Rebuilds the 5.5.1 text word by word, then decides how the phrase goes in: "(phrase)" without a
// date, "INT date (phrase)" with one. "BET _ROMAN 5 AND _ROMAN 6" becomes "BET @#DROMAN@ 5 AND
// @#DROMAN@ 6"; an underscore word in a month's place stays as it is.
std::string dateTo551(std::string_view date, std::string_view phrase) {
    std::vector<std::string> out;
    for (std::string word : words(date)) {
        if (word == "BCE")
            out.push_back("B.C.");
        else if (word == "JULIAN" || word == "GREGORIAN" || word == "HEBREW" ||
                 word == "FRENCH_R" ||
                 (word.starts_with('_') && (out.empty() || isModifier(out.back())))) {
            // Extension calendars go back to the escape they were read from.
            if (word.starts_with('_')) word.erase(0, 1);
            // The leading underscore is gone by now; otherwise it would turn into a space here,
            // like the one in FRENCH_R, which has to become "FRENCH R".
            std::string name = word;
            std::replace(name.begin(), name.end(), '_', ' ');
            out.push_back("@#D" + name + "@");
        } else {
            out.push_back(word);
        }
    }
    const std::string value = joined(out);
    if (phrase.empty()) return value;
    // Where the phrase is the 5.5.1 text the date came from, that text comes back.
    if (dateTo7(phrase).value == date && dateTo7(phrase).phrase == phrase)
        return std::string(phrase);
    if (value.empty()) return "(" + std::string(phrase) + ")";
    return "INT " + value + " (" + std::string(phrase) + ")";
}

namespace {

struct Pair {
    std::string_view a, b;
};

// The form comes first, its media type second. Order matters where a type has two forms: formOf
// takes the first match, so image/jpeg gives "jpg", and a file that said "jpeg" comes back as
// "jpg".
constexpr Pair kMediaTypes[] = {
    {"bmp", "image/bmp"},   {"gif", "image/gif"},       {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"}, {"png", "image/png"},       {"tif", "image/tiff"},
    {"tiff", "image/tiff"}, {"pdf", "application/pdf"}, {"wav", "audio/wav"},
    {"htm", "text/html"},   {"html", "text/html"},      {"txt", "text/plain"},
    {"mp4", "video/mp4"},   {"webp", "image/webp"},     {"svg", "image/svg+xml"},
};

// The name comes first, its tag second. Both lookups take the first match, so if a name or tag
// occurs twice, the earlier entry decides.
constexpr Pair kLanguages[] = {
#include "ConvertLanguages.inc"
};

}  // namespace

std::string mediaTypeOf(std::string_view form) {
    const std::string key = lower(trimmed(form));
    // A form with a slash is taken for a media type already and keeps its upper and lower case; an
    // empty form stays empty.
    if (key.empty() || key.find('/') != std::string::npos) return std::string(trimmed(form));
    for (const Pair& p : kMediaTypes)
        if (p.a == key) return std::string(p.b);
    // An unknown form still gives a media type, and formOf can undo it: "xyz" becomes
    // "application/x-xyz" and then "xyz" again.
    return "application/x-" + key;
}

std::string formOf(std::string_view mediaType) {
    for (const Pair& p : kMediaTypes)
        if (p.b == mediaType) return std::string(p.a);
    // 14 is the length of "application/x-"; what follows is the form that mediaTypeOf put there.
    if (mediaType.starts_with("application/x-")) return std::string(mediaType.substr(14));
    return std::string(mediaType);
}

std::string fileUriOf(std::string_view text) {
    std::string path(trimmed(text));
    // Already a URI with an authority ("https://...", "file:///..."): kept.
    const size_t scheme = path.find("://");
    if (scheme != std::string::npos && scheme > 0 &&
        std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(scheme),
                    [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return path;
    // This comes after the URI test, so a URI is returned untouched, and before the tests below,
    // which look for forward slashes only.
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool drive =
        path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    // This test must come before the one for a single slash, which would match too and add two
    // slashes too many.
    if (path.starts_with("//")) return "file:" + media::percentEncodePath(path);
    if (path.starts_with('/')) return "file://" + media::percentEncodePath(path);
    if (drive) return "file:///" + media::percentEncodePath(path);
    // A colon in a relative reference would read as a scheme.
    std::string out = media::percentEncodePath(path, false);
    // The search resumes at the same place. The escape there is in lower case by then and no
    // longer matches, so the loop moves on and ends.
    for (size_t at = out.find("%3A"); at != std::string::npos; at = out.find("%3A", at))
        out.replace(at + 1, 2, "3a");
    return out;
}

// The way back from fileUriOf. A URI with another scheme is returned as it is, its escapes
// included; file URIs and relative references are decoded. Slashes stay forward, even where the
// path once had backslashes.
std::string pathOfUri(std::string_view uri) {
    std::string_view rest = uri;
    if (rest.starts_with("file:///")) {
        rest.remove_prefix(7);
        // "file:///c:/x" names a drive.
        if (rest.size() >= 3 && rest[2] == ':' && std::isalpha(static_cast<unsigned char>(rest[1])))
            rest.remove_prefix(1);
    } else if (rest.starts_with("file://")) {
        rest.remove_prefix(5);
    } else if (rest.find("://") != std::string_view::npos) {
        return std::string(uri);
    }
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Only a "%" with two hex digits after it is decoded, so std::stoi can't fail below;
        // "100%" is copied as it stands.
        if (rest[i] == '%' && i + 2 < rest.size() + 0 &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}

// Ignores case and surrounding blanks. An unknown name gives an empty string, so the caller can
// tell that there is no tag.
std::string languageTagOf(std::string_view name) {
    const std::string key = lower(trimmed(name));
    for (const Pair& p : kLanguages)
        if (lower(p.a) == key) return std::string(p.b);
    return {};
}

// Unlike the other direction, the tag must match exactly, and an unknown tag is returned as it is.
std::string languageNameOf(std::string_view tag) {
    for (const Pair& p : kLanguages)
        if (p.b == tag) return std::string(p.a);
    return std::string(tag);
}

}  // namespace convert
