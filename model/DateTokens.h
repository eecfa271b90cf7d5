#pragma once
// The words of the date reader, shared by the readings of a DATE text: the one-day reading of
// Dates.cpp and the interval reading of DateInterval.cpp. Internal to the model.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "Dates.h"

namespace datetokens {

struct Token {
    std::string_view text;
    size_t start;  // offset in the text
};

// The blank- and TAB-separated words of a text. Few dates have more than a handful of words; a
// long text spills into the heap.
class Tokens {
public:
    explicit Tokens(std::string_view text);
    size_t size() const { return n_; }
    const Token& operator[](size_t i) const {
        return i < inline_.size() ? inline_[i] : spill_[i - inline_.size()];
    }
    // The word at i, or "" past the end.
    std::string_view text(size_t i) const { return i < n_ ? (*this)[i].text : std::string_view(); }

private:
    std::array<Token, 16> inline_{};
    std::vector<Token> spill_;
    size_t n_ = 0;
};

// Case-insensitive (ASCII) equality with a word given in lower case.
bool equalsWord(std::string_view token, std::string_view lowerWord);
// ABT, CAL, EST, BEF, AFT, INT, BET, FROM, TO (any case, optional trailing dot).
bool isQualifier(std::string_view token);
// 1..12 for JAN..DEC or January..December (any case, optional trailing dot), else 0.
int monthOf(std::string_view token);
std::optional<int> day(std::string_view s);
// A year, or the first year of a dual year "1850/51".
std::optional<int> year(std::string_view s);
std::optional<CalendarDate> isoDate(std::string_view s);

// One DATE of the grammar, as written: the day may pass the end of its month.
struct DatePart {
    enum Precision : unsigned char { Day, Month, Year };
    int year = 1;
    int month = 1;  // 1 when not written
    int day = 1;    // 1 when not written
    Precision precision = Year;
    std::string_view yearText;  // as written, "1850/51" for a dual year
    size_t next = 0;            // the word after the date
};

// The DATE at word k: the first form of the grammar (D MON Y, MON D "," Y, MON D Y, MON Y, Y,
// YYYY-MM-DD) whose following words `accept(next)` takes.
template <class Accept>
std::optional<DatePart> readDatePart(const Tokens& tokens, size_t k, Accept&& accept) {
    if (k >= tokens.size()) return std::nullopt;
    const std::string_view t0 = tokens.text(k), t1 = tokens.text(k + 1), t2 = tokens.text(k + 2),
                           t3 = tokens.text(k + 3);
    auto part = [](int y, int m, int d, DatePart::Precision p, std::string_view yt, size_t next) {
        return std::optional<DatePart>(DatePart{y, m, d, p, yt, next});
    };
    // D MON Y
    if (auto d = day(t0)) {
        if (int m = monthOf(t1)) {
            if (auto y = year(t2); y && accept(k + 3))
                return part(*y, m, *d, DatePart::Day, t2, k + 3);
        }
    }
    if (int m = monthOf(t0)) {
        // MON D "," Y, with the comma on the day or on its own
        if (!t1.empty() && t1.back() == ',') {
            auto d = day(t1.substr(0, t1.size() - 1));
            auto y = year(t2);
            if (d && y && accept(k + 3)) return part(*y, m, *d, DatePart::Day, t2, k + 3);
        }
        if (t2 == ",") {
            auto d = day(t1);
            auto y = year(t3);
            if (d && y && accept(k + 4)) return part(*y, m, *d, DatePart::Day, t3, k + 4);
        }
        // MON D Y
        if (auto d = day(t1)) {
            if (auto y = year(t2); y && accept(k + 3))
                return part(*y, m, *d, DatePart::Day, t2, k + 3);
        }
        // MON Y
        if (auto y = year(t1); y && accept(k + 2))
            return part(*y, m, 1, DatePart::Month, t1, k + 2);
    }
    if (auto y = year(t0); y && accept(k + 1)) return part(*y, 1, 1, DatePart::Year, t0, k + 1);
    if (auto iso = isoDate(t0); iso && accept(k + 1))
        return part(iso->year, iso->month, iso->day, DatePart::Day, t0.substr(0, 4), k + 1);
    return std::nullopt;
}

}  // namespace datetokens
