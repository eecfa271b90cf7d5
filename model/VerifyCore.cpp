/*
 * Runs a whole verification: it indexes the labels of a store, boils its records down to people,
 * families and links, lets four groups of checks work on these and sorts what they report.
 * Building the context already files findings, for dates that cannot be read and links without a
 * fitting record, so some exist before the first check starts. The label index must be complete
 * before a person or family is read, because links are resolved through it. People are read before
 * families, and families then add to the people's flags, so a person's facts are final once the
 * constructor returns.
 */
#include <algorithm>
#include <array>

#include "VerifyContext.h"

namespace {

struct RuleInfo {
    std::string_view name;
    VerifySeverity severity;
};

constexpr VerifySeverity E = VerifySeverity::Error, W = VerifySeverity::Warning;
// Looked up by the number of the rule, so the rows must stand in the order of VerifyRule. The
// compiler does not notice two swapped rows, and a row left out at the end would become an empty
// name with severity Error.
constexpr std::array<RuleInfo, kVerifyRuleCount> kRules = {{
    {"birth-after-death", E},
    {"burial-before-death", E},
    {"baptism-before-birth", E},
    {"death-age", W},
    {"living-age", W},
    {"mother-age", W},
    {"father-age", W},
    {"parent-born-after-child", E},
    {"mother-dead-at-birth", E},
    {"father-dead-long-before-birth", W},
    {"marriage-before-birth", E},
    {"marriage-after-death", E},
    {"marriage-age", W},
    {"spouse-age-gap", W},
    {"children-span", W},
    {"children-gap", W},
    {"children-count", W},
    {"unknown-sex", W},
    {"husband-not-male", W},
    {"wife-not-female", W},
    {"own-ancestor", E},
    {"one-way-link", E},
    {"missing-record", E},
    {"duplicate-link", E},
    {"unreadable-date", W},
    {"disconnected", W},
}};

bool isNameSpace(char c) {
    return c == ' ' || c == '\t';
}

// "John /Smith/ Jr." as "John Smith Jr.": the slashes dropped, white space runs made one blank.
std::string plainName(std::string_view name) {
    std::string out;
    bool gap = false;
    for (char c : name) {
        if (c == '/' || isNameSpace(c)) {
            // A slash separates like a blank, and the separator is written only when another
            // character follows. So "John /Smith/" gives "John Smith": blank and slash together
            // make one gap, and the last slash leaves nothing behind. At the start no gap is
            // opened.
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

char sexOf(std::string_view value) {
    while (!value.empty() && isNameSpace(value.back())) value.remove_suffix(1);
    while (!value.empty() && isNameSpace(value.front())) value.remove_prefix(1);
    // The match is exact: a lower case "m" or a whole word counts as unknown.
    if (value == "M" || value == "F" || value == "X") return value.front();
    return '?';
}

bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), isNameSpace);
}

// True for a phrase in brackets with nothing before or after it but white space; a date followed
// by a phrase still goes to the date reader.
bool isPhraseOnly(std::string_view s) {
    while (!s.empty() && isNameSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isNameSpace(s.back())) s.remove_suffix(1);
    return s.size() >= 2 && s.front() == '(' && s.back() == ')';
}

}  // namespace

std::string_view verifyRuleName(VerifyRule rule) {
    return kRules[static_cast<size_t>(rule)].name;
}

// Compares the exact text, case included, and turns the row number back into the rule: "death-age"
// is row 3, which is DeathAge.
std::optional<VerifyRule> verifyRuleNamed(std::string_view name) {
    for (size_t i = 0; i < kRules.size(); ++i)
        if (kRules[i].name == name) return static_cast<VerifyRule>(i);
    return std::nullopt;
}

VerifySeverity verifyRuleSeverity(VerifyRule rule) {
    return kRules[static_cast<size_t>(rule)].severity;
}

std::string_view verifySeverityName(VerifySeverity severity) {
    return severity == VerifySeverity::Error ? "error" : "warning";
}

const std::string& VerifyFinding::label() const {
    return records.empty() ? GCField::emptyText() : records.front()->fieldValue();
}

namespace verifying {

const Tags& Tags::get() {
    static const Tags tags = [] {
        auto t = [](std::string_view tag) { return internTag(tag); };
        // Filled by position, so this order has to match the declaration of the members in Tags. A
        // swap would compile and make the rules read the wrong lines.
        return Tags{t("BIRT"), t("DEAT"), t("BURI"), t("CREM"), t("BAPM"), t("CHR"),
                    t("SEX"),  t("FAMS"), t("FAMC"), t("HUSB"), t("WIFE"), t("CHIL"),
                    t("MARR"), t("DATE"), t("CONT"), t("CONC")};
    }();
    return tags;
}

// The store and the options are held by reference, and limits points into the options, so both
// must outlive the context.
Context::Context(const GCFile& s, const VerifyOptions& o)
    : store(s), options(o), limits(o.thresholds), today(dayNumber(o.today.value_or(todayDate()))) {
    const auto& indis = store.individuals();
    const auto& fams = store.families();
    labels_.reserve(indis.size() + fams.size() + store.sources().size() +
                    store.otherRecords().size());
    // The first record of a label in the order of all records is the one lookups find.
    auto index = [&](const auto& list, GCFile::ListKind kind) {
        for (size_t i = 0; i < list.size(); ++i) {
            const int at = static_cast<int>(i);
            const int family = kind == GCFile::Families ? at : -1;
            auto [it, added] =
                labels_.try_emplace(list[i]->fieldValue(), RecordRef{kind, at, family});
            // A label keeps its first record, but still learns of its first family. If person 4
            // and family 2 share a label, the entry stays person 4 with family set to 2, so
            // personNamed and familyNamed both find theirs.
            if (!added && it->second.family < 0) it->second.family = family;
        }
    };
    index(indis, GCFile::Individuals);
    index(fams, GCFile::Families);
    index(store.sources(), GCFile::Sources);
    index(store.otherRecords(), GCFile::Others);

    people.resize(indis.size());
    for (size_t i = 0; i < indis.size(); ++i) people[i].record = &indis[i];
    families.resize(fams.size());
    for (size_t i = 0; i < fams.size(); ++i) families[i].record = &fams[i];
    // Each record pointer is set by now. Reading a family needs the full list of people, since it
    // marks its members there and may name records in messages.
    for (size_t i = 0; i < indis.size(); ++i) readPerson(static_cast<int>(i));
    for (size_t i = 0; i < fams.size(); ++i) readFamily(static_cast<int>(i));
}

void Context::readDates(const GCField& line, Event* event, const FieldPtr& record) {
    for (const FieldPtr& sub : line.subfields()) {
        if (!is(*sub, Tags::get().DATE)) continue;
        const std::string& text = sub->fieldValue();
        // A date phrase alone, "(stillborn)", is GEDCOM's way of saying there is no date to read.
        if (blank(text) || isPhraseOnly(text)) continue;
        if (auto iv = readDateInterval(text, limits.approximateYears)) {
            // The event keeps a view of this text, not a copy, so the DATE line must stay
            // unchanged as long as the context is used.
            if (event) event->add(*iv, text);
            continue;
        }
        if (!on(VerifyRule::UnreadableDate)) continue;
        const bool isPerson = record->fieldType() == "INDI";
        std::string subject = isPerson
                                  ? plainName(record->valueOfSubfieldWithType("NAME").value_or(""))
                                  : std::string();
        subject =
            subject.empty() ? record->fieldValue() : subject + " (" + record->fieldValue() + ")";
        report(VerifyRule::UnreadableDate, {record},
               subject + ": the date \"" + text + "\" of " + line.fieldType() +
                   " cannot be read; rules using it skip it");
    }
}

int Context::linkTarget(const GCField& line, GCFile::ListKind kind, const FieldPtr& record,
                        int person) {
    const std::string& value = line.fieldValue();
    const RecordRef* ref = recordNamed(value);
    // A family is accepted even when another record has the label first; an individual has to be
    // the label's first record. A FAMS line naming a label that belongs to a person alone is
    // reported as "names no family", an unknown label as "names no record".
    if (kind == GCFile::Families && ref && ref->family >= 0) return ref->family;
    if (kind == GCFile::Individuals && ref && ref->kind == kind) return ref->index;
    if (value != "@VOID@" && on(VerifyRule::MissingRecord))
        report(VerifyRule::MissingRecord, {record},
               (person >= 0 ? who(person) : record->fieldValue()) + ": " + line.fieldType() + " " +
                   value +
                   (ref ? (kind == GCFile::Families ? " names no family" : " names no individual")
                        : " names no record"));
    return -1;
}

void Context::readPerson(int index) {
    Person& person = people[static_cast<size_t>(index)];
    const FieldPtr record = *person.record;
    person.firstLink = static_cast<int>(links.size());
    const Tags& t = Tags::get();
    for (const FieldPtr& line : record->subfields()) {
        const std::string* tag = &line->fieldType();
        Event* event = nullptr;
        if (tag == t.BIRT) {
            event = &person.birth;
        } else if (tag == t.DEAT) {
            event = &person.death;
            person.deceased = true;
        } else if (tag == t.BURI) {
            event = &person.burial;
            // A burial counts as a death for the living-age rule, though the death event itself
            // stays without a date.
            person.deceased = true;
        } else if (tag == t.CREM) {
            person.deceased = true;
        } else if (tag == t.BAPM || tag == t.CHR) {
            event = &person.baptism;
        } else if (tag == t.SEX) {
            // The first SEX line with a known value wins; an unknown value leaves '?' for a later
            // line to replace.
            if (person.sex == '?') person.sex = sexOf(line->fieldValue());
        } else if (tag == t.FAMS || tag == t.FAMC) {
            const int family = linkTarget(*line, GCFile::Families, record, index);
            if (family >= 0) {
                links.push_back(Link{line.get(), family});
                person.linked = true;
                person.spouse |= tag == t.FAMS;
            }
        }
        // Lines that are no event of interest pass null: their dates feed no rule, but unreadable
        // ones are still reported.
        if (line->numSubfields() > 0) readDates(*line, event, record);
    }
    person.endLink = static_cast<int>(links.size());
}

void Context::readFamily(int index) {
    Family& family = families[static_cast<size_t>(index)];
    const FieldPtr record = *family.record;
    family.firstLink = static_cast<int>(links.size());
    const Tags& t = Tags::get();
    for (const FieldPtr& line : record->subfields()) {
        const std::string* tag = &line->fieldType();
        if (tag == t.HUSB || tag == t.WIFE || tag == t.CHIL) {
            const int person = linkTarget(*line, GCFile::Individuals, record, -1);
            if (person < 0) continue;
            links.push_back(Link{line.get(), person});
            Person& p = people[static_cast<size_t>(person)];
            p.linked = true;
            if (tag == t.CHIL) {
                // The child is listed once however often it is named, so the age and count rules
                // do not repeat themselves. The repeated line remains in links.
                if (std::find(family.children.begin(), family.children.end(), person) ==
                    family.children.end())
                    family.children.push_back(person);
                continue;
            }
            p.spouse = true;
            int& partner = tag == t.HUSB ? family.husband : family.wife;
            // Further HUSB or WIFE lines do not replace the first partner, though the people they
            // name are still marked as spouses above.
            if (partner < 0) partner = person;
        }
        if (line->numSubfields() > 0)
            readDates(*line, tag == t.MARR ? &family.marriage : nullptr, record);
    }
    family.endLink = static_cast<int>(links.size());
}

// Does not look at the options, so callers have to ask on() first.
void Context::report(VerifyRule rule, std::vector<FieldPtr> records, std::string message) {
    findings.push_back(VerifyFinding{rule, std::move(records), std::move(message)});
}

const RecordRef* Context::recordNamed(std::string_view label) const {
    auto it = labels_.find(label);
    return it == labels_.end() ? nullptr : &it->second;
}

int Context::personNamed(std::string_view label) const {
    const RecordRef* ref = recordNamed(label);
    return ref && ref->kind == GCFile::Individuals ? ref->index : -1;
}

// Needs no test of the kind, because family is -1 unless some family carries the label.
int Context::familyNamed(std::string_view label) const {
    const RecordRef* ref = recordNamed(label);
    return ref ? ref->family : -1;
}

std::string Context::who(int person) const {
    const FieldPtr record = personRecord(person);
    const std::string name = plainName(record->valueOfSubfieldWithType("NAME").value_or(""));
    return name.empty() ? record->fieldValue() : name + " (" + record->fieldValue() + ")";
}

std::string Context::family(int index) const {
    const Family& f = families[static_cast<size_t>(index)];
    std::string text = (*f.record)->fieldValue();
    // With a single partner the other index is -1, so the larger of the two is the one present.
    if (f.husband >= 0 && f.wife >= 0)
        text += " (" + who(f.husband) + " and " + who(f.wife) + ")";
    else if (f.husband >= 0 || f.wife >= 0)
        text += " (" + who(std::max(f.husband, f.wife)) + ")";
    return text;
}

std::string Context::dateText(const Event& event) {
    std::string text(event.text);
    while (!text.empty() && isNameSpace(text.back())) text.pop_back();
    text.erase(0, text.find_first_not_of(" \t"));
    // Two dates give "and another date", three give "and 2 other dates".
    if (event.dates == 2) text += " and another date";
    if (event.dates > 2) text += " and " + std::to_string(event.dates - 1) + " other dates";
    return text;
}

}  // namespace verifying

std::vector<VerifyFinding> verifyStore(const GCFile& store, const VerifyOptions& options) {
    verifying::Context context(store, options);
    void (*const checks[])(verifying::Context&) = {verifying::checkDates, verifying::checkFamilies,
                                                   verifying::checkLinks, verifying::checkAncestry};
    constexpr int total = static_cast<int>(std::size(checks));
    for (int done = 0; done < total; ++done) {
        // Asked before each group, with done running from 0 to 3. Stopping at 0 still returns what
        // the constructor found. The closing call with 4 of 4 is made after a stop too, and its
        // answer is ignored.
        if (options.progress && !options.progress(done, total)) break;
        checks[done](context);
    }
    if (options.progress) options.progress(total, total);
    std::vector<VerifyFinding> findings = std::move(context.findings);
    // The sort must be stable: findings with the same label and rule keep the order in which they
    // were found.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const VerifyFinding& a, const VerifyFinding& b) {
                         if (int c = a.label().compare(b.label())) return c < 0;
                         return a.rule < b.rule;
                     });
    return findings;
}
