/*
 * Keeps a table with one accessor function per panel kind and sends the document's calls through
 * it. Every call that reaches a panel goes through panel(), which runs the accessor or gives null
 * when the slot is empty, so callers need no check of their own.
 */
#include "PanelHub.h"

#include "FloatingPanel.h"

namespace {
// The enum value is the array index, from 0 for IndiDetail to 5 for RawPanel. The array's size
// comes from kAllPanelKinds, so a new kind must be added there too or its index runs past the end.
std::size_t slot(PanelKind kind) { return static_cast<std::size_t>(kind); }
}  // namespace

PanelHub& PanelHub::shared() {
    static PanelHub* hub = new PanelHub;  // lives to the end, like the panels it reaches
    return *hub;
}

PanelHub::PanelHub() {
    // Each record panel's issue puts its shared accessor here, for example
    //   accessors_[slot(PanelKind::IndiDetail)] = [] () -> RecordPanel& {
    //       return indiDetailPanelController::sharedIndiDetailPanel(); };
}

const char* PanelHub::visibilityKey(PanelKind kind) {
    switch (kind) {
        case PanelKind::IndiDetail: return "IndiPanelIsVisible";
        case PanelKind::FamDetail: return "FamPanelIsVisible";
        case PanelKind::EventViewer: return "EventPanelIsVisible";
        case PanelKind::NoteViewer: return "NotePanelIsVisible";
        case PanelKind::ImageViewer: return "ImagePanelIsVisible";
        case PanelKind::RawPanel: return "RawPanelIsVisible";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// Replaces an earlier accessor. An empty function clears the slot, and the kind then counts as
// having no panel.
void PanelHub::setAccessor(PanelKind kind, Accessor accessor) {
    accessors_[slot(kind)] = std::move(accessor);
}

// Looks only at the slot and does not run the accessor, so asking creates no panel.
bool PanelHub::exists(PanelKind kind) const { return static_cast<bool>(accessors_[slot(kind)]); }

RecordPanel* PanelHub::panel(PanelKind kind) {
    const Accessor& accessor = accessors_[slot(kind)];
    // The accessor runs on each call and its result is returned as an address, so it must refer to
    // an object that outlives the call.
    return accessor ? &accessor() : nullptr;
}

void PanelHub::toggle(PanelKind kind) {
    if (RecordPanel* p = panel(kind)) p->panel().toggle();
}

bool PanelHub::isVisible(PanelKind kind) {
    RecordPanel* p = panel(kind);
    return p && p->panel().isPanelVisible();
}

void PanelHub::updateWithIndi(const IndiPtr& indi) {
    if (RecordPanel* p = panel(PanelKind::IndiDetail)) p->updateWithIndi(indi);
}

void PanelHub::updateWithFam(const FamPtr& fam) {
    if (RecordPanel* p = panel(PanelKind::FamDetail)) p->updateWithFam(fam);
}

// Each panel is tested separately, so a missing one does not keep the others from getting the
// record.
void PanelHub::followRecord(const FieldPtr& record) {
    if (RecordPanel* p = panel(PanelKind::ImageViewer)) p->setRecord(record);
    if (RecordPanel* p = panel(PanelKind::RawPanel)) p->setDataField(record);
    if (RecordPanel* p = panel(PanelKind::EventViewer)) p->updateWithRecord(record);
    if (RecordPanel* p = panel(PanelKind::NoteViewer)) p->setField(record);
}
