#pragma once
// The one place where the document reaches the shared floating record panels.
//
//   MyDocument --current record--> PanelHub --hooks--> the six shared panels (made on first use)
//   AppController --toggle / isVisible / visibility keys--> PanelHub
//
// Each panel's controller implements RecordPanel and puts its shared accessor into the table in
// PanelHub.cpp. A kind without an accessor has no panel yet: the calls for it do nothing and it
// reads as not visible. Tests may put their own accessor in place.

#include <array>
#include <functional>
#include <string>

#include "GCField.h"
#include "GCFile.h"

class FloatingPanel;

// In the order in which panels are restored at launch and recorded at quit.
enum class PanelKind { IndiDetail, FamDetail, EventViewer, NoteViewer, ImageViewer, RawPanel };
inline constexpr std::array<PanelKind, 6> kAllPanelKinds = {
    PanelKind::IndiDetail,  PanelKind::FamDetail,   PanelKind::EventViewer,
    PanelKind::NoteViewer,  PanelKind::ImageViewer, PanelKind::RawPanel};

// What the document tells a record panel. A panel overrides the hook it listens to.
class RecordPanel {
public:
    virtual ~RecordPanel() = default;
    virtual FloatingPanel& panel() = 0;
    virtual void updateWithIndi(const IndiPtr& indi) {}      // individual detail panel
    virtual void updateWithFam(const FamPtr& fam) {}         // family detail panel
    virtual void updateWithRecord(const FieldPtr& record) {} // event editor
    virtual void setField(const FieldPtr& record) {}         // note editor
    virtual void setRecord(const FieldPtr& record) {}        // image viewer
    virtual void setDataField(const FieldPtr& record) {}     // raw GEDCOM editor
};

class PanelHub {
public:
    // The panel's shared instance, made (hidden) on first call.
    using Accessor = std::function<RecordPanel&()>;

    static PanelHub& shared();

    // The user-defaults key that remembers whether the panel was open at quit.
    static const char* visibilityKey(PanelKind kind);

    void setAccessor(PanelKind kind, Accessor accessor);
    bool exists(PanelKind kind) const;
    // The shared panel, made on first use; null for a kind that has no panel.
    RecordPanel* panel(PanelKind kind);

    void toggle(PanelKind kind);
    // Asking makes the panel, as the quit's bookkeeping expects; a kind without panel is hidden.
    bool isVisible(PanelKind kind);

    // The individual detail panel.
    void updateWithIndi(const IndiPtr& indi);
    // The family detail panel.
    void updateWithFam(const FamPtr& fam);
    // The four panels that follow whichever record is current, in this order: image viewer,
    // raw GEDCOM editor, event editor, note editor.
    void followRecord(const FieldPtr& record);

private:
    PanelHub();
    std::array<Accessor, kAllPanelKinds.size()> accessors_;
};
