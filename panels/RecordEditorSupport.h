#pragma once
// What the event, note, image and raw GEDCOM editors share: the document an edit is announced
// to, the source line of a line, and the source chooser sheet with its rules.

#include <string>

#include "GCFile.h"
#include "OutlineView.h"
#include "RecordPanel.h"
#include "SheetTarget.h"
#include "sourceLine.h"
#include "sourceSelectorController.h"

class RecordDocument;
class QHBoxLayout;
class QPushButton;
class QWidget;
class TextField;

namespace panels {

// The record a panel shows and the document that gave it. Edits of the record are announced to
// that document, whichever document is in front, and never once it has closed.
class ShownRecord {
public:
    explicit ShownRecord(PanelKind kind) : kind_(kind) {}
    // The record the hub gives now (the hub has noted who gave it).
    void take(const FieldPtr& record);
    const FieldPtr& record() const { return record_; }
    // The giving document while it is open, else null.
    RecordDocument* document() const;
    // Its store, for label lookups; null without a document.
    GCFile* store() const;
    // The content-change call of the giving document; nothing once it has closed.
    void contentChanged() const;

private:
    PanelKind kind_;
    FieldPtr record_;
    const RecordDocument* from_ = nullptr;
};

// A line as an outline's item, and back (items are fields throughout the panels).
inline FieldPtr fieldOf(const std::shared_ptr<void>& item) {
    return std::static_pointer_cast<GCField>(item);
}

// The outline of the note editor and the image viewer: the record and its events at the top
// (`rows`), under each row its lines of `tag` (NOTE, OBJE).
int numberOfLinesUnder(const std::vector<FieldPtr>& rows, const std::shared_ptr<void>& item,
                       std::string_view tag);
std::shared_ptr<void> lineUnder(const std::vector<FieldPtr>& rows, int index,
                                const std::shared_ptr<void>& item, std::string_view tag);
bool hasLinesUnder(const std::shared_ptr<void>& item, std::string_view tag);
// The same for the lines that pass a test (notes are NOTE and SNOTE lines).
using LineTest = bool (*)(const GCField&);
int numberOfLinesUnder(const std::vector<FieldPtr>& rows, const std::shared_ptr<void>& item,
                       LineTest test);
std::shared_ptr<void> lineUnder(const std::vector<FieldPtr>& rows, int index,
                                const std::shared_ptr<void>& item, LineTest test);
bool hasLinesUnder(const std::shared_ptr<void>& item, LineTest test);

// The line that the line of `row` sits under, as the outline shows it: the nearest row above
// with a lower level, or `top` for a row at the top level.
FieldPtr parentInOutline(OutlineView& outline, int row, const FieldPtr& top);

// The row under an editor's lines: "Source:", the read-only source line ("No source" at first)
// and the "Change Source..." button, made into `text` and `button`.
QHBoxLayout* makeSourceRow(TextField*& text, QPushButton*& button);

// The source chooser as one panel uses it, opened for the record shown and the line whose
// source it changes. The sheet's end reports a source only when OK chose a source while that
// record and line are still shown in the same document; a sheet left open while the panel is
// given anything else is cancelled.
class SourceSheet {
public:
    explicit SourceSheet(const ShownRecord& shown) : shown_(shown) {}
    bool begin(QWidget* window, SourceSheetDelegate& opener, FieldPtr line);
    // At the sheet's end: the source to attach, or null.
    FieldPtr chosen();
    // The line the sheet was opened for.
    const FieldPtr& line() const { return target_.line(); }
    // Called whenever the panel is given a record.
    void panelFollowed() { target_.follow(shown_.document(), shown_.record()); }

private:
    const ShownRecord& shown_;
    SheetTarget target_;
};

}  // namespace panels
