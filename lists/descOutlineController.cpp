/*
 * Feeds an outline view with the descendants of one person, in levels that alternate between
 * persons and their families. The view pulls rows through the data source methods, which look up a
 * row's relatives in the store each time they are asked. Each row's item is an entry holding a
 * record and, for a family, the person it was reached from. Selecting a row, or going up to a
 * parent, passes a person to the document rather than changing the outline's root here.
 */
#include "descOutlineController.h"

namespace {

std::string nameAndLifespan(const INDI& indi) {
    return indi.fullName() + " " + indi.lifespan();
}

}  // namespace

descOutlineController::descOutlineController(QObject* parent, GCFile& ged, RecordDocument* document)
    : QObject(parent), ged_(&ged), document_(document) {}

void descOutlineController::selectInDocument(const IndiPtr& indi) {
    if (indi && document_) document_->selectIndi(indi);
}

// The outline may by now have been given another data source or delegate, so each is cleared only
// while it is still this object.
descOutlineController::~descOutlineController() {
    if (descOutline && descOutline->dataSource() == this) descOutline->setDataSource(nullptr);
    if (descOutline && descOutline->delegate() == this) descOutline->setDelegate(nullptr);
}

void descOutlineController::awakeFromNib() {
    if (!descOutline) return;
    // Rows are computed from the relatives: nothing to edit.
    if (descOutline->numberOfColumns() == 0)
        descOutline->addTableColumn({"name", "Descendants", 400}).setEditable(false);
    descOutline->setDelegate(this);
    descOutline->setDataSource(this);
}

void descOutlineController::updateWithIndi(const IndiPtr& indi) {
    // Reloading for the same person keeps the entries, so the view gets the same items back for
    // rows it already knows.
    if (indi != currentIndi_) entries_.clear();
    currentIndi_ = indi;
    // Comes last, since the data source methods answer from the person set above.
    if (descOutline) descOutline->reloadData();
}

void descOutlineController::handleUpButton() {
    GCFile* ged = store();
    if (!currentIndi_ || !ged) return;
    IndiPtr parent = currentIndi_->father(*ged);
    // The mother is tried only when no father is found; with neither, the null person is ignored
    // and the selection stays.
    if (!parent) parent = currentIndi_->mother(*ged);
    selectInDocument(parent);
}

// Null for a person's row, without a store, or when the family has no such partner; callers must
// allow for that.
IndiPtr descOutlineController::partnerOf(const Entry& entry) const {
    auto fam = std::dynamic_pointer_cast<FAM>(entry.record);
    GCFile* ged = store();
    if (!fam || !ged) return nullptr;
    return entry.owner ? fam->partnerBySex(*entry.owner, *ged) : fam->husband(*ged);
}

std::vector<FieldPtr> descOutlineController::childRecords(const Entry& entry) const {
    std::vector<FieldPtr> records;
    GCFile* ged = store();
    if (!ged) return records;
    if (auto indi = std::dynamic_pointer_cast<INDI>(entry.record)) {
        for (FamPtr& fam : indi->spouseFamilies(*ged)) records.push_back(std::move(fam));
    } else if (auto fam = std::dynamic_pointer_cast<FAM>(entry.record)) {
        for (IndiPtr& kid : fam->children(*ged)) records.push_back(std::move(kid));
    }
    return records;
}

OutlineItem descOutlineController::itemFor(const FieldPtr& record, const IndiPtr& owner) {
    // The owner is part of the key because one family can appear under both of its spouses, and
    // each row must name the other one. Children have no owner, so a person reached by two paths
    // shares one entry.
    std::shared_ptr<Entry>& entry = entries_[{owner.get(), record.get()}];
    if (!entry) entry = std::make_shared<Entry>(Entry{record, owner});
    return entry;
}

int descOutlineController::numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) {
    // A null item stands for the invisible top level, which holds just the root person. With two
    // families, that person's row then answers 2.
    if (!item) return currentIndi_ ? 1 : 0;
    return static_cast<int>(childRecords(entryOf(item)).size());
}

OutlineItem descOutlineController::child(OutlineView&, int index, const OutlineItem& item) {
    if (!item) return currentIndi_ ? itemFor(currentIndi_, nullptr) : nullptr;
    const Entry& parent = entryOf(item);
    std::vector<FieldPtr> records = childRecords(parent);
    // The relatives are looked up afresh, so an index from an earlier count may no longer fit.
    if (index < 0 || index >= static_cast<int>(records.size())) return nullptr;
    // A family's owner is the person of its parent row; a child row has no owner.
    IndiPtr owner = std::dynamic_pointer_cast<INDI>(parent.record);
    return itemFor(records[static_cast<size_t>(index)], owner);
}

bool descOutlineController::isItemExpandable(OutlineView&, const OutlineItem& item) {
    return item && !childRecords(entryOf(item)).empty();
}

ObjectValue descOutlineController::objectValueForTableColumn(OutlineView&, const TableColumn&,
                                                             const OutlineItem& item) {
    if (!item) return std::string();
    const Entry& entry = entryOf(item);
    if (auto indi = std::dynamic_pointer_cast<INDI>(entry.record)) return nameAndLifespan(*indi);
    IndiPtr partner = partnerOf(entry);
    // A family without a partner for its owner shows the families list's "no spouse" text.
    return "+ " + (partner ? nameAndLifespan(*partner) : std::string("---"));
}

void descOutlineController::selectionDidChange(OutlineView& outlineView) {
    const int row = outlineView.selectedRow();
    if (row < 0) return;
    OutlineItem item = outlineView.itemAtRow(row);
    if (!item) return;
    const Entry& entry = entryOf(item);
    if (auto indi = std::dynamic_pointer_cast<INDI>(entry.record)) {
        selectInDocument(indi);
    } else {
        // A family's row selects the partner it displays; a row showing "+ ---" selects nobody.
        selectInDocument(partnerOf(entry));
    }
}
