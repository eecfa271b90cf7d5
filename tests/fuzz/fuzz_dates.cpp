// libFuzzer target: the natural-language date reader, the GEDCOM date rule and the shown date.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Dates.h"
#include "KinloomUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto d = dateWithNaturalLanguageString(text)) {
        if (d->year < 1 || d->year > 9999 || d->month < 1 || d->month > 12 || d->day < 1 ||
            d->day > daysInMonth(d->year, d->month))
            __builtin_trap();
        displayDate(*d);
    }
    dateFromGEDCOMWithDefaults(text, "1 ", "JAN ");
    dateFromGEDCOMWithDefaults(text, "31 ", "DEC ");

    // A shown date that is not the text itself is the day the reader reads.
    std::string_view trimmed = text;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
        trimmed.remove_suffix(1);
    const std::string shown = dateAsWritten(text);
    if (shown != trimmed) {
        const auto d = dateWithNaturalLanguageString(text);
        if (!d || displayDate(*d) != shown) __builtin_trap();
    }
    return 0;
}
