// Merging two records of one person into one.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "ChangeJournal.h"
#include "Edits.h"

namespace edit {

namespace {

using Labels = std::set<std::string>;

// The families a person is a partner in, and a child of, by the families' lines and by the
// person's own: a link written one way only still counts, so it cannot slip a parent through.
struct Ties {
    Labels partnerIn;
    Labels childOf;
};

Ties tiesOf(const GCFile& store, const INDI& person) {
    Ties ties;
    const std::string& label = person.fieldValue();
    for (const FamPtr& family : store.families()) {
        if (family->subfieldWithType("HUSB", label) || family->subfieldWithType("WIFE", label))
            ties.partnerIn.insert(family->fieldValue());
        if (family->subfieldWithType("CHIL", label)) ties.childOf.insert(family->fieldValue());
    }
    for (std::string& f : person.valuesOfSubfieldsWithType("FAMS")) ties.partnerIn.insert(f);
    for (std::string& f : person.valuesOfSubfieldsWithType("FAMC")) ties.childOf.insert(f);
    return ties;
}

bool meet(const Labels& a, const Labels& b) {
    return std::any_of(a.begin(), a.end(), [&](const std::string& l) { return b.count(l) > 0; });
}

std::string who(const INDI& person) {
    const std::string name = person.fullName();
    return name.empty() ? person.fieldValue() : name + " (" + person.fieldValue() + ")";
}

// Why the two cannot be one person; empty when they can.
std::string closeKin(const GCFile& store, const INDI& keep, const INDI& other) {
    const Ties a = tiesOf(store, keep);
    const Ties b = tiesOf(store, other);
    const std::string both = who(keep) + " and " + who(other);
    if (meet(a.partnerIn, b.partnerIn)) return both + " are spouses in one family.";
    if (meet(a.partnerIn, b.childOf)) return who(other) + " is a child of " + who(keep) + ".";
    if (meet(a.childOf, b.partnerIn)) return who(keep) + " is a child of " + who(other) + ".";
    return {};
}

// Every line of every record, below the record lines themselves.
template <class Visit>
void eachLine(const GCFile& store, Visit visit) {
    for (int i = 0; i < store.numRecords(); ++i) {
        std::vector<GCField*> pending;
        for (const FieldPtr& line : store.recordAtIndex(i)->subfields())
            pending.push_back(line.get());
        while (!pending.empty()) {
            GCField* line = pending.back();
            pending.pop_back();
            visit(*line);
            for (const FieldPtr& sub : line->subfields()) pending.push_back(sub.get());
        }
    }
}

void repoint(const GCFile& store, const std::string& from, const std::string& to) {
    std::vector<GCField*> lines;
    eachLine(store, [&](GCField& line) {
        if (line.fieldValue() == from) lines.push_back(&line);
    });
    for (GCField* line : lines) line->setFieldValue(to);
}

// A second link line of one tag and label under `parent` is dropped; the lines under it (a
// pedigree, a note) move to the first unless the first already has the same.
void dropRepeatedLinks(GCField& parent, std::initializer_list<std::string_view> tags) {
    std::map<std::pair<std::string, std::string>, FieldPtr> first;
    std::vector<FieldPtr> kept;
    bool dropped = false;
    for (const FieldPtr& line : parent.subfields()) {
        const std::string& tag = line->fieldType();
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) {
            kept.push_back(line);
            continue;
        }
        auto [at, isNew] = first.emplace(std::make_pair(tag, line->fieldValue()), line);
        if (isNew) {
            kept.push_back(line);
            continue;
        }
        dropped = true;
        std::vector<FieldPtr> under = at->second->subfields();
        for (const FieldPtr& sub : line->subfields()) {
            const bool same = std::any_of(under.begin(), under.end(),
                                          [&](const FieldPtr& u) { return u->isIdentical(*sub); });
            if (!same) under.push_back(sub);
        }
        if (under.size() != at->second->subfields().size()) {
            // Taken off the dropped line first, so no line is ever under two parents.
            line->setSubfields({});
            at->second->setSubfields(std::move(under));
        }
    }
    if (dropped) parent.setSubfields(std::move(kept));
}

// The unordered couple of a family; empty when either partner is missing, since two families
// with an unknown partner may well be two partners.
std::pair<std::string, std::string> coupleOf(const FAM& family) {
    const auto husband = family.valueOfSubfieldWithType("HUSB");
    const auto wife = family.valueOfSubfieldWithType("WIFE");
    if (!husband || !wife || husband->empty() || wife->empty()) return {};
    return std::minmax(*husband, *wife);
}

// Joins into one the families in which the person and the same partner are the couple.
void joinFamiliesOfOneCouple(GCFile& store, const std::string& person) {
    std::map<std::pair<std::string, std::string>, FamPtr> first;
    std::vector<std::pair<FamPtr, FamPtr>> joins;  // (kept, going)
    for (const FamPtr& family : store.families()) {
        auto couple = coupleOf(*family);
        if (couple.first != person && couple.second != person) continue;
        auto [at, isNew] = first.emplace(couple, family);
        if (!isNew) joins.emplace_back(at->second, family);
    }
    for (const auto& [kept, going] : joins) {
        std::vector<FieldPtr> lines = kept->subfields();
        std::vector<FieldPtr> taken;
        for (const FieldPtr& line : going->subfields()) {
            const std::string& tag = line->fieldType();
            // The partners are the kept family's already; its own change date stays.
            if (tag == "HUSB" || tag == "WIFE" || tag == "CHAN") continue;
            taken.push_back(line);
        }
        going->setSubfields({});
        lines.insert(lines.end(), taken.begin(), taken.end());
        kept->setSubfields(std::move(lines));
        dropRepeatedLinks(*kept, {"CHIL"});
        // Repointed before it goes: taking a family out would drop its members' links instead.
        repoint(store, going->fieldValue(), kept->fieldValue());
        store.removeRecord(going);
        kept->setNeedSave(true);
    }
    for (const auto& [kept, going] : joins)
        for (const IndiPtr& member : store.individuals())
            if (member->subfieldWithType("FAMS", kept->fieldValue()) ||
                member->subfieldWithType("FAMC", kept->fieldValue()))
                dropRepeatedLinks(*member, {"FAMS", "FAMC"});
}

}  // namespace

Result mergePeople(GCFile& store, const std::string& keepLabel, const std::string& otherLabel,
                   const MergeChoices& choices) {
    const IndiPtr keep = store.indiWithLabel(keepLabel);
    const IndiPtr other = store.indiWithLabel(otherLabel);
    for (const auto& [person, label] : {std::pair{keep, keepLabel}, std::pair{other, otherLabel}})
        if (!person)
            return Result::refused((label.empty() ? std::string("No label") : label) +
                                   " is not a person in this file.");
    if (keep == other) return Result::refused("A person cannot be merged with themselves.");
    if (std::string kin = closeKin(store, *keep, *other); !kin.empty())
        return Result::refused(kin + " Close relatives are never one person.");

    Change change(store, names::kMergePeople);
    const std::vector<FieldPtr> keptLines = keep->subfields();
    const std::vector<FieldPtr> otherLines = other->subfields();
    other->setSubfields({});

    std::vector<FieldPtr> keepNames;
    std::vector<FieldPtr> otherNames;
    for (const FieldPtr& line : keptLines)
        if (line->fieldType() == "NAME") keepNames.push_back(line);
    for (const FieldPtr& line : otherLines)
        if (line->fieldType() == "NAME") otherNames.push_back(line);
    // The primary name first, the other person's primary name second, then the rest of each.
    std::vector<FieldPtr> names;
    const bool otherFirst = choices.otherName && !otherNames.empty();
    auto& primary = otherFirst ? otherNames : keepNames;
    auto& second = otherFirst ? keepNames : otherNames;
    for (auto* list : {&primary, &second})
        if (!list->empty()) names.push_back(list->front());
    for (auto* list : {&keepNames, &otherNames})
        for (size_t i = 1; i < list->size(); ++i) names.push_back((*list)[i]);

    // The chosen sex goes on the kept record's SEX line; with none there the other's line moves.
    FieldPtr keepSex = keep->subfieldWithType("SEX");
    FieldPtr otherSex;
    for (const FieldPtr& line : otherLines)
        if (line->fieldType() == "SEX" && !otherSex) otherSex = line;

    std::vector<FieldPtr> lines;
    bool namesPlaced = false;
    auto placeNames = [&] {
        if (!namesPlaced) lines.insert(lines.end(), names.begin(), names.end());
        namesPlaced = true;
    };
    if (keepNames.empty()) placeNames();
    for (const FieldPtr& line : keptLines) {
        if (line->fieldType() == "NAME") {
            placeNames();
            continue;
        }
        lines.push_back(line);
    }
    for (const FieldPtr& line : otherLines) {
        const std::string& tag = line->fieldType();
        // The kept record's own change date stays; saving brings it up to date.
        if (tag == "NAME" || tag == "CHAN") continue;
        if (line == otherSex && keepSex) continue;
        lines.push_back(line);
    }
    keep->setSubfields(std::move(lines));
    if (keepSex && otherSex && choices.otherSex) keepSex->setFieldValue(otherSex->fieldValue());
    // The old label without its @ signs: links from other files can be traced, and nothing
    // reads it as a pointer.
    std::string trace = otherLabel;
    trace.erase(std::remove(trace.begin(), trace.end(), '@'), trace.end());
    keep->addSubfield(std::string("_MERGED"), trace);

    repoint(store, otherLabel, keepLabel);
    store.removeRecord(other);
    joinFamiliesOfOneCouple(store, keepLabel);
    // Two siblings made one: the family names the child twice, and the child the family.
    dropRepeatedLinks(*keep, {"FAMS", "FAMC"});
    for (const FamPtr& family : store.families())
        if (family->subfieldWithType("CHIL", keepLabel)) dropRepeatedLinks(*family, {"CHIL"});
    keep->setNeedSave(true);
    return {};
}

}  // namespace edit
