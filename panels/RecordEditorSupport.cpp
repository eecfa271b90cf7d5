/*
 * Holds what the record panels share: the shown record with its document, the source row and
 * sheet, and the outline's row lookups. Edits reach the document through ShownRecord, which checks
 * on each use that it is still open, so callers must expect a null store. A source choice runs
 * from begin(), which fixes the target, to chosen(), which ends it.
 */
#include "RecordEditorSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "Controls.h"
#include "PanelHub.h"
#include "RecordDocument.h"

namespace panels {

// The hub is asked only here, so it must already know this panel's document when a record is
// taken.
void ShownRecord::take(const FieldPtr& record) {
    record_ = record;
    from_ = record ? PanelHub::shared().shownFrom(kind_) : nullptr;
}

// from_ is not owned and can outlast its document. Ask here each time instead of keeping the
// result.
RecordDocument* ShownRecord::document() const {
    return RecordDocument::isOpen(from_) ? const_cast<RecordDocument*>(from_) : nullptr;
}

GCFile* ShownRecord::store() const {
    RecordDocument* d = document();
    return d ? &d->ged() : nullptr;
}

// Reports the whole shown record as changed, whichever line was edited; with the document closed
// it does nothing.
void ShownRecord::contentChanged() const {
    if (RecordDocument* d = document()) d->handleContentChange(ContentChange::changed(record_));
}

// The new widgets have no parent until the caller adds the returned row to a layout.
QHBoxLayout* makeSourceRow(TextField*& text, QPushButton*& button) {
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("Source:")));
    text = new TextField();
    text->setReadOnly(true);
    text->setStringValue("No source");
    row->addWidget(text, 1);
    button = new QPushButton(QStringLiteral("Change Source..."));
    row->addWidget(button);
    return row;
}

bool SourceSheet::begin(QWidget* window, SourceSheetDelegate& opener, FieldPtr line) {
    if (!line || target_.isOpen()) return false;
    sourceSelectorController& chooser = sourceSelectorController::sharedSelector();
    // The target is opened only after the sheet has started; otherwise a failed start would leave
    // it open and block later calls.
    if (!chooser.beginSheet(window, opener)) return false;
    target_.open(shown_.document(), shown_.record(), std::move(line),
                 [&chooser] { chooser.handleCancel(); });
    return true;
}

// The target is ended even if nothing was chosen, so begin can run again.
FieldPtr SourceSheet::chosen() {
    GCFile* store = target_.end();
    return store ? sourceSelectorController::sharedSelector().chosenSource(*store) : nullptr;
}

int numberOfLinesUnder(const std::vector<FieldPtr>& rows, const std::shared_ptr<void>& item,
                       std::string_view tag) {
    if (!item) return static_cast<int>(rows.size());
    return static_cast<int>(fieldOf(item)->subfieldsWithType(tag).size());
}

std::shared_ptr<void> lineUnder(const std::vector<FieldPtr>& rows, int index,
                                const std::shared_ptr<void>& item, std::string_view tag) {
    if (index < 0) return nullptr;
    if (!item) return index < static_cast<int>(rows.size()) ? rows[index] : nullptr;
    const auto lines = fieldOf(item)->subfieldsWithType(tag);
    return index < static_cast<int>(lines.size()) ? lines[index] : nullptr;
}

bool hasLinesUnder(const std::shared_ptr<void>& item, std::string_view tag) {
    return item && fieldOf(item)->subfieldWithType(tag) != nullptr;
}

namespace {
// Needs a non-null item. Keeps the subfields' order, so an index means the same line in the count
// and in the lookup.
std::vector<FieldPtr> linesPassing(const std::shared_ptr<void>& item, LineTest test) {
    std::vector<FieldPtr> lines;
    for (const FieldPtr& line : fieldOf(item)->subfields())
        if (test(*line)) lines.push_back(line);
    return lines;
}
}  // namespace

int numberOfLinesUnder(const std::vector<FieldPtr>& rows, const std::shared_ptr<void>& item,
                       LineTest test) {
    if (!item) return static_cast<int>(rows.size());
    return static_cast<int>(linesPassing(item, test).size());
}

std::shared_ptr<void> lineUnder(const std::vector<FieldPtr>& rows, int index,
                                const std::shared_ptr<void>& item, LineTest test) {
    if (index < 0) return nullptr;
    if (!item) return index < static_cast<int>(rows.size()) ? rows[index] : nullptr;
    const auto lines = linesPassing(item, test);
    return index < static_cast<int>(lines.size()) ? lines[index] : nullptr;
}

bool hasLinesUnder(const std::shared_ptr<void>& item, LineTest test) {
    if (!item) return false;
    const auto& lines = fieldOf(item)->subfields();
    return std::any_of(lines.begin(), lines.end(), [test](const FieldPtr& l) { return test(*l); });
}

// Children follow their parent in the outline, so the nearest row above with a lower level is the
// parent. With levels 0, 1, 2, 2 and row 3, row 2 is passed over and row 1 returned. A level 0 row
// skips the loop and gets top.
FieldPtr parentInOutline(OutlineView& outline, int row, const FieldPtr& top) {
    const int level = outline.levelForRow(row);
    for (int r = row - 1; level > 0 && r >= 0; --r)
        if (outline.levelForRow(r) < level) return fieldOf(outline.itemAtRow(r));
    return top;
}

}  // namespace panels
