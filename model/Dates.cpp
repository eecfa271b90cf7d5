/*
 * Turns date text into calendar days, formats days for display and storage, and supplies the
 * current time. The tolerant reader splits text into words, skips a calendar escape and
 * qualifiers, matches one date form and pulls the day back into its month. A separate strict path
 * accepts nothing but a complete, existing day, and decides what is stored after an edit or shown
 * in display form. Time comes from one replaceable clock, shared by the whole process and guarded
 * by a mutex.
 */
#include "Dates.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <mutex>
#include <vector>

#include "DateTokens.h"

namespace datetokens {

constexpr std::array<std::string_view, 12> kShortMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 12> kGedcomMonths = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Kept in lower case because equalsWord lowers the token and not the word it is compared with.
constexpr std::array<std::string_view, 12> kLongMonths = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};
// Skipped before the date: "TO 1559", a period ending in 1559, reads as 1559 like "FROM 1559".
constexpr std::array<std::string_view, 9> kQualifiers = {"abt", "cal", "est",  "bef", "aft",
                                                         "int", "bet", "from", "to"};

// Other white space, such as a line break, counts as part of a word.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Works on ASCII alone, so the result does not depend on the locale and bytes of UTF-8 text pass
// unchanged.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case-insensitive (ASCII) equality with a word given in lower case; no allocation, since the
// reader runs for every dated line of a file.
bool equalsWord(std::string_view token, std::string_view lowerWord) {
    if (token.size() != lowerWord.size()) return false;
    for (size_t i = 0; i < token.size(); ++i)
        if (lowerAscii(token[i]) != lowerWord[i]) return false;
    return true;
}

// Removes a single dot, and leaves a token that is just "." as it is, so the result is empty only
// for an empty token.
std::string_view withoutDot(std::string_view s) {
    return (s.size() > 1 && s.back() == '.') ? s.substr(0, s.size() - 1) : s;
}

constexpr std::array<std::string_view, 12> kLowerShortMonths = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

// Month number 1..12 of JAN..DEC or January..December (any case, optional trailing dot), else 0.
int monthOf(std::string_view token) {
    // "Mar." loses its dot, matches at index 2 and gives 3. Other shortenings, such as "Sept",
    // match neither table. Callers use the 0 as false.
    std::string_view w = withoutDot(token);
    for (size_t i = 0; i < 12; ++i)
        if (equalsWord(w, kLowerShortMonths[i]) || equalsWord(w, kLongMonths[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

bool isQualifier(std::string_view token) {
    std::string_view w = withoutDot(token);
    for (std::string_view q : kQualifiers)
        if (equalsWord(w, q)) return true;
    return false;
}

// All ASCII digits, value in [lo, hi]; no overflow for long runs.
std::optional<int> number(std::string_view s, int lo, int hi) {
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (!isDigit(c)) return std::nullopt;
    // Leading zeros are dropped before the length is checked, so "007" gives 7 however many zeros
    // precede it. A run of zeros leaves no digits and gives 0, which the range then accepts or
    // refuses.
    size_t i = s.find_first_not_of('0');
    std::string_view digits = i == std::string_view::npos ? std::string_view() : s.substr(i);
    // Nine digits make at most 999,999,999, which fits an int, so the sum below cannot overflow.
    if (digits.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<int> day(std::string_view s) {
    return number(s, 1, 31);
}

// A year, optionally a dual year "1850/51" (the first is read).
std::optional<int> year(std::string_view s) {
    size_t slash = s.find('/');
    if (slash != std::string_view::npos) {
        // The second year must be digits but is not compared with the first: "1731/32" gives 1731,
        // while "1731/" is refused.
        std::string_view second = s.substr(slash + 1);
        if (second.empty()) return std::nullopt;
        for (char c : second)
            if (!isDigit(c)) return std::nullopt;
        s = s.substr(0, slash);
    }
    return number(s, 1, 9999);
}

std::optional<CalendarDate> isoDate(std::string_view s) {
    // The length is tested first, which keeps the indexes and the substrings below in range. The
    // day is checked against 31 and not against its month, so "1850-02-31" passes here and each
    // caller deals with it.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    auto y = number(s.substr(0, 4), 1, 9999);
    auto m = number(s.substr(5, 2), 1, 12);
    auto d = number(s.substr(8, 2), 1, 31);
    if (!y || !m || !d) return std::nullopt;
    return CalendarDate{*y, *m, *d};
}

// What may follow the date: nothing, AND/TO and anything, or a parenthesised phrase.
template <class Tokens>
bool acceptableRest(std::string_view text, const Tokens& tokens, size_t next) {
    // readDatePart calls this after matching a form, and a refusal makes it try the next one. Text
    // after AND or TO is not examined, so "BET 1850 AND soon" still reads as 1850.
    if (next >= tokens.size()) return true;
    std::string_view first = tokens[next].text;
    if (equalsWord(first, "and") || equalsWord(first, "to")) return true;
    // The phrase is judged on the original text from the word's offset, since its own blanks have
    // split it into several words: "1850 (about then)" leaves "(about then)".
    std::string_view rest = text.substr(tokens[next].start);
    while (!rest.empty() && isBlank(rest.back())) rest.remove_suffix(1);
    return rest.size() >= 2 && rest.front() == '(' && rest.back() == ')';
}

// 31 FEB 1850 becomes 28 FEB 1850. The month must already be 1..12.
CalendarDate clamp(int y, int m, int d) {
    return CalendarDate{y, m, std::min(d, daysInMonth(y, m))};
}

// The stored words are views into the text, so the text must outlive this object.
Tokens::Tokens(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        const Token t{text.substr(start, i - start), start};
        // The first 16 words go inline and word 16, counted from 0, becomes spill_[0]. The index
        // operator relies on this same split.
        if (n_ < inline_.size())
            inline_[n_] = t;
        else
            spill_.push_back(t);
        ++n_;
    }
}

}  // namespace datetokens

using namespace datetokens;

// The month must be 1..12, because it indexes the table without a check. Centuries are leap years
// only when divisible by 400: February has 28 days in 1900 and 29 in 2000.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

namespace {

// The reader itself; yearText, when given, receives the text the year was read from.
std::optional<CalendarDate> readDate(std::string_view text, std::string_view* yearText) {
    const Tokens tokens(text);
    size_t k = 0;
    // The escape is skipped only as the first word. Qualifiers come after it and may be repeated,
    // as in "FROM ABT 1850".
    if (k < tokens.size() && equalsWord(tokens[k].text, "@#dgregorian@")) ++k;
    while (k < tokens.size() && isQualifier(tokens[k].text)) ++k;
    const auto part =
        readDatePart(tokens, k, [&](size_t next) { return acceptableRest(text, tokens, next); });
    if (!part) return std::nullopt;
    // Written only on success, as a view into the caller's text.
    if (yearText) *yearText = part->yearText;
    return clamp(part->year, part->month, part->day);
}

}  // namespace

std::optional<CalendarDate> dateWithNaturalLanguageString(std::string_view text) {
    return readDate(text, nullptr);
}

std::optional<ReadDate> readDateWithYearDigits(std::string_view text) {
    std::string_view yearText;
    const std::optional<CalendarDate> date = readDate(text, &yearText);
    if (!date) return std::nullopt;
    // A dual year "1850/51" counts the digits of its first year.
    return ReadDate{*date, static_cast<int>(yearText.substr(0, yearText.find('/')).size())};
}

namespace {

// Exactly a day, a month and a year, with no day past the end of its month.
std::optional<CalendarDate> exactDate(std::string_view typed) {
    // The word count picks the form, so a qualifier or phrase has no place to fit and the text is
    // refused.
    std::vector<std::string_view> w;
    for (size_t i = 0; i < typed.size();) {
        if (isBlank(typed[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < typed.size() && !isBlank(typed[i])) ++i;
        w.push_back(typed.substr(start, i - start));
    }
    auto allDigits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
    };
    std::optional<int> y, m, d;
    // True means that the words have the right shape, not that the numbers are in range. "32 MAR
    // 1850" returns true with d empty, and the final check refuses it. On false nothing has been
    // assigned, so a second order can be tried.
    auto take = [&](std::string_view dayText, std::string_view monthText,
                    std::string_view yearText) {
        const int month = monthOf(monthText);
        if (!allDigits(dayText) || !allDigits(yearText) || month == 0) return false;
        d = number(dayText, 1, 31);
        y = number(yearText, 1, 9999);
        m = month;
        return true;
    };
    if (w.size() == 1) {
        if (auto iso = isoDate(w[0])) {
            y = iso->year;
            m = iso->month;
            d = iso->day;
        }
    } else if (w.size() == 3) {
        std::string_view second = w[1];
        // The comma is removed for the month-first order alone. "MAR 7, 1850" fails as D MON Y,
        // then matches with "7" as the day.
        if (second.size() > 1 && second.back() == ',') second.remove_suffix(1);
        if (!take(w[0], w[1], w[2])) take(second, w[0], w[2]);  // D MON Y, else MON D[,] Y
    } else if (w.size() == 4 && w[2] == ",") {
        take(w[1], w[0], w[3]);  // MON D , Y
    }
    // A day past the end of its month is no date the user could mean.
    if (!y || !m || !d || *d > daysInMonth(*y, *m)) return std::nullopt;
    return CalendarDate{*y, *m, *d};
}

}  // namespace

std::optional<std::string> exactGedcomDate(std::string_view typed) {
    const auto date = exactDate(typed);
    if (!date) return std::nullopt;
    // The day has two digits and the year at least four, so "7 mar 850" becomes "07 MAR 0850",
    // whereas gedcomDate writes "7 MAR 850".
    return formatCalendarDate(*date, "%d") + " " + std::string(gedcomMonthName(date->month)) + " " +
           formatCalendarDate(*date, "%Y");
}

std::string dateAsWritten(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::string_view date = text;
    // The escape names the calendar the reader assumes anyway.
    constexpr std::string_view kGregorian = "@#dgregorian@";
    // The size test protects the index after it, and the blank ensures that the escape is a whole
    // word. Only the view named date is shortened, so text that is not an exact date is returned
    // with its escape.
    if (date.size() > kGregorian.size() && isBlank(date[kGregorian.size()]) &&
        equalsWord(date.substr(0, kGregorian.size()), kGregorian))
        date.remove_prefix(kGregorian.size());
    if (auto exact = exactDate(date)) return displayDate(*exact);
    return std::string(text);
}

std::string formatCalendarDate(const CalendarDate& date, std::string_view format) {
    std::string out;
    char buf[16];
    for (size_t i = 0; i < format.size(); ++i) {
        // A "%" at the very end has no directive and is copied.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        switch (format[++i]) {
            case 'b':
                // The month must be 1..12, as it indexes the table directly.
                out += kShortMonths[static_cast<size_t>(date.month - 1)];
                break;
            case 'd':
                std::snprintf(buf, sizeof buf, "%02d", date.day);
                out += buf;
                break;
            case 'Y':
                std::snprintf(buf, sizeof buf, "%04d", date.year);
                out += buf;
                break;
            case '%':
                out += '%';
                break;
            default:
                // An unknown directive is copied together with its "%".
                out += '%';
                out += format[i];
                break;
        }
    }
    return out;
}

std::string displayDate(const CalendarDate& date) {
    return formatCalendarDate(date, "%b %d, %Y");
}

std::string_view gedcomMonthName(int month) {
    return kGedcomMonths[static_cast<size_t>(month - 1)];
}

std::string gedcomDate(const CalendarDate& date) {
    return std::to_string(date.day) + " " + std::string(gedcomMonthName(date.month)) + " " +
           std::to_string(date.year);
}

namespace {
class SystemClock : public Clock {
public:
    std::int64_t secondsSince1970() const override {
        return static_cast<std::int64_t>(std::time(nullptr));
    }
};

// A static inside a function is built on first use, and so is ready even when another file's
// static initialiser asks for the time.
std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}

// Returns the shared pointer itself, so the caller must hold clockMutex while reading or replacing
// it.
std::shared_ptr<const Clock>& clockSlot() {
    static std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

// Takes the clock mutex through secondsSince1970, so it must not be called with that mutex held.
// localtime_r fills a local struct and not the static buffer that localtime shares between
// threads.
std::tm localNow() {
    std::time_t t = static_cast<std::time_t>(secondsSince1970());
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
}  // namespace

void setClock(std::shared_ptr<const Clock> clock) {
    std::lock_guard lock(clockMutex());
    clockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

std::int64_t secondsSince1970() {
    std::shared_ptr<const Clock> clock;
    {
        // The pointer is copied under the lock and the clock is called after its release. The copy
        // keeps the clock alive if setClock replaces it meanwhile, and a slow clock does not block
        // other threads.
        std::lock_guard lock(clockMutex());
        clock = clockSlot();
    }
    return clock->secondsSince1970();
}

CalendarDate todayDate() {
    std::tm tm = localNow();
    // tm counts years from 1900 and months from 0, so 70 and 0 give January 1970.
    return CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string standardDateText() {
    std::tm tm = localNow();
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %z", &tm);
    return buf;
}
