#include "PanelHub.h"

#include "FloatingPanel.h"
#include "RecordDocument.h"

namespace {
std::size_t slot(PanelKind kind) {
    return static_cast<std::size_t>(kind);
}

constexpr PanelKind kFollowing[] = {PanelKind::ImageViewer, PanelKind::RawPanel,
                                    PanelKind::EventViewer, PanelKind::NoteViewer};
}  // namespace

PanelHub& PanelHub::shared() {
    static PanelHub* hub = new PanelHub;  // lives to the end, like the panels it reaches
    return *hub;
}

const char* PanelHub::visibilityKey(PanelKind kind) {
    switch (kind) {
        case PanelKind::IndiDetail:
            return "IndiPanelIsVisible";
        case PanelKind::FamDetail:
            return "FamPanelIsVisible";
        case PanelKind::EventViewer:
            return "EventPanelIsVisible";
        case PanelKind::NoteViewer:
            return "NotePanelIsVisible";
        case PanelKind::ImageViewer:
            return "ImagePanelIsVisible";
        case PanelKind::RawPanel:
            return "RawPanelIsVisible";
    }
    return "";
}

void PanelHub::setAccessor(PanelKind kind, Accessor accessor) {
    accessors_[slot(kind)] = std::move(accessor);
    made_[slot(kind)] = false;
    from_[slot(kind)] = nullptr;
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

void PanelHub::give(PanelKind kind, const RecordDocument* from, const FieldPtr& record) {
    RecordPanel* p = panel(kind);
    if (!p) return;
    from_[slot(kind)] = record ? from : nullptr;
    switch (kind) {
        case PanelKind::IndiDetail:
            p->updateWithIndi(std::dynamic_pointer_cast<INDI>(record));
            break;
        case PanelKind::FamDetail:
            p->updateWithFam(std::dynamic_pointer_cast<FAM>(record));
            break;
        case PanelKind::ImageViewer:
            p->setRecord(record);
            break;
        case PanelKind::RawPanel:
            p->setDataField(record);
            break;
        case PanelKind::EventViewer:
            p->updateWithRecord(record);
            break;
        case PanelKind::NoteViewer:
            p->setField(record);
            break;
    }
}

void PanelHub::updateWithIndi(const RecordDocument& from, const IndiPtr& indi) {
    give(PanelKind::IndiDetail, &from, indi);
}

void PanelHub::updateWithFam(const RecordDocument& from, const FamPtr& fam) {
    give(PanelKind::FamDetail, &from, fam);
}

void PanelHub::followRecord(const RecordDocument& from, const FieldPtr& record) {
    for (PanelKind kind : kFollowing) give(kind, &from, record);
}

void PanelHub::documentBecameFront(const RecordDocument& document) {
    updateWithIndi(document, document.currentIndi());
    updateWithFam(document, document.currentFam());
    followRecord(document, document.followedRecord());
}

void PanelHub::documentClosing(const RecordDocument& document) {
    // Only panels that show one of its records: the others keep what they show.
    constexpr PanelKind order[] = {PanelKind::IndiDetail,  PanelKind::FamDetail,
                                   PanelKind::ImageViewer, PanelKind::RawPanel,
                                   PanelKind::EventViewer, PanelKind::NoteViewer};
    for (PanelKind kind : order)
        if (from_[slot(kind)] == &document) give(kind, nullptr, nullptr);
}

const RecordDocument* PanelHub::shownFrom(PanelKind kind) const {
    const RecordDocument* from = from_[slot(kind)];
    return RecordDocument::isOpen(from) ? from : nullptr;
}

void PanelHub::commitEditing() {
    for (PanelKind kind : kAllPanelKinds)
        if (made_[slot(kind)] && accessors_[slot(kind)]) accessors_[slot(kind)]().commitEditing();
}
