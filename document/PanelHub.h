#pragma once
// The one place where documents reach the shared floating record panels.
//
//   RecordDocument --current records--> PanelHub --show--> the shared panels (made on first use)
//   the application --toggle / isVisible / visibility keys--> PanelHub
//
// The panels are the rows of kPanels (RecordPanel.h). The application puts each panel's shared
// accessor in place at launch; a kind without an accessor has no panel: the calls for it do
// nothing and it reads as not visible. The hub remembers which document gave each panel its
// record, so that a closing document takes back what it gave and nothing of a closed document
// (or a deleted record) stays on screen.

#include <array>
#include <functional>

#include "RecordPanel.h"

class RecordDocument;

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

    // The panels that follow the current individual.
    void updateWithIndi(const RecordDocument& from, const IndiPtr& indi);
    // The panels that follow the current family.
    void updateWithFam(const RecordDocument& from, const FamPtr& fam);
    // The panels that follow the record of the selected tab.
    void followRecord(const RecordDocument& from, const FieldPtr& record);

    // `document` became the front document: the panels get its current records, as a
    // selection would give them (the four following panels get its followed record).
    void documentBecameFront(const RecordDocument& document);
    // `document` is closing: every panel showing one of its records shows nothing.
    void documentClosing(const RecordDocument& document);
    // `document`'s records changed: a panel showing one of its records that left the store
    // shows nothing, and a record taken away so comes back to its panel once it is back in
    // the store (an undone delete).
    void documentChanged(const RecordDocument& document);
    // The document whose record the panel was given last, while it is open; else null.
    const RecordDocument* shownFrom(PanelKind kind) const;
    // Every panel made so far writes the text being typed into it.
    void commitEditing();

private:
    PanelHub() = default;
    // Hands `record` (null: nothing) to the panel of `kind` through its hook.
    void give(PanelKind kind, const RecordDocument* from, const FieldPtr& record);
    void giveFollowing(PanelFollows follows, const RecordDocument& from, const FieldPtr& record);
    struct Shown {
        const RecordDocument* from = nullptr;
        FieldPtr record;
        // A record that left its store while shown, and the document it belongs to.
        FieldPtr withdrawn;
        const RecordDocument* withdrawnFrom = nullptr;
    };
    std::array<Accessor, kAllPanelKinds.size()> accessors_;
    std::array<Shown, kAllPanelKinds.size()> shown_{};
    std::array<bool, kAllPanelKinds.size()> made_{};
};
