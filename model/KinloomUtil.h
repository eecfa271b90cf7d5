#pragma once
// The event vocabulary shared by the whole program, and the GEDCOM date rule.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Dates.h"

class KinloomUtil {
public:
    static KinloomUtil& sharedUtil();

    // Display name of an event tag, or nothing for a tag outside the table.
    std::optional<std::string> eventStringFromGEDCOM(std::string_view tag) const;
    // Tag of a display name, or "" for a name outside the table.
    std::string GEDCOMFromEventString(std::string_view name) const;
    // The GEDCOM date rule with the earliest completion ("1 ", "JAN ").
    std::optional<CalendarDate> dateFromGEDCOM(std::string_view text) const;

    // The 33 event tags, in table order.
    static const std::array<std::pair<std::string_view, std::string_view>, 33>& eventTable();

private:
    KinloomUtil();
    std::map<std::string, std::string, std::less<>> eventDict;
    std::map<std::string, std::string, std::less<>> tagByName;
};

// The GEDCOM date rule: completes a DATE text without a day with the given day and month texts
// and reads the result. Nothing for an absent, blank or unreadable text.
std::optional<CalendarDate> dateFromGEDCOMWithDefaults(std::string_view text,
                                                       std::string_view dayText,
                                                       std::string_view monthText);

// Whether a tag is one of the 33 event tags (exact comparison).
bool isEventTag(std::string_view tag);
