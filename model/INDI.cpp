/*
 * Answers questions about a person by reading the record's lines anew at each call, so an edit
 * shows in the next answer. Relatives are reached in two hops, from a FAMC or FAMS label to a
 * family and from that family to people; a family label the store cannot resolve counts as no
 * relative. Dates are read either whole, for ordering and calendar use, or just for a year, for
 * display. Orderings such as compareSex break ties through narrower ones, ending at birth dates.
 */
#include "INDI.h"

#include "FAM.h"
#include "GCFile.h"
#include "KinloomUtil.h"

namespace {

bool isNameSpace(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's characters, so the text behind s must outlive it. A text
// of blanks alone gives an empty view.
std::string_view trimNameSpace(std::string_view s) {
    while (!s.empty() && isNameSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isNameSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The pointer leads into the DATE line itself and holds no share of it: it is good only while the
// record keeps that line unchanged. A missing event and an event without DATE both give nullptr.
const std::string* dateTextOf(const GCField& record, std::string_view eventTag) {
    FieldPtr event = record.subfieldWithType(eventTag);
    if (!event) return nullptr;
    FieldPtr date = event->subfieldWithType("DATE");
    return date ? &date->fieldValue() : nullptr;
}

std::optional<CalendarDate> completedDate(const GCField& record, std::string_view eventTag,
                                          std::string_view dayText, std::string_view monthText) {
    const std::string* text = dateTextOf(record, eventTag);
    if (!text) return std::nullopt;
    return dateFromGEDCOMWithDefaults(*text, dayText, monthText);
}

// The first number between 1000 and 9999 in the event's DATE text, every non-digit separating
// numbers; long digit runs are measured, never converted, so they cannot overflow.
std::optional<int> eventYear(const GCField& record, std::string_view eventTag) {
    const std::string* text = dateTextOf(record, eventTag);
    if (!text || text->empty() || *text == " ") return std::nullopt;
    const std::string& s = *text;
    // For "12 MAR 1850" the run "12" has two digits and is passed over, then "1850" has four and
    // is returned.
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] < '0' || s[i] > '9') {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        // Leading zeros do not count towards the length, so "01850" gives 1850 while "0999" is
        // left with three digits and is skipped.
        size_t first = start;
        while (first < i && s[first] == '0') ++first;
        if (i - first == 4) return std::stoi(s.substr(first, 4));
    }
    return std::nullopt;
}

}  // namespace

// The text is read as it stands, without the day and month completion that birthDate and deathDate
// apply. The key's date means something only when the rank is Readable.
DateOrderKey DateOrderKey::fromText(const std::string* text) {
    DateOrderKey key;
    if (!text) return key;
    if (auto date = dateWithNaturalLanguageString(*text)) {
        key.rank = Readable;
        key.date = *date;
    } else {
        key.rank = Unreadable;
    }
    return key;
}

DateOrderKey DateOrderKey::ofEvent(const GCField& record, std::string_view eventTag) {
    return fromText(dateTextOf(record, eventTag));
}

// Ranks decide first, so a default date in an unreadable or missing key is never compared with a
// real one.
int DateOrderKey::compare(const DateOrderKey& other) const {
    if (rank != other.rank) return rank < other.rank ? -1 : 1;
    if (rank != Readable || date == other.date) return 0;
    return date < other.date ? -1 : 1;
}

// Each hop may fail (no FAMC, unknown family, no HUSB), and each failure gives nullptr.
IndiPtr INDI::father(const GCFile& store) const {
    auto famc = valueOfSubfieldWithType("FAMC");
    if (!famc) return nullptr;
    FamPtr family = store.famWithLabel(*famc);
    if (!family) return nullptr;
    auto husb = family->valueOfSubfieldWithType("HUSB");
    return husb ? store.indiWithLabel(*husb) : nullptr;
}

IndiPtr INDI::mother(const GCFile& store) const {
    auto famc = valueOfSubfieldWithType("FAMC");
    if (!famc) return nullptr;
    FamPtr family = store.famWithLabel(*famc);
    if (!family) return nullptr;
    auto wife = family->valueOfSubfieldWithType("WIFE");
    return wife ? store.indiWithLabel(*wife) : nullptr;
}

// Families keep the order of the FAMS lines, which descendantReportText uses to number spouses. A
// label that finds no family is left out and takes no number; a repeated FAMS line gives its
// family twice.
std::vector<FamPtr> INDI::spouseFamilies(const GCFile& store) const {
    std::vector<FamPtr> result;
    for (const FieldPtr& line : subfields()) {
        if (line->fieldType() != "FAMS") continue;
        if (FamPtr family = store.famWithLabel(line->fieldValue()))
            result.push_back(std::move(family));
    }
    return result;
}

// Children come family by family and are not made unique: a child listed in two of the families
// appears twice.
std::vector<IndiPtr> INDI::INDIChildren(const GCFile& store) const {
    std::vector<IndiPtr> result;
    for (const FamPtr& family : spouseFamilies(store)) {
        std::vector<IndiPtr> kids = family->children(store);
        result.insert(result.end(), kids.begin(), kids.end());
    }
    return result;
}

// A GIVN line wins over the NAME value, even when it is empty. Otherwise the part before the first
// slash is used: "John /Smith/" gives "John", a value without a slash is taken whole, and
// "/Smith/" leaves nothing, hence "?".
std::string INDI::firstName() const {
    FieldPtr name = nameLine();
    if (!name) return "?";
    std::string result;
    if (auto givn = name->valueOfSubfieldWithType("GIVN")) {
        result = *givn;
    } else {
        std::string_view value = name->fieldValue();
        result = std::string(trimNameSpace(value.substr(0, value.find('/'))));
    }
    return result.empty() ? "?" : result;
}

std::string INDI::lastName() const {
    FieldPtr name = nameLine();
    if (!name || name->fieldValue().empty()) return "?";
    std::string result;
    if (auto surn = name->valueOfSubfieldWithType("SURN")) {
        result = *surn;
    } else {
        // Takes what lies between the first two slashes: "John /Smith/ Jr" gives "Smith". Without
        // a closing slash the rest of the value is taken; without any slash the name stays "?".
        std::string_view value = name->fieldValue();
        size_t slash = value.find('/');
        if (slash != std::string_view::npos) {
            std::string_view rest = value.substr(slash + 1);
            while (!rest.empty() && isNameSpace(rest.front())) rest.remove_prefix(1);
            result = std::string(rest.substr(0, rest.find('/')));
        }
    }
    return result.empty() ? "?" : result;
}

std::string INDI::nameSuffix() const {
    FieldPtr name = nameLine();
    if (!name) return "";
    return name->valueOfSubfieldWithType("NSFX").value_or("");
}

// The value is returned as written. ancestorsReportText compares it exactly with "F" and "M", so
// any other text is treated there as neither.
std::string INDI::sex() const {
    return valueOfSubfieldWithType("SEX").value_or("?");
}

std::string INDI::fullName() const {
    FieldPtr name = nameLine();
    if (!name) return "";
    // Missing parts show as "?", so a NAME line with neither a first nor a last name reads "? ?".
    std::string result = firstName() + " " + lastName();
    if (auto nsfx = name->valueOfSubfieldWithType("NSFX")) result += " " + *nsfx;
    return result;
}

// A bare "1850" becomes 1 JAN 1850 here, and a bare "1920" becomes 31 DEC 1920 in deathDate, so
// the two together span the widest possible life. The blank after each default is needed, as the
// texts are simply joined.
std::optional<CalendarDate> INDI::birthDate() const {
    return completedDate(*this, "BIRT", "1 ", "JAN ");
}

std::optional<CalendarDate> INDI::deathDate() const {
    return completedDate(*this, "DEAT", "31 ", "DEC ");
}

std::optional<std::string> INDI::birthDateText() const {
    const std::string* text = dateTextOf(*this, "BIRT");
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::string> INDI::deathDateText() const {
    const std::string* text = dateTextOf(*this, "DEAT");
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// Years come from eventYear rather than from the completed dates, so a DATE text that cannot be
// read as a date still shows its year if it holds a four-digit number.
std::string INDI::lifespan() const {
    std::string result = "(";
    if (auto year = eventYear(*this, "BIRT")) result += std::to_string(*year);
    result += "-";
    if (auto year = eventYear(*this, "DEAT")) result += std::to_string(*year);
    result += ")";
    return result;
}

// Stops at the first name, unlike compareLastName, which goes on to birth dates.
int INDI::compare(const INDI& other) const {
    std::string mine = lastName(), theirs = other.lastName();
    if (mine == theirs) return compareText(firstName(), other.firstName());
    return compareText(mine, theirs);
}

// The last link of the tie-breaking chain: suffix and sex fall back to last name, last name to
// first name, and first name to birth date.
int INDI::compareFirstName(const INDI& other) const {
    int c = compareText(firstName(), other.firstName());
    return c != 0 ? c : compareBirthdays(other);
}
int INDI::compareFirstNameReverse(const INDI& other) const {
    return other.compareFirstName(*this);
}

int INDI::compareLastName(const INDI& other) const {
    int c = compareText(lastName(), other.lastName());
    return c != 0 ? c : compareFirstName(other);
}
int INDI::compareLastNameReverse(const INDI& other) const {
    return other.compareLastName(*this);
}

int INDI::compareNameSuffix(const INDI& other) const {
    int c = compareText(nameSuffix(), other.nameSuffix());
    return c != 0 ? c : compareLastName(other);
}
int INDI::compareNameSuffixReverse(const INDI& other) const {
    return other.compareNameSuffix(*this);
}

int INDI::compareSex(const INDI& other) const {
    int c = compareText(sex(), other.sex());
    return c != 0 ? c : compareLastName(other);
}
int INDI::compareSexReverse(const INDI& other) const {
    return other.compareSex(*this);
}

// Reads both DATE texts at every call. For a long sort, take birthOrderKey once per record and
// compare the keys.
int INDI::compareBirthdays(const INDI& other) const {
    return birthOrderKey().compare(other.birthOrderKey());
}
// Swapping the records turns the whole order round, so people without a birth date come first
// here, not last.
int INDI::compareBirthdaysReverse(const INDI& other) const {
    return other.compareBirthdays(*this);
}

int INDI::compareDeathDates(const INDI& other) const {
    return deathOrderKey().compare(other.deathOrderKey());
}
int INDI::compareDeathDatesReverse(const INDI& other) const {
    return other.compareDeathDates(*this);
}

std::string INDI::htmlSummary(const GCFile&) const {
    return "HTML result";
}
