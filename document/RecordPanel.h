#pragma once
// The floating record panels as the hub drives them: one descriptor each, in one table, and one
// hook by which a panel is given the record it shows.

#include <array>
#include <cstddef>

#include "FAM.h"
#include "GCField.h"
#include "INDI.h"

class FloatingPanel;
class RecordDocument;

enum class PanelKind { IndiDetail, FamDetail, EventViewer, NoteViewer, ImageViewer, RawPanel };

// Which of the front document's records a panel shows.
enum class PanelFollows {
    Individual,  // the current individual
    Family,      // the current family
    Record,      // the record of the selected tab (see RecordDocument::followedRecord)
};

struct PanelDescriptor {
    PanelKind kind;
    const char* title;        // its item in the Panels menu
    const char* settingsKey;  // the user default that remembers it was open at quit
    PanelFollows follows;
};

// Every panel, in the order in which they are listed in the Panels menu (Ctrl+Shift+1 onwards),
// restored at launch, recorded at quit and given their records. A new panel is a row here, its
// shared instance in the application's panel list, and its own files.
inline constexpr std::array<PanelDescriptor, 6> kPanels = {{
    {PanelKind::IndiDetail, "&Individual Detail", "IndiPanelIsVisible", PanelFollows::Individual},
    {PanelKind::FamDetail, "&Family Detail", "FamPanelIsVisible", PanelFollows::Family},
    {PanelKind::EventViewer, "&Events", "EventPanelIsVisible", PanelFollows::Record},
    {PanelKind::NoteViewer, "&Notes", "NotePanelIsVisible", PanelFollows::Record},
    {PanelKind::ImageViewer, "I&mages", "ImagePanelIsVisible", PanelFollows::Record},
    {PanelKind::RawPanel, "&Raw GEDCOM", "RawPanelIsVisible", PanelFollows::Record},
}};

inline constexpr std::array<PanelKind, kPanels.size()> kAllPanelKinds = [] {
    std::array<PanelKind, kPanels.size()> kinds{};
    for (std::size_t i = 0; i < kPanels.size(); ++i) kinds[i] = kPanels[i].kind;
    return kinds;
}();

constexpr const PanelDescriptor& describe(PanelKind kind) {
    for (const PanelDescriptor& d : kPanels)
        if (d.kind == kind) return d;
    return kPanels[0];  // every kind has its row
}

// What a document tells a record panel.
class RecordPanel {
public:
    virtual ~RecordPanel() = default;
    virtual FloatingPanel& panel() = 0;
    // Shows `record` of `document` (the record of the kind the panel follows); null: nothing
    // (the record's document has closed, or the record was deleted).
    virtual void show(const RecordDocument* document, const FieldPtr& record) = 0;
    // Writes a text still being typed into the store, before a save, close or export reads it.
    virtual void commitEditing() {}
};
