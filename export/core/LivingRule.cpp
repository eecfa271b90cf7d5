/*
 * Searches for one proof that a person is no longer alive and answers true when none turns up. The
 * search goes from the person's own lines to the families they are a spouse in, then to their
 * parents, and ends at the first proof. A missing relative, line or year travels through the
 * helpers as an empty optional, which proves nothing.
 */
#include "LivingRule.h"

#include <optional>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace {

// The year of the first DATE line under line, as the date reader reads it. A year of one or
// two digits is a shortened one ("5 MAY 90" may well mean 1990), so it proves nothing.
std::optional<int> dateYear(const GCField& line) {
    FieldPtr date = line.subfieldWithType("DATE");
    if (!date) return std::nullopt;
    std::optional<ReadDate> read = readDateWithYearDigits(date->fieldValue());
    if (!read || read->yearDigits < 3) return std::nullopt;
    return read->date.year;
}

std::optional<int> birthYear(const INDI* person) {
    if (!person) return std::nullopt;
    FieldPtr birth = person->subfieldWithType("BIRT");
    return birth ? dateYear(*birth) : std::nullopt;
}

}  // namespace

bool isPossiblyLiving(const INDI& person, const GCFile& store, const CalendarDate& today,
                      const LivingLimits& limits) {
    auto olderThan = [&](std::optional<int> year, int years) {
        // Strictly more: with a limit of 100 and today in 2024, 1924 proves nothing but 1923 does.
        return year && today.year - *year > years;
    };
    for (const FieldPtr& line : person.subfields()) {
        const std::string& tag = line->fieldType();
        // The tag alone decides, even without a date.
        if (tag == "DEAT" || tag == "BURI" || tag == "CREM") return false;
        if (line->isEvent() && olderThan(dateYear(*line), limits.ownEvent)) return false;
    }
    for (const FamPtr& family : person.spouseFamilies(store)) {
        for (const FieldPtr& marriage : family->subfieldsWithType("MARR"))
            if (olderThan(dateYear(*marriage), limits.marriage)) return false;
        // The person is normally one of these two and is skipped by address, so their own birth is
        // not measured against the spouse limit.
        for (const IndiPtr& spouse : {family->husband(store), family->wife(store)})
            if (spouse.get() != &person && olderThan(birthYear(spouse.get()), limits.spouseBirth))
                return false;
        for (const IndiPtr& child : family->children(store))
            if (olderThan(birthYear(child.get()), limits.childBirth)) return false;
    }
    for (const IndiPtr& parent : {person.father(store), person.mother(store)})
        if (olderThan(birthYear(parent.get()), limits.parentBirth)) return false;
    return true;
}
