/*
 * Gives the panel hub one accessor per panel kind from a local table, where each row pairs a kind
 * with a function returning that panel's shared instance as a RecordPanel.
 */
#include "Panels.h"

#include "ImageViewer.h"
#include "NoteViewer.h"
#include "PanelHub.h"
#include "RawPanel.h"
#include "eventViewer.h"
#include "famDetailPanel.h"
#include "indiDetailPanel.h"

void registerPanels() {
    // The rows hold functions rather than panel references, so neither building the table nor
    // handing it over calls a controller here.
    struct Instance {
        PanelKind kind;
        PanelHub::Accessor shared;
    };
    const Instance instances[] = {
        {PanelKind::IndiDetail,
         []() -> RecordPanel& { return indiDetailPanelController::sharedIndiDetailPanel(); }},
        {PanelKind::FamDetail,
         []() -> RecordPanel& { return famDetailPanelController::sharedFamDetailPanel(); }},
        {PanelKind::EventViewer,
         []() -> RecordPanel& { return eventViewerController::sharedEventPanel(); }},
        {PanelKind::NoteViewer,
         []() -> RecordPanel& { return NoteViewerController::sharedViewer(); }},
        {PanelKind::ImageViewer,
         []() -> RecordPanel& { return ImageViewerController::sharedViewer(); }},
        {PanelKind::RawPanel,
         []() -> RecordPanel& { return RawPanelController::sharedRawPanel(); }},
    };
    for (const Instance& instance : instances)
        PanelHub::shared().setAccessor(instance.kind, instance.shared);
}
