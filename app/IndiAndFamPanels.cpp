/*
 * Gives the shared panel hub one function per panel kind, each returning that kind's shared panel;
 * registering them calls neither.
 */
#include "IndiAndFamPanels.h"

#include "PanelHub.h"
#include "famDetailPanel.h"
#include "indiDetailPanel.h"

void registerIndiAndFamPanels() {
    PanelHub& hub = PanelHub::shared();
    hub.setAccessor(PanelKind::IndiDetail, []() -> RecordPanel& {
        return indiDetailPanelController::sharedIndiDetailPanel();
    });
    hub.setAccessor(PanelKind::FamDetail, []() -> RecordPanel& {
        return famDetailPanelController::sharedFamDetailPanel();
    });
}
