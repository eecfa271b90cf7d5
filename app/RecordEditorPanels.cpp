/*
 * Gives the panel hub accessors for four panel kinds, each returning a controller's shared panel.
 */
#include "RecordEditorPanels.h"

#include "ImageViewer.h"
#include "NoteViewer.h"
#include "PanelHub.h"
#include "RawPanel.h"
#include "eventViewer.h"

// The IndiDetail and FamDetail kinds get no accessor here; registerPanels() sets those along with
// these four.
void registerRecordEditorPanels() {
    PanelHub& hub = PanelHub::shared();
    hub.setAccessor(PanelKind::EventViewer,
                    []() -> RecordPanel& { return eventViewerController::sharedEventPanel(); });
    hub.setAccessor(PanelKind::NoteViewer,
                    []() -> RecordPanel& { return NoteViewerController::sharedViewer(); });
    hub.setAccessor(PanelKind::ImageViewer,
                    []() -> RecordPanel& { return ImageViewerController::sharedViewer(); });
    hub.setAccessor(PanelKind::RawPanel,
                    []() -> RecordPanel& { return RawPanelController::sharedRawPanel(); });
}
