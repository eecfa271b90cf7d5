#pragma once
// An individual record: every property is computed from its lines on demand; nothing is cached.
// Relatives are the store's own records, found by label in the store the caller passes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dates.h"
#include "GCField.h"

class FAM;
class INDI;
using IndiPtr = std::shared_ptr<INDI>;
using FamPtr = std::shared_ptr<FAM>;

// A DATE text ready for ordering: readable dates by day, then unreadable texts (all equal), then
// no DATE line at all. Built once per record so that a sort reads each date once.
struct DateOrderKey {
    enum Rank : unsigned char { Readable = 0, Unreadable = 1, None = 2 };
    Rank rank = None;
    CalendarDate date;

    // text: the DATE value, or nullptr when there is no DATE line.
    static DateOrderKey fromText(const std::string* text);
    static DateOrderKey ofEvent(const GCField& record, std::string_view eventTag);
    int compare(const DateOrderKey& other) const;
};

class INDI : public GCField {
public:
    INDI(int level, OptText type, OptText value)
        : GCField(level, std::move(type), std::move(value)) {}

    IndiPtr father(const GCFile& store) const;
    IndiPtr mother(const GCFile& store) const;
    std::vector<FamPtr> spouseFamilies(const GCFile& store) const;
    std::vector<IndiPtr> INDIChildren(const GCFile& store) const;

    // "?" when unrecorded.
    std::string firstName() const;
    std::string lastName() const;
    std::string nameSuffix() const;
    std::string sex() const;
    // "" without a NAME line.
    std::string fullName() const;

    // Birth with the earliest completion of a missing day and month, death with the latest.
    std::optional<CalendarDate> birthDate() const;
    std::optional<CalendarDate> deathDate() const;
    // The DATE texts those two read, for showing as written; nothing without a DATE line.
    std::optional<std::string> birthDateText() const;
    std::optional<std::string> deathDateText() const;
    // "(1850-1920)", a year left out when none is found: "(-)".
    std::string lifespan() const;

    // Orderings: -1 receiver first, 0 same place, 1 other first. Each Reverse form is the plain
    // form with the two records swapped.
    int compare(const INDI& other) const;
    int compareFirstName(const INDI& other) const;
    int compareFirstNameReverse(const INDI& other) const;
    int compareLastName(const INDI& other) const;
    int compareLastNameReverse(const INDI& other) const;
    int compareNameSuffix(const INDI& other) const;
    int compareNameSuffixReverse(const INDI& other) const;
    int compareSex(const INDI& other) const;
    int compareSexReverse(const INDI& other) const;
    int compareBirthdays(const INDI& other) const;
    int compareBirthdaysReverse(const INDI& other) const;
    int compareDeathDates(const INDI& other) const;
    int compareDeathDatesReverse(const INDI& other) const;

    DateOrderKey birthOrderKey() const { return DateOrderKey::ofEvent(*this, "BIRT"); }
    DateOrderKey deathOrderKey() const { return DateOrderKey::ofEvent(*this, "DEAT"); }

    // Texts built from the person (see LineageReports.cpp and LineageExtracts.cpp). Each person
    // is expanded once per call, which also bounds cycles in the links.
    std::string textSummary(const GCFile& store) const;
    std::string htmlSummary(const GCFile& store) const;
    std::string descendantReportText(const GCFile& store, int generation) const;
    std::string ancestorsReportText(const GCFile& store, const std::string& prefix) const;
    std::string descendantsGEDCOM(const GCFile& store) const;
    std::string ancestorsGEDCOM(const GCFile& store) const;

private:
    FieldPtr nameLine() const { return subfieldWithType("NAME"); }
};
