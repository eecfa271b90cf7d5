/*
 * Passes the records of documents on to the shared panels and remembers in shown_ what each one
 * got. Selections, a change of front document, closing and edits all reach the panels through
 * give, the one place that calls show. A record found to have left its store moves to the
 * withdrawn pair, from where documentChanged can bring it back. made_ marks the panels already
 * asked for, so that committing text does not create new ones.
 */
#include "PanelHub.h"

#include "FloatingPanel.h"
#include "RecordDocument.h"

namespace {
// The enum value is the array index, so the kinds have to run from 0 without gaps, one for each
// row of kPanels.
std::size_t slot(PanelKind kind) {
    return static_cast<std::size_t>(kind);
}

bool holds(const RecordDocument* from, const FieldPtr& record) {
    return from && const_cast<RecordDocument*>(from)->ged().holdsRecord(record);
}

}  // namespace

PanelHub& PanelHub::shared() {
    static PanelHub* hub = new PanelHub;  // lives to the end, like the panels it reaches
    return *hub;
}

const char* PanelHub::visibilityKey(PanelKind kind) {
    return describe(kind).settingsKey;
}

void PanelHub::setAccessor(PanelKind kind, Accessor accessor) {
    accessors_[slot(kind)] = std::move(accessor);
    // A new accessor may lead to another panel, so what was known of the old one is forgotten.
    made_[slot(kind)] = false;
    shown_[slot(kind)] = {};
}

bool PanelHub::exists(PanelKind kind) const {
    return static_cast<bool>(accessors_[slot(kind)]);
}

RecordPanel* PanelHub::panel(PanelKind kind) {
    const Accessor& accessor = accessors_[slot(kind)];
    if (!accessor) return nullptr;
    made_[slot(kind)] = true;
    return &accessor();
}

void PanelHub::toggle(PanelKind kind) {
    if (RecordPanel* p = panel(kind)) p->panel().toggle();
}

bool PanelHub::isVisible(PanelKind kind) {
    RecordPanel* p = panel(kind);
    return p && p->panel().isPanelVisible();
}

void PanelHub::give(PanelKind kind, const RecordDocument* from, const FieldPtr& given) {
    RecordPanel* p = panel(kind);
    if (!p) return;
    Shown& shown = shown_[slot(kind)];
    // A record that left its store (deleted) is not shown: an edit of it would never be saved.
    FieldPtr record = given;
    if (record && from && !holds(from, record)) {
        shown.withdrawn = record;
        shown.withdrawnFrom = from;
        record = nullptr;
    } else {
        // Giving anything else, even nothing, drops the withdrawn record, so an undone delete
        // cannot push aside a later choice.
        shown.withdrawn = nullptr;
        shown.withdrawnFrom = nullptr;
    }
    // Without a record no document is noted, so its closing does not call show on this panel
    // again.
    shown.from = record ? from : nullptr;
    shown.record = record;
    p->show(shown.from, record);
}

void PanelHub::giveFollowing(PanelFollows follows, const RecordDocument& from,
                             const FieldPtr& record) {
    for (const PanelDescriptor& d : kPanels)
        if (d.follows == follows) give(d.kind, &from, record);
}

void PanelHub::updateWithIndi(const RecordDocument& from, const IndiPtr& indi) {
    giveFollowing(PanelFollows::Individual, from, indi);
}

void PanelHub::updateWithFam(const RecordDocument& from, const FamPtr& fam) {
    giveFollowing(PanelFollows::Family, from, fam);
}

void PanelHub::followRecord(const RecordDocument& from, const FieldPtr& record) {
    giveFollowing(PanelFollows::Record, from, record);
}

void PanelHub::documentBecameFront(const RecordDocument& document) {
    updateWithIndi(document, document.currentIndi());
    updateWithFam(document, document.currentFam());
    followRecord(document, document.followedRecord());
}

void PanelHub::documentClosing(const RecordDocument& document) {
    // Only panels that show one of its records: the others keep what they show.
    for (PanelKind kind : kAllPanelKinds) {
        Shown& shown = shown_[slot(kind)];
        if (shown.from == &document) give(kind, nullptr, nullptr);
        // A panel already emptied may still remember a withdrawn record. Dropping it releases the
        // record and keeps a later document at the same address from being taken for this one.
        if (shown.withdrawnFrom == &document) shown = {};
    }
}

void PanelHub::documentChanged(const RecordDocument& document) {
    for (PanelKind kind : kAllPanelKinds) {
        const Shown& shown = shown_[slot(kind)];
        // In this case give itself finds the record missing and moves it to the withdrawn pair. It
        // is handed a copy because it overwrites the member the argument comes from.
        if (shown.from == &document && shown.record && !holds(&document, shown.record))
            give(kind, &document, FieldPtr(shown.record));
        else if (!shown.record && shown.withdrawnFrom == &document &&
                 holds(&document, shown.withdrawn))
            give(kind, &document, FieldPtr(shown.withdrawn));
    }
}

const RecordDocument* PanelHub::shownFrom(PanelKind kind) const {
    const RecordDocument* from = shown_[slot(kind)].from;
    return RecordDocument::isOpen(from) ? from : nullptr;
}

void PanelHub::commitEditing() {
    for (PanelKind kind : kAllPanelKinds)
        if (made_[slot(kind)] && accessors_[slot(kind)]) accessors_[slot(kind)]().commitEditing();
}
