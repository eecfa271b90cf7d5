// libFuzzer target: the natural-language date reader and the GEDCOM date rule.
#include <cstddef>
#include <cstdint>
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
    return 0;
}
