// Operations on people, records, the links between families and people, and the merge's.

#include "ChangeJournal.h"
#include "Edits.h"

namespace edit {

namespace {

// Suffix breaks out to the final return, so the function returns a tag on every path, even for a
// value outside the three cases.
std::string_view partTag(NamePart part) {
    switch (part) {
        case NamePart::Given:
            return "GIVN";
        case NamePart::Surname:
            return "SURN";
        case NamePart::Suffix:
            break;
    }
    return "NSFX";
}

// Returns the first line with the tag, or adds one with an empty value. Callers write the value
// themselves, so it must be called inside their undo scope: the added line is already a change to
// the record.
FieldPtr firstOrNew(GCField& parent, std::string_view tag) {
    FieldPtr line = parent.subfieldWithType(tag);
    return line ? line : parent.addSubfield(std::string(tag), std::string());
}

std::string_view spouseTag(Spouse role) {
    return role == Spouse::Husband ? "HUSB" : "WIFE";
}

// Shared by the three add operations. The label is looked up among records of every kind, so a
// family cannot take a label an individual holds. The lookup comes before the scope opens, so a
// refusal leaves no change behind.
Result addRecordOfKind(GCFile& store, std::string_view tag, const std::string& label,
                       std::string_view name) {
    if (store.recordWithLabel(label))
        return Result::refused("The label " + label + " is taken by another record.");
    Change change(store, name);
    return Result::madeLine(store.addRecord(std::string(tag), label));
}

}  // namespace

// Compares the line's own store pointer with this store, so a line of another store is refused
// even when its label also exists here. Null is tested first and gets the same refusal.
Result inStore(const GCFile& store, const GCField* line) {
    if (!line || line->store() != &store)
        return Result::refused("The record is no longer in this file.");
    return {};
}

// Works on the first NAME line only. Setting the surname "Lee" where the given name is "Ann"
// writes SURN "Lee" and then the NAME value "Ann /Lee/". A suffix goes to NSFX and leaves the NAME
// value alone.
Result setNamePart(GCFile& store, INDI& person, NamePart part, const std::string& text) {
    if (Result here = inStore(store, &person); !here) return here;
    Change change(store, "Edit Name");
    FieldPtr name = firstOrNew(person, "NAME");
    firstOrNew(*name, partTag(part))->setFieldValue(text);
    // Both parts are read after the change, so one not recorded is written as "?".
    if (part != NamePart::Suffix)
        name->setFieldValue(person.firstName() + " /" + person.lastName() + "/");
    return {};
}

// Only the single letters pass: "f" is stored as "F", while "female" or an empty text leaves value
// empty and is refused before anything is touched.
Result setSex(GCFile& store, INDI& person, std::string_view sex) {
    std::string value;
    if (sex == "m" || sex == "M") value = "M";
    if (sex == "f" || sex == "F") value = "F";
    if (value.empty()) return Result::refused("The sex is written M or F.");
    if (Result here = inStore(store, &person); !here) return here;
    Change change(store, "Edit Sex");
    firstOrNew(person, "SEX")->setFieldValue(value);
    return {};
}

Result addIndividual(GCFile& store, const std::string& label) {
    // This outer scope makes the record and its template lines one undo step; the scope inside
    // addRecordOfKind nests in it.
    Change change(store, names::kAddIndividual);
    Result made = addRecordOfKind(store, "INDI", label, names::kAddIndividual);
    if (!made) return made;
    // The NAME value and the SURN and GIVN lines carry the same placeholders, in the "given
    // /surname/" form that setNamePart keeps up when a part is edited.
    FieldPtr name =
        made.made->addSubfield(std::string("NAME"), std::string("given name /surname/"));
    name->addSubfield(std::string("SURN"), std::string("surname"));
    name->addSubfield(std::string("GIVN"), std::string("given name"));
    return made;
}

Result addFamily(GCFile& store, const std::string& label) {
    return addRecordOfKind(store, "FAM", label, names::kAddFamily);
}

Result addSource(GCFile& store, const std::string& label) {
    return addRecordOfKind(store, "SOUR", label, names::kAddSource);
}

Result deleteRecord(GCFile& store, const FieldPtr& record) {
    if (!store.holdsRecord(record)) return Result::refused("The record is not in this file.");
    // The tag is only used to pick the step name; records of other kinds are removed too, as
    // "Delete Record".
    const std::string& tag = record->fieldType();
    const std::string_view name = tag == "INDI"   ? names::kDeleteIndividual
                                  : tag == "FAM"  ? names::kDeleteFamily
                                  : tag == "SOUR" ? names::kDeleteSource
                                                  : std::string_view("Delete Record");
    Change change(store, name);
    store.removeRecord(record);
    return {};
}

// Updates both sides of the link: the earlier partner's FAMS, the new partner's FAMS, and the
// family's HUSB or WIFE line. An existing line is reused, so lines under it stay.
Result setSpouse(GCFile& store, FAM& family, Spouse role, const IndiPtr& person) {
    if (Result here = inStore(store, &family); !here) return here;
    if (!store.holdsRecord(person)) return Result::refused("The person is not in this file.");
    const std::string_view tag = spouseTag(role);
    const std::string& familyLabel = family.fieldValue();
    FieldPtr line = family.subfieldWithType(tag);
    Change change(store, role == Spouse::Husband ? names::kChangeHusband : names::kChangeWife);
    // Must run before the line is overwritten, since its old value is the only way to the earlier
    // partner. A label naming nobody needs no unlinking. Setting the same person again removes
    // their FAMS here and the next step adds it back.
    if (line)
        if (IndiPtr old = store.indiWithLabel(line->fieldValue()))
            old->removeSubfieldWithType("FAMS", familyLabel);
    // A person who already has a FAMS line for this family keeps it, so no duplicate is made.
    if (!person->subfieldWithType("FAMS", familyLabel))
        person->addSubfield(std::string("FAMS"), familyLabel);
    if (!line) line = family.addSubfield(std::string(tag), std::string());
    line->setFieldValue(person->fieldValue());
    return {};
}

Result addChild(GCFile& store, FAM& family, const IndiPtr& child) {
    if (Result here = inStore(store, &family); !here) return here;
    if (!store.holdsRecord(child)) return Result::refused("The person is not in this file.");
    // Only the family's CHIL line decides whether this is a duplicate. A child with just a FAMC
    // line is accepted, and the check below then adds only the missing half.
    if (family.subfieldWithType("CHIL", child->fieldValue()))
        return Result::refused("The selected person is already a child of this family");
    Change change(store, names::kAddChild);
    family.addSubfield(std::string("CHIL"), child->fieldValue());
    if (!child->subfieldWithType("FAMC", family.fieldValue()))
        child->addSubfield(std::string("FAMC"), family.fieldValue());
    return {};
}

Result removeChild(GCFile& store, FAM& family, const IndiPtr& child) {
    if (Result here = inStore(store, &family); !here) return here;
    // The family's CHIL line is what counts as membership. The null test must come first because
    // the label is read from the child.
    if (!child || !family.subfieldWithType("CHIL", child->fieldValue()))
        return Result::refused("The person is not a child of this family.");
    Change change(store, names::kRemoveChild);
    child->removeSubfieldWithType("FAMC", family.fieldValue());
    family.removeSubfieldWithType("CHIL", child->fieldValue());
    return {};
}

Result mergeAdd(GCFile& store, const FieldPtr& incoming) {
    Change change(store, names::kMerge);
    if (!store.addRecord(incoming)) return Result::refused("The record could not be added.");
    return {};
}

Result mergeReplace(GCFile& store, const FieldPtr& original, const FieldPtr& incoming) {
    Change change(store, names::kMerge);
    store.replaceRecord(original, incoming);
    return {};
}

Result mergeKeepBoth(GCFile& store, const FieldPtr& incoming, const std::string& newLabel,
                     const std::vector<FieldPtr>& pointers) {
    // Checked before the record is added, because afterwards the incoming record itself could be
    // the one found.
    if (store.recordWithLabel(newLabel))
        return Result::refused("The label " + newLabel + " is taken by another record.");
    Change change(store, names::kMerge);
    // Added before it is relabelled, so the incoming store still finds it by its old label.
    if (!store.addRecord(incoming)) return Result::refused("The record could not be added.");
    incoming->setFieldValue(newLabel);
    // Lines that held the old label, say "@I5@", now get the new one, say "@I9@". The scope opened
    // there nests in this one, so adding, relabelling and repointing undo together.
    return mergeRepoint(store, pointers, newLabel);
}

Result mergeRepoint(GCFile& store, const std::vector<FieldPtr>& lines, const std::string& label) {
    // All lines are checked before the first is written, so one line outside the store, or a null
    // one, refuses the whole call with none repointed.
    for (const FieldPtr& line : lines)
        if (Result here = inStore(store, line.get()); !here) return here;
    Change change(store, names::kMerge);
    for (const FieldPtr& line : lines) line->setFieldValue(label);
    return {};
}

Result mergeUnlink(GCFile& store, const std::vector<FieldPtr>& lines) {
    for (const FieldPtr& line : lines)
        if (Result here = inStore(store, line.get()); !here) return here;
    Change change(store, names::kMerge);
    // Only the tag changes, FAMC to "_FAMC" for example; the value and the lines below stay. Lines
    // that are not link lines are passed over, so a line already renamed gains no second
    // underscore.
    for (const FieldPtr& line : lines)
        if (isLinkLine(*line)) line->setFieldType("_" + line->fieldType());
    return {};
}

}  // namespace edit
