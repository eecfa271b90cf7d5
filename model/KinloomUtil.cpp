/*
 * Translates between event tags and display names and turns GEDCOM date texts into calendar dates.
 * One constant table feeds both dictionaries and the tag set of isEventTag, so an event added
 * there reaches all three. The date functions use no table: they only decide whether a day must be
 * supplied before handing the text to the general date reader.
 */
#include "KinloomUtil.h"

#include <unordered_set>

namespace {
// Plain range tests keep the result independent of the locale and accept any byte, including those
// of UTF-8 sequences, which may be negative as char.
bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isTrimmed(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

// The size is part of the type and must change with the rows. A size larger than the row count
// would leave empty pairs at the end, and the empty tag would then pass as an event.
const std::array<std::pair<std::string_view, std::string_view>, 33>& KinloomUtil::eventTable() {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 33> kTable = {{
        {"BIRT", "Birth"},
        {"DEAT", "Death"},
        {"BURI", "Burial"},
        {"CREM", "Cremation"},
        {"BAPM", "Baptism"},
        {"BARM", "Bar Mitzvah"},
        {"BASM", "Bas Mitzvah"},
        {"BLES", "Blessing"},
        {"CHRA", "Adult Christening"},
        {"CONF", "Confirmation"},
        {"FCOM", "First Communion"},
        {"ORDN", "Ordination"},
        {"NATU", "Naturalization"},
        {"EMIG", "Emigration"},
        {"IMMI", "Immigration"},
        {"CENS", "Census"},
        {"PROB", "Probate"},
        {"WILL", "Will"},
        {"GRAD", "Graduation"},
        {"OCCU", "Occupation"},
        {"RETI", "Retirement"},
        {"CHR", "Christening"},
        {"ADOP", "Adoption"},
        {"MARR", "Marriage"},
        {"ENGA", "Engagement"},
        {"DIV", "Divorce"},
        {"ANUL", "Annulment"},
        {"MARB", "Marriage Bann"},
        {"MARS", "Marriage Settlement"},
        {"MARC", "Marriage Contract"},
        {"MARL", "Marriage License"},
        {"DIVF", "Divorce Filing"},
        {"EVEN", "Other..."},
    }};
    return kTable;
}

KinloomUtil::KinloomUtil() {
    // emplace keeps the first entry of a repeated key, so if two tags shared a display name, the
    // name would lead back to the earlier row. The present names are all distinct.
    for (const auto& [tag, name] : eventTable()) {
        eventDict.emplace(tag, name);
        tagByName.emplace(name, tag);
    }
}

KinloomUtil& KinloomUtil::sharedUtil() {
    // Built at the first call; C++ guarantees a single construction even when threads race to it.
    static KinloomUtil instance;
    return instance;
}

std::optional<std::string> KinloomUtil::eventStringFromGEDCOM(std::string_view tag) const {
    auto it = eventDict.find(tag);
    if (it == eventDict.end()) return std::nullopt;
    return it->second;
}

std::string KinloomUtil::GEDCOMFromEventString(std::string_view name) const {
    auto it = tagByName.find(name);
    return it == tagByName.end() ? std::string() : it->second;
}

std::optional<CalendarDate> KinloomUtil::dateFromGEDCOM(std::string_view text) const {
    return dateFromGEDCOMWithDefaults(text, "1 ", "JAN ");
}

std::optional<CalendarDate> dateFromGEDCOMWithDefaults(std::string_view text,
                                                       std::string_view dayText,
                                                       std::string_view monthText) {
    while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;

    // Day test: skip leading letters, then blanks, and read an integer there.
    size_t i = 0;
    while (i < text.size() && isAsciiLetter(text[i])) ++i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // A sign is read as part of the number, so "-5" is no day while "+5" is.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool hasDay = false;
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        long long v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Growth stops once the value reaches 1000, so a digit run of any length cannot
            // overflow, yet stays far above 31 and is not taken for a day.
            if (v < 1000) v = v * 10 + (text[i] - '0');
            ++i;
        }
        if (negative) v = -v;
        hasDay = v >= 1 && v <= 31;
    }
    // "12 MAR 1850" and "ABT 12 MAR 1850" both have a day and are read unchanged.
    if (hasDay) return dateWithNaturalLanguageString(text);

    // "1850" starts with a digit and gets both defaults, "1 JAN 1850" for a birth. "MAR 1850"
    // starts with a letter, so only the day is put before it: "1 MAR 1850".
    std::string completed(dayText);
    if (!isAsciiLetter(text.front())) completed += monthText;
    completed += text;
    return dateWithNaturalLanguageString(completed);
}

bool isEventTag(std::string_view tag) {
    // The set holds views, not copies; they stay valid because the table is static and its texts
    // are literals.
    static const std::unordered_set<std::string_view> kTags = [] {
        std::unordered_set<std::string_view> s;
        for (const auto& row : KinloomUtil::eventTable()) s.insert(row.first);
        return s;
    }();
    return kTags.count(tag) != 0;
}
