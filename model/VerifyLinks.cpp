// The link rules: pointers to no record, links that only one side makes, links made twice,
// partners of the wrong sex, people of no recorded sex and people in no family.

#include <algorithm>

#include "VerifyContext.h"

namespace verifying {
namespace {

// Only the record's own first-level lines are searched, and the value has to match in full. The
// link rules use it to look for the way back: a person's FAMS @F1@ is answered if @F1@ has a HUSB
// or WIFE line whose value is the person's label.
bool hasLine(const GCField& record, const std::string* tag, std::string_view value) {
    for (const FieldPtr& line : record.subfields())
        if (is(*line, tag) && line->fieldValue() == value) return true;
    return false;
}

// How a finding names a record: a person by name, any other record by its label.
std::string subject(const Context& c, const RecordRef* self, const FieldPtr& record) {
    // The index counts within the list its kind names, so it may go to c.who only for a person. A
    // family falls through to its label, as does a record passed with no self.
    if (self && self->kind == GCFile::Individuals) return c.who(self->index);
    return record->fieldValue().empty() ? record->fieldType() : record->fieldValue();
}

// Every other line's pointer names a record (the family links are checked as they are read).
void checkPointers(Context& c, const FieldPtr& record, GCFile::ListKind kind, int index) {
    const RecordRef self{kind, index, -1};
    const bool indi = kind == GCFile::Individuals, fam = kind == GCFile::Families;
    // An explicit stack walks the lines at any depth without recursion. Children are pushed in
    // reverse so that they come off in the record's own order, which is then the order of the
    // findings.
    std::vector<const GCField*> stack;
    for (auto it = record->subfields().rbegin(); it != record->subfields().rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const GCField* line = stack.back();
        stack.pop_back();
        // The children go on before the tests below, so a continue passes over this one line and
        // not over what lies under it.
        for (auto it = line->subfields().rbegin(); it != line->subfields().rend(); ++it)
            stack.push_back(it->get());
        const std::string& value = line->fieldValue();
        // CONT and CONC carry on a longer text, so a piece of it that merely looks like a pointer
        // is not taken for a link.
        if (!isPointer(value) || is(*line, Tags::get().CONT) || is(*line, Tags::get().CONC))
            continue;
        // Only first-level family links of people and families are left out. The same tag deeper
        // down, or in any other kind of record, is still looked up here.
        if (line->level() == 1 && (indi || fam) && isFamilyLink(*line)) continue;
        const std::string problem = c.recordNamed(value) ? "" : "names no record";
        if (!problem.empty())
            c.report(VerifyRule::MissingRecord, {record},
                     subject(c, indi || fam ? &self : nullptr, record) + ": " + line->fieldType() +
                         " " + value + " " + problem);
    }
}

// The same link made twice: reported once per value, at its first line, with the count, under
// the name `who` gives.
template <class Who>
void checkDuplicates(Context& c, const FieldPtr& record, const std::string* tag, Who&& who) {
    // The views point into the record's lines, which must stay unchanged until the findings are
    // made. The place counts lines with this tag only, not all lines of the record.
    std::vector<std::pair<std::string_view, size_t>> values;  // value, place
    for (const FieldPtr& line : record->subfields())
        if (is(*line, tag)) values.emplace_back(line->fieldValue(), values.size());
    if (values.size() < 2) return;
    std::sort(values.begin(), values.end());
    std::vector<std::pair<size_t, std::pair<std::string_view, size_t>>> twice;  // place, value, n
    // Equal values now stand together, and each pass takes one run of them. FAMS lines @F1@, @F2@,
    // @F1@ sort to (@F1@, 0), (@F1@, 2), (@F2@, 1): the first run has length 2 and starts at place
    // 0, the second has length 1 and is dropped.
    for (size_t i = 0, j; i < values.size(); i = j) {
        for (j = i + 1; j < values.size() && values[j].first == values[i].first;) ++j;
        if (j - i > 1) twice.push_back({values[i].second, {values[i].first, j - i}});
    }
    // Sorting by value lost the order of the lines; places are distinct, so sorting by them brings
    // it back.
    std::sort(twice.begin(), twice.end());
    for (const auto& [place, what] : twice)
        c.report(VerifyRule::DuplicateLink, {record},
                 who() + " has " + *tag + " " + std::string(what.first) + " " +
                     std::to_string(what.second) + " times");
}

// Whether links[i] is the first of the record's links (from links[first]) with its tag and value;
// a link made twice is reported one-way once.
bool firstOfItsKind(const Context& c, int first, int i) {
    const GCField& line = *c.links[static_cast<size_t>(i)].line;
    for (int j = first; j < i; ++j) {
        const GCField& earlier = *c.links[static_cast<size_t>(j)].line;
        // Types are compared by address, which needs equal tags to share one string. The
        // comparisons with t.FAMS and t.CHIL below rest on the same rule.
        if (&earlier.fieldType() == &line.fieldType() && earlier.fieldValue() == line.fieldValue())
            return false;
    }
    return true;
}

// Checks one person from their own side: each FAMS or FAMC in their range of c.links must be
// answered by a line in the family. The range has to be filled beforehand, and the family index in
// it is used without a test, so it must name a family.
void checkPersonLinks(Context& c, int index) {
    const Tags& t = Tags::get();
    const Person& p = c.people[static_cast<size_t>(index)];
    const FieldPtr record = c.personRecord(index);
    const std::string& label = record->fieldValue();
    if (c.on(VerifyRule::OneWayLink)) {
        for (int i = p.firstLink; i < p.endLink; ++i) {
            const auto [line, family] = c.links[static_cast<size_t>(i)];
            const std::string& tag = line->fieldType();
            if (!firstOfItsKind(c, p.firstLink, i)) continue;  // a duplicate-link
            const FieldPtr fam = c.familyRecord(family);
            // Either role answers a FAMS, whatever the person's sex; the partner rules judge that
            // separately.
            if (&tag == t.FAMS && !hasLine(*fam, t.HUSB, label) && !hasLine(*fam, t.WIFE, label))
                c.report(VerifyRule::OneWayLink, {record, fam},
                         c.who(index) + " has FAMS " + fam->fieldValue() + ", but " +
                             fam->fieldValue() + " names them neither as HUSB nor as WIFE");
            if (&tag == t.FAMC && !hasLine(*fam, t.CHIL, label))
                c.report(VerifyRule::OneWayLink, {record, fam},
                         c.who(index) + " has FAMC " + fam->fieldValue() + ", but " +
                             fam->fieldValue() + " has no CHIL naming them");
        }
    }
    // The two tags are counted apart, so one FAMS and one FAMC to the same family are not a
    // duplicate.
    if (c.on(VerifyRule::DuplicateLink)) {
        auto who = [&] { return c.who(index); };
        checkDuplicates(c, record, t.FAMS, who);
        checkDuplicates(c, record, t.FAMC, who);
    }
    // The mark '?' covers both a missing SEX and an unusable one, so the line is read again to
    // tell them apart in the message.
    if (p.sex == '?' && c.on(VerifyRule::UnknownSex)) {
        const auto sex = record->valueOfSubfieldWithType("SEX");
        c.report(VerifyRule::UnknownSex, {record},
                 c.who(index) + (sex ? " has the sex \"" + *sex + "\", which is neither M nor F"
                                     : " has no sex recorded"));
    }
    if (!p.linked && c.on(VerifyRule::Disconnected))
        c.report(VerifyRule::Disconnected, {record}, c.who(index) + " belongs to no family");
}

// The same check from the family's side, so a link that only the family makes is found here and
// one that only the person makes is found in checkPersonLinks.
void checkFamilyLinks(Context& c, int index) {
    const Tags& t = Tags::get();
    const Family& f = c.families[static_cast<size_t>(index)];
    const FieldPtr record = c.familyRecord(index);
    const std::string& label = record->fieldValue();
    if (c.on(VerifyRule::OneWayLink)) {
        for (int i = f.firstLink; i < f.endLink; ++i) {
            const auto [line, person] = c.links[static_cast<size_t>(i)];
            const std::string& tag = line->fieldType();
            const FieldPtr indi = c.personRecord(person);
            // A child answers with FAMC, a partner in either role with FAMS.
            const std::string* back = &tag == t.CHIL ? t.FAMC : t.FAMS;
            if (!hasLine(*indi, back, label) && firstOfItsKind(c, f.firstLink, i))
                c.report(VerifyRule::OneWayLink, {record, indi},
                         label + " names " + c.who(person) + " as " + tag + ", but they have no " +
                             *back + " " + label);
        }
    }
    if (c.on(VerifyRule::DuplicateLink)) checkDuplicates(c, record, t.CHIL, [&] { return label; });
    // A negative index means the family has nobody in that role. Each role has its own rule, so
    // one can be switched off without the other: a husband with 'F' is reported under
    // HusbandNotMale, a wife with 'F' passes.
    auto partner = [&](int person, VerifyRule rule, char expected, const char* role) {
        if (person < 0 || !c.on(rule)) return;
        const char sex = c.people[static_cast<size_t>(person)].sex;
        if (sex == '?' || sex == expected) return;  // an unknown sex is reported on its own
        c.report(rule, {record, c.personRecord(person)},
                 "the " + std::string(role) + " of " + label + ", " + c.who(person) +
                     ", has the sex " + std::string(1, sex));
    };
    partner(f.husband, VerifyRule::HusbandNotMale, 'M', "husband");
    partner(f.wife, VerifyRule::WifeNotFemale, 'F', "wife");
}

}  // namespace

void checkLinks(Context& c) {
    for (size_t i = 0; i < c.people.size(); ++i) checkPersonLinks(c, static_cast<int>(i));
    for (size_t i = 0; i < c.families.size(); ++i) checkFamilyLinks(c, static_cast<int>(i));
    // The walk through every line of every record serves this rule alone, so it is skipped when
    // the rule is off.
    if (!c.on(VerifyRule::MissingRecord)) return;
    auto all = [&](const auto& list, GCFile::ListKind kind) {
        for (size_t i = 0; i < list.size(); ++i)
            checkPointers(c, list[i], kind, static_cast<int>(i));
    };
    // The place in this list is later passed to c.who, so c.people must keep the order of the
    // store's individuals.
    all(c.store.individuals(), GCFile::Individuals);
    all(c.store.families(), GCFile::Families);
    all(c.store.sources(), GCFile::Sources);
    all(c.store.otherRecords(), GCFile::Others);
}

}  // namespace verifying
