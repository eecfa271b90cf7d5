#pragma once
// What the rule families of the verification share: the facts read once from the store, the
// label lookup and the list of findings. Internal to Verify*.cpp.
//
//   verifyStore ──> Context (people, families, labels) ──> checkDates / checkFamilies /
//                                                          checkLinks / checkAncestry ──> findings

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DateInterval.h"
#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "Verify.h"

namespace verifying {

// The readable DATE lines of one kind of event, as one interval: a rule holds against it only
// where it holds for every date given.
struct Event {
    DateInterval when;
    std::string_view text;  // the first readable DATE text
    int dates = 0;          // how many were read
    bool known() const { return dates > 0; }
    void add(const DateInterval& iv, std::string_view dateText) {
        when = dates ? when.hull(iv) : iv;
        if (!dates) text = dateText;
        ++dates;
    }
};

struct Person {
    const IndiPtr* record = nullptr;
    Event birth, death, burial, baptism;
    bool deceased = false;  // a DEAT, BURI or CREM line, dated or not
    char sex = '?';         // M, F, X, or ? when unknown
    bool spouse = false;    // a partner of some family, from either side
    bool linked = false;    // in some family, from either side
    // Its FAMS and FAMC lines that name a family: links[firstLink, endLink) of the context.
    int firstLink = 0, endLink = 0;
};

struct Family {
    const FamPtr* record = nullptr;
    int husband = -1;  // the person the first HUSB (WIFE) line names, or -1
    int wife = -1;
    std::vector<int> children;  // the people the CHIL lines name, each once, in line order
    Event marriage;
    // Its HUSB, WIFE and CHIL lines that name a person: links[firstLink, endLink).
    int firstLink = 0, endLink = 0;
};

// The tags the rules read, interned once, so that a line's tag compares by address.
struct Tags {
    const std::string *BIRT, *DEAT, *BURI, *CREM, *BAPM, *CHR, *SEX, *FAMS, *FAMC, *HUSB, *WIFE,
        *CHIL, *MARR, *DATE, *CONT, *CONC;
    static const Tags& get();
};
inline bool is(const GCField& line, const std::string* tag) {
    return &line.fieldType() == tag;
}

// A family link line and the record it names (a family for FAMS and FAMC, else a person).
struct Link {
    const GCField* line;
    int target;
};

// A value that is a pointer: "@I1@". Not an escape ("@#DJULIAN@"), not GEDCOM 7's "@VOID@".
inline bool isPointer(std::string_view v) {
    return v.size() >= 3 && v.front() == '@' && v.back() == '@' && v[1] != '#' &&
           v.find_first_of("@ \t", 1) == v.size() - 1 && v != "@VOID@";
}
// The level-1 lines whose pointers are checked as the people and families are read.
inline bool isFamilyLink(const GCField& line) {
    const Tags& t = Tags::get();
    return is(line, t.FAMS) || is(line, t.FAMC) || is(line, t.HUSB) || is(line, t.WIFE) ||
           is(line, t.CHIL);
}

struct RecordRef {
    GCFile::ListKind kind;  // of the first record with the label
    int index;              // in its list (people and families follow the store's lists)
    int family;             // the first family with the label, which may follow another record
};

class Context {
public:
    Context(const GCFile& store, const VerifyOptions& options);

    const GCFile& store;
    const VerifyOptions& options;
    const VerifyThresholds& limits;
    DayNumber today;
    std::vector<Person> people;
    std::vector<Family> families;
    std::vector<Link> links;
    std::vector<VerifyFinding> findings;

    bool on(VerifyRule rule) const { return options.rules.test(static_cast<size_t>(rule)); }
    void report(VerifyRule rule, std::vector<FieldPtr> records, std::string message);

    // The first record with that label, as label lookups of the store find it; null for none.
    const RecordRef* recordNamed(std::string_view label) const;
    // The person (family) the label names, as indiWithLabel (famWithLabel) finds it, or -1.
    int personNamed(std::string_view label) const;
    int familyNamed(std::string_view label) const;

    FieldPtr personRecord(int person) const { return *people[static_cast<size_t>(person)].record; }
    FieldPtr familyRecord(int family) const {
        return *families[static_cast<size_t>(family)].record;
    }
    // "John Smith (@I1@)"; the label alone for a person without a name.
    std::string who(int person) const;
    // "@F1@ (John Smith and Mary Jones)".
    std::string family(int family) const;
    // The DATE text as written, with "and N other dates" when the event has several.
    static std::string dateText(const Event& event);

private:
    void readPerson(int index);
    void readFamily(int index);
    // The record a family link names, when it is of the kind the link calls for, or -1; a link
    // to no such record is reported, under the person of that index (-1: under the record).
    int linkTarget(const GCField& line, GCFile::ListKind kind, const FieldPtr& record, int person);
    // Reads the DATE lines under a record's line into event (when given); reports the unreadable.
    void readDates(const GCField& line, Event* event, const FieldPtr& record);

    // Labels are short: held in the map's own nodes, a lookup reads no record.
    struct LabelHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, RecordRef, LabelHash, std::equal_to<>> labels_;
};

void checkDates(Context& context);     // each person's own events
void checkFamilies(Context& context);  // parents, marriages, children
void checkLinks(Context& context);     // pointers, one-way and duplicate links, sexes, no family
void checkAncestry(Context& context);  // people in their own ancestry

}  // namespace verifying
