/*
 * Lists one record's notes and events in an outline and edits the text of the selected note.
 * setField takes the record, rebuild fills the top rows, and selectionDidChange turns the
 * highlighted row into currentNote_, which the text view, the source line and the write-back
 * share. For a pointer line, currentNote_ is the note record it names, while currentItem_ stays
 * the line itself. Changes are made by the edit functions in the store that shown_ gives, and
 * contentChanged then reports them.
 */
#include "NoteViewer.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "Edits.h"
#include "KinloomUtil.h"

using panels::fieldOf;

namespace {

// Handed to the panels helpers as their row test. Counting, fetching and expanding must all use
// the same test, or the outline would ask for indexes that have no line.
bool isNote(const GCField& line) {
    return edit::isNoteLine(line);
}

}  // namespace

NoteViewerController& NoteViewerController::sharedViewer() {
    static auto* shared = new NoteViewerController();  // lives to the end
    return *shared;
}

NoteViewerController::NoteViewerController() {
    initNib();
}

NoteViewerController::~NoteViewerController() {
    // The widgets belong to panel_, which is destroyed after this body and after the fields the
    // callbacks use. Cutting the links first keeps a late focus or selection change from reaching
    // a half-destroyed controller.
    noteText->setTextDidEndEditing(nullptr);
    note_outline->setDataSource(nullptr);
    note_outline->setDelegate(nullptr);
}

// The "NoteViewer" layout: header, outline beside the note's text, source line, buttons.
void NoteViewerController::initNib() {
    panel_ = std::make_unique<FloatingPanel>("Notes");
    panel_->resize(600, 380);
    // Widgets and layouts added under this one end up owned by the panel, so the raw pointers kept
    // as members are not deleted here.
    auto* layout = new QVBoxLayout(panel_.get());
    header_text = new QLabel(QStringLiteral("Notes for "));
    layout->addWidget(header_text);
    auto* splitter = new QSplitter(Qt::Horizontal);
    note_outline = new OutlineView();
    note_outline->addTableColumn(TableColumn("note", "Notes and events", 200));
    noteText = new TextView();
    splitter->addWidget(note_outline);
    splitter->addWidget(noteText);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    // Sets both sourceText and sourceButton, so it has to come before the connect on the button
    // and the first selectionDidChange.
    layout->addLayout(panels::makeSourceRow(sourceText, sourceButton));
    auto* buttons = new QHBoxLayout();
    buttonPlus = new QPushButton(QStringLiteral("+"));
    buttonMinus = new QPushButton(QStringLiteral("-"));
    buttonPlus->setToolTip(QStringLiteral("Add a note"));
    buttonMinus->setToolTip(QStringLiteral("Delete the selected note"));
    buttons->addWidget(buttonPlus);
    buttons->addWidget(buttonMinus);
    buttons->addStretch();
    layout->addLayout(buttons);
    QObject::connect(buttonPlus, &QPushButton::clicked, [this] { handleAddNote(); });
    QObject::connect(buttonMinus, &QPushButton::clicked, [this] { handleDeleteNote(); });
    QObject::connect(sourceButton, &QPushButton::clicked, [this] { handleChangeSource(); });
    noteText->setTextDidEndEditing([this] { textDidEndEditing(); });
    note_outline->setDelegate(this);
    note_outline->setDataSource(this);
    // Nothing is selected yet, so this puts the controls in their empty state: text read-only, "-"
    // and the source button off.
    selectionDidChange(*note_outline);
}

// The text is committed before take() because textDidEndEditing writes through shown_.store();
// afterwards that would be the new record's store. The comparison also has to precede take(),
// which replaces the record it looks at.
void NoteViewerController::setField(const FieldPtr& record) {
    // Typed text belongs to the note shown until now.
    commitEditing();
    const bool same = record == shown_.record();
    shown_.take(record);
    sourceSheet_.panelFollowed();
    rebuild();
    if (!same) note_outline->deselectAll();
    syncSelection();
}

// Compares lines by identity, not by text. If the same line is still highlighted, the text view is
// not refilled from here.
void NoteViewerController::syncSelection() {
    // A reload keeps the highlighted row number, which may now show another line.
    if (selectedItem() != currentItem_ || note_outline->selectedRow() < 0)
        selectionDidChange(*note_outline);
}

// Despite its name, events holds all top rows: first the record's own notes, then its events, each
// group in record order. Subfields note A, event B, note C give the rows A, C, B.
void NoteViewerController::rebuild() {
    const FieldPtr& record = shown_.record();
    events.clear();
    if (record) {
        for (const FieldPtr& f : record->subfields())
            if (isNote(*f)) events.push_back(f);
        for (const FieldPtr& f : record->subfields())
            if (f->isEvent()) events.push_back(f);
    }
    std::string header = "Notes for ";
    if (auto indi = std::dynamic_pointer_cast<INDI>(record))
        header += indi->fullName();
    else if (record)
        header += record->fieldValue();
    header_text->setText(QString::fromStdString(header));
    note_outline->reloadData();
}

FieldPtr NoteViewerController::selectedItem() const {
    return fieldOf(note_outline->itemAtRow(note_outline->selectedRow()));
}

// A null item is the root, whose rows are the events vector; below any other row only note lines
// count.
int NoteViewerController::numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) {
    return panels::numberOfLinesUnder(events, item, isNote);
}

OutlineItem NoteViewerController::child(OutlineView&, int index, const OutlineItem& item) {
    return panels::lineUnder(events, index, item, isNote);
}

bool NoteViewerController::isItemExpandable(OutlineView&, const OutlineItem& item) {
    return panels::hasLinesUnder(item, isNote);
}

ObjectValue NoteViewerController::objectValueForTableColumn(OutlineView&, const TableColumn&,
                                                            const OutlineItem& item) {
    if (!item) return "";
    const FieldPtr line = fieldOf(item);
    if (isNote(*line)) {
        // A pointer shows its label, a note its first line; 7.0's "@@" reads as one "@".
        const std::string& value = line->fieldValue();
        GCFile* store = shown_.store();
        // Only the leading pair is shortened, and only for display: "@@home" shows as "@home"
        // while the field keeps both signs.
        if (store && store->isGedcom7() && line->fieldType() == "NOTE" && value.starts_with("@@"))
            return value.substr(1);
        return value;
    }
    // An event tag without a known name gives an empty cell.
    return KinloomUtil::sharedUtil().eventStringFromGEDCOM(line->fieldType()).value_or("");
}

void NoteViewerController::willDisplayCell(OutlineView&, Cell& cell, const TableColumn&,
                                           const OutlineItem&) {
    cell.textColor = QColor(Qt::black);
}

// The record flag decides which edit function reads the text here and which one writes it back in
// textDidEndEditing, so it must always be set together with the note. A null note forces it to
// false.
void NoteViewerController::showNote(const FieldPtr& note, bool record) {
    currentNote_ = note;
    currentIsRecord_ = note && record;
    noteText->setString(note ? edit::noteText(*note, currentIsRecord_) : "");
    // Text typed with no note selected would belong to nothing.
    noteText->setReadOnly(!note);
    noteText->setPlaceholderText(note ? QString() : QStringLiteral("No note selected"));
    sourceText->setStringValue(panels::sourceLineText(note.get(), shown_.store()));
}

void NoteViewerController::selectionDidChange(OutlineView&) {
    const FieldPtr item = selectedItem();
    // Kept for syncSelection, which compares rows; currentNote_ would not do, as it can be a
    // record that has no row here.
    currentItem_ = item;
    GCFile* store = shown_.store();
    if (item && isNote(*item) && store) {
        // Only a note record is edited as a note; a label of another record shows nothing.
        if (edit::isNotePointer(*store, *item))
            showNote(edit::noteRecordOf(*store, *item), true);
        else
            showNote(item, false);
    } else {
        showNote(nullptr, false);
    }
    // With no selection a new note goes to the record, with an event selected to that event. A
    // pointer that yields no note record can still be deleted, but its source cannot be changed.
    buttonPlus->setEnabled(!item || item->isEvent());
    buttonMinus->setEnabled(item && isNote(*item));
    sourceButton->setEnabled(item && isNote(*item) && currentNote_);
}

// Does nothing when no note is shown or the document has closed. The local pointer keeps the note
// alive even if a call below changes currentNote_. The outline is reloaded because its cell shows
// the note's value.
void NoteViewerController::textDidEndEditing() {
    GCFile* store = shown_.store();
    const FieldPtr note = currentNote_;
    if (!note || !store) return;
    const edit::Result done = currentIsRecord_
                                  ? edit::setNoteRecordText(*store, *note, noteText->string())
                                  : edit::setNoteText(*store, *note, noteText->string());
    if (!done) return;
    note_outline->reloadData();
    shown_.contentChanged();
}

void NoteViewerController::handleAddNote() {
    const FieldPtr record = shown_.record();
    const FieldPtr item = selectedItem();
    // Repeats the rule of the "+" button, so a call from elsewhere cannot put a note under a note.
    if (!record || (item && !item->isEvent())) return;
    GCFile* store = shown_.store();
    if (!store) return;
    const FieldPtr owner = item ? item : record;
    const FieldPtr note = edit::addNote(*store, owner).made;
    shown_.contentChanged();
    // The new line needs a row before it can be selected: the rebuild lists it, and a note under
    // an event also needs that event expanded.
    rebuild();
    // The new note is selected, ready for its text, wherever it is listed.
    if (owner != record) note_outline->expandItem(owner.get());
    note_outline->setFocus();
    note_outline->selectRow(note_outline->rowForItem(note.get()));
}

void NoteViewerController::handleDeleteNote() {
    const FieldPtr record = shown_.record();
    const int row = note_outline->selectedRow();
    const FieldPtr note = selectedItem();
    if (!record || !note || !isNote(*note)) return;
    // The owner is the line the note sits under in the outline: an event, or another note.
    const FieldPtr owner = panels::parentInOutline(*note_outline, row, record);
    // Removes the highlighted line, not currentNote_, which for a pointer is the record it names.
    if (GCFile* store = shown_.store()) edit::deleteNote(*store, *owner, note);
    note_outline->setFocus();
    // No row stays highlighted: a second press removes nothing until the user picks a note.
    note_outline->deselectAll();
    shown_.contentChanged();
    rebuild();
    // With no row highlighted this runs selectionDidChange, which lets go of the deleted note and
    // empties the text view.
    syncSelection();
}

void NoteViewerController::handleChangeSource() {
    // The source goes where the shown one comes from: a pointer's note record, whose source the
    // line shows (and 7.0 allows no SOUR under an SNOTE pointer).
    const FieldPtr item = selectedItem();
    if (item && isNote(*item) && currentNote_)
        sourceSheet_.begin(panel_.get(), *this, currentNote_);
}

// The return code is not used; what counts is whether chosen() yields a source. The line may be a
// NOTE line or a note record, as begin was given currentNote_, so both are accepted.
void NoteViewerController::changeSourceSheetDidEnd(QWidget&, int) {
    const FieldPtr source = sourceSheet_.chosen();
    const FieldPtr item = sourceSheet_.line();
    GCFile* store = shown_.store();
    if (!source || !item || !(isNote(*item) || edit::isNoteRecord(*item)) || !store) return;
    edit::attachSource(*store, *item, source);
    shown_.contentChanged();
    // Refreshes the source line for the note shown now, which need not be the one the sheet was
    // opened for.
    showNote(currentNote_, currentIsRecord_);
}
