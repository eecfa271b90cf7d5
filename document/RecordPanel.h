#pragma once
// The interface of the six shared floating record panels, as the hub drives them.

#include <array>

#include "FAM.h"
#include "GCField.h"
#include "INDI.h"

class FloatingPanel;

// In the order in which panels are restored at launch and recorded at quit.
enum class PanelKind { IndiDetail, FamDetail, EventViewer, NoteViewer, ImageViewer, RawPanel };
inline constexpr std::array<PanelKind, 6> kAllPanelKinds = {
    PanelKind::IndiDetail, PanelKind::FamDetail,   PanelKind::EventViewer,
    PanelKind::NoteViewer, PanelKind::ImageViewer, PanelKind::RawPanel};

// What a document tells a record panel. A panel overrides the hook it listens to; a null record
// means "show nothing" (the document of the record shown has closed).
class RecordPanel {
public:
    virtual ~RecordPanel() = default;
    virtual FloatingPanel& panel() = 0;
    virtual void updateWithIndi(const IndiPtr& indi) {}       // individual detail panel
    virtual void updateWithFam(const FamPtr& fam) {}          // family detail panel
    virtual void updateWithRecord(const FieldPtr& record) {}  // event editor
    virtual void setField(const FieldPtr& record) {}          // note editor
    virtual void setRecord(const FieldPtr& record) {}         // image viewer
    virtual void setDataField(const FieldPtr& record) {}      // raw GEDCOM editor
    // Writes a text still being typed into the store, before a save, close or export reads it.
    virtual void commitEditing() {}
};
