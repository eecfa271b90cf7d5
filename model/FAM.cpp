#include "FAM.h"

#include <algorithm>

#include "GCFile.h"
#include "INDI.h"
#include "KinloomUtil.h"

IndiPtr FAM::member(std::weak_ptr<INDI>& remembered, std::string_view tag,
                    const GCFile& store) const {
    if (rememberedIn_ != &store || rememberedGeneration_ != store.memberGeneration()) {
        husband_.reset();
        wife_.reset();
        rememberedIn_ = &store;
        rememberedGeneration_ = store.memberGeneration();
    }
    const FieldPtr line = subfieldWithType(tag);
    if (!line) return nullptr;
    const std::string& label = line->fieldValue();
    // The line is the truth: an edit or an undo that rewrote it, or a person who left the store,
    // makes the remembered partner stale.
    if (IndiPtr known = remembered.lock())
        if (known->fieldValue() == label && store.holdsRecord(known)) return known;
    IndiPtr found = store.indiWithLabel(label);
    remembered = found;
    return found;
}

IndiPtr FAM::husband(const GCFile& store) const {
    return member(husband_, "HUSB", store);
}

IndiPtr FAM::wife(const GCFile& store) const {
    return member(wife_, "WIFE", store);
}

IndiPtr FAM::partnerBySex(const INDI& person, const GCFile& store) const {
    return person.sex() == "M" ? wife(store) : husband(store);
}

IndiPtr FAM::partnerByIdentity(const INDI& person, const GCFile& store) const {
    IndiPtr h = husband(store);
    return h.get() == &person ? wife(store) : h;
}

std::vector<IndiPtr> FAM::children(const GCFile& store) const {
    std::vector<IndiPtr> result;
    for (const FieldPtr& line : subfields()) {
        if (line->fieldType() != "CHIL") continue;
        if (IndiPtr child = store.indiWithLabel(line->fieldValue()))
            result.push_back(std::move(child));
    }
    return result;
}

std::optional<CalendarDate> FAM::marriageDate() const {
    const auto text = marriageDateText();
    if (!text) return std::nullopt;
    return dateFromGEDCOMWithDefaults(*text, "1 ", "JAN ");
}

std::optional<std::string> FAM::marriageDateText() const {
    FieldPtr marr = subfieldWithType("MARR");
    return marr ? marr->valueOfSubfieldWithType("DATE") : std::nullopt;
}

// The CHIL lines themselves are moved, never rebuilt, so lines under them (_FREL, _MREL, notes)
// and CHIL lines naming nobody survive opening and saving.
void FAM::sortChildren(const GCFile& store) {
    std::vector<FieldPtr> ordered = inChildOrder(
        subfields(), [&store](const std::string& label) -> std::optional<DateOrderKey> {
            IndiPtr child = store.indiWithLabel(label);
            if (!child) return std::nullopt;
            return child->birthOrderKey();
        });
    if (ordered != subfields()) setSubfields(std::move(ordered));
}

std::vector<FieldPtr> FAM::inChildOrder(const std::vector<FieldPtr>& lines,
                                        const BirthKeyOf& birthKey) {
    size_t chil = 0;
    for (const FieldPtr& line : lines) chil += line->fieldType() == "CHIL";
    if (chil == 0) return lines;
    struct Found {
        size_t index;
        DateOrderKey key;
    };
    // Opening sorts every family: the scratch lists are reused rather than made per family.
    thread_local std::vector<Found> found;
    thread_local std::vector<size_t> unknown;
    found.clear();
    unknown.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i]->fieldType() != "CHIL") continue;
        // One child needs no birth date: it simply goes to the end.
        std::optional<DateOrderKey> key =
            chil > 1 ? birthKey(lines[i]->fieldValue()) : std::nullopt;
        if (key)
            found.push_back({i, *key});
        else
            unknown.push_back(i);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.key.compare(b.key) < 0; });
    std::vector<FieldPtr> ordered;
    ordered.reserve(lines.size());
    for (const FieldPtr& line : lines)
        if (line->fieldType() != "CHIL") ordered.push_back(line);
    for (const Found& f : found) ordered.push_back(lines[f.index]);
    for (size_t i : unknown) ordered.push_back(lines[i]);
    return ordered;
}

int FAM::compare(const FAM& other) const {
    return compareText(fieldValue(), other.fieldValue());
}

namespace {

// One side of the surname orderings: the last names of two spouses of the same role.
// Returns 0 when both are missing or share a last name.
int compareSpouse(const IndiPtr& a, const IndiPtr& b) {
    if (a && b) return compareText(a->lastName(), b->lastName());
    if (a) return -1;
    if (b) return 1;
    return 0;
}

}  // namespace

// Each side hands over to the other only when the other side differs, so the two orderings never
// call each other back and forth.
int FAM::compareHusbandSurname(const FAM& other, const GCFile& store) const {
    int c = compareSpouse(husband(store), other.husband(store));
    if (c != 0) return c;
    return compareSpouse(wife(store), other.wife(store));
}

int FAM::compareWifeSurname(const FAM& other, const GCFile& store) const {
    int c = compareSpouse(wife(store), other.wife(store));
    if (c != 0) return c;
    return compareSpouse(husband(store), other.husband(store));
}

int FAM::compareHusbandSurnameReverse(const FAM& other, const GCFile& store) const {
    return -compareHusbandSurname(other, store);
}

int FAM::compareWifeSurnameReverse(const FAM& other, const GCFile& store) const {
    return -compareWifeSurname(other, store);
}

int FAM::compareMarriageDate(const FAM& other) const {
    return DateOrderKey::ofEvent(*this, "MARR").compare(DateOrderKey::ofEvent(other, "MARR"));
}

int FAM::compareMarriageDateReverse(const FAM& other) const {
    return other.compareMarriageDate(*this);
}

std::string FAM::textSummary(const GCFile& store) const {
    std::string out = "Father:\t";
    if (auto label = valueOfSubfieldWithType("HUSB"))
        if (IndiPtr h = store.indiWithLabel(*label)) out += h->fullName();
    out += "\nMother:\t";
    if (auto label = valueOfSubfieldWithType("WIFE"))
        if (IndiPtr w = store.indiWithLabel(*label)) out += w->fullName();
    out += "\n\nMarried:\t";
    if (FieldPtr marr = subfieldWithType("MARR"))
        if (auto date = marr->valueOfSubfieldWithType("DATE")) out += *date;
    out += "\n";
    for (const IndiPtr& child : children(store)) out += "\nChild:\t" + child->fullName();
    return out;
}
