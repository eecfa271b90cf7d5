#include "RawPanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Edits.h"

using panels::fieldOf;

RawPanelController& RawPanelController::sharedRawPanel() {
    static auto* shared = new RawPanelController();  // lives to the end
    return *shared;
}

RawPanelController::RawPanelController() {
    initNib();
}

RawPanelController::~RawPanelController() {
    raw_outline->setDelegate(nullptr);
    raw_outline->setDataSource(nullptr);
}

// The "RawPanel" layout: the outline of lines, the line that says why an edit was refused, and
// the two buttons.
void RawPanelController::initNib() {
    raw_panel = std::make_unique<FloatingPanel>("GEDCOM");
    raw_panel->resize(460, 420);
    auto* layout = new QVBoxLayout(raw_panel.get());
    raw_outline = new OutlineView();
    raw_outline->addTableColumn(TableColumn("type", "Tag", 150));
    raw_outline->addTableColumn(TableColumn("value", "Value", 260));
    layout->addWidget(raw_outline);
    refusalText = new QLabel();
    // Room for the line even while it is empty, so the outline does not jump when it speaks.
    refusalText->setMinimumHeight(refusalText->fontMetrics().height());
    layout->addWidget(refusalText);
    auto* buttons = new QHBoxLayout();
    newFieldButton = new QPushButton(QStringLiteral("New Line"));
    deleteFieldButton = new QPushButton(QStringLiteral("Delete Line"));
    buttons->addWidget(newFieldButton);
    buttons->addWidget(deleteFieldButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    QObject::connect(newFieldButton, &QPushButton::clicked, [this] { handleNewFieldButton(); });
    QObject::connect(deleteFieldButton, &QPushButton::clicked,
                     [this] { handleDeleteFieldButton(); });
    raw_outline->setDataSource(this);
    raw_outline->setDelegate(this);
    selectionDidChange(*raw_outline);
}

void RawPanelController::say(const std::string& reason) {
    refusalText->setText(QString::fromStdString(reason));
}

void RawPanelController::setDataField(const FieldPtr& record) {
    // What is being typed belongs to the record shown until now.
    // A row highlighted for one record is no row of another.
    if (record != shown_.record()) {
        commitEditing();
        raw_outline->deselectAll();
        say("");
    }
    // The reload takes an open editor away unstored; a new line still waiting for its tag goes
    // with it.
    newLine_.reset();
    shown_.take(record);
    raw_panel->setWindowTitle(record ? QString::fromStdString(record->fieldValue())
                                     : QStringLiteral("GEDCOM"));
    raw_outline->reloadData();
    selectionDidChange(*raw_outline);
}

// The rows under a line are its subfields, then the new line when it is being added there.
int RawPanelController::numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) {
    const GCField* parent = item ? fieldOf(item).get() : shown_.record().get();
    if (!parent) return 0;
    return parent->numSubfields() + (newLine_ && newLine_->owner.get() == parent ? 1 : 0);
}

OutlineItem RawPanelController::child(OutlineView&, int index, const OutlineItem& item) {
    const GCField* parent = item ? fieldOf(item).get() : shown_.record().get();
    if (!parent || index < 0) return nullptr;
    if (index < parent->numSubfields()) return parent->subfieldAtIndex(index);
    if (newLine_ && newLine_->owner.get() == parent && index == parent->numSubfields())
        return newLine_->row;
    return nullptr;
}

bool RawPanelController::isItemExpandable(OutlineView& view, const OutlineItem& item) {
    return numberOfChildrenOfItem(view, item) > 0;
}

ObjectValue RawPanelController::objectValueForTableColumn(OutlineView&, const TableColumn& column,
                                                          const OutlineItem& item) {
    if (!item) return "";
    const FieldPtr line = fieldOf(item);
    return column.identifier() == "type" ? line->fieldType() : line->fieldValue();
}

void RawPanelController::setObjectValue(OutlineView&, const std::string& value,
                                        const TableColumn& column, const OutlineItem& item) {
    GCFile* store = shown_.store();
    if (!item || !shown_.record() || !store) return;
    const FieldPtr line = fieldOf(item);
    const bool tag = column.identifier() == "type";
    if (newLine_ && line == newLine_->row) {
        // The new line enters the record with its tag or not at all; a refused one is dropped
        // when its editor has closed.
        if (!tag) return;
        const edit::Result added = edit::addLine(*store, newLine_->owner, value);
        say(added.reason);
        if (!added) return;
        newLine_.reset();
        shown_.contentChanged();
        raw_outline->reloadData();
        raw_outline->selectRow(raw_outline->rowForItem(added.made.get()));
        return;
    }
    const edit::Result edited =
        tag ? edit::setLineTag(*store, *line, value) : edit::setLineValue(*store, *line, value);
    say(edited.reason);
    if (edited) shown_.contentChanged();
}

void RawPanelController::selectionDidChange(OutlineView&) {
    newFieldButton->setEnabled(shown_.record() != nullptr);
    deleteFieldButton->setEnabled(raw_outline->selectedRow() >= 0);
}

void RawPanelController::didEndEditing(OutlineView&, const TableColumn&, const OutlineItem& item) {
    // Escape, an empty tag or a refused one: the new line never was.
    if (newLine_ && item == newLine_->row) dropNewLine();
}

void RawPanelController::dropNewLine() {
    newLine_.reset();
    // No row stays highlighted, so Tab does not go on to another line's cell.
    raw_outline->deselectAll();
    raw_outline->reloadData();
}

void RawPanelController::handleNewFieldButton() {
    // A click has ended any open editor already; a press from elsewhere ends it here.
    commitEditing();
    const FieldPtr record = shown_.record();
    GCFile* store = shown_.store();
    if (!record || !store) return;
    const int row = raw_outline->selectedRow();
    const FieldPtr owner = row >= 0 ? fieldOf(raw_outline->itemAtRow(row)) : record;
    if (const edit::Result here = edit::inStore(*store, owner.get()); !here) {
        say(here.reason);
        return;
    }
    // Nothing is added yet: the row waits for its tag.
    newLine_ =
        NewLine{owner, std::make_shared<GCField>(owner->level() + 1, std::string(), std::string())};
    raw_outline->reloadData();
    if (owner != record) raw_outline->expandItem(owner.get());
    const int newRow = raw_outline->rowForItem(newLine_->row.get());
    raw_outline->selectRow(newRow);
    raw_outline->scrollRowToVisible(newRow);
    raw_outline->setFocus();
    if (!raw_outline->editColumn(0, newRow)) dropNewLine();
}

void RawPanelController::handleDeleteFieldButton() {
    const FieldPtr record = shown_.record();
    GCFile* store = shown_.store();
    const int row = raw_outline->selectedRow();
    if (!record || !store || row < 0) return;
    const FieldPtr line = fieldOf(raw_outline->itemAtRow(row));
    // The parent is the row above with a lower level: the outline shows the line where it sits.
    const FieldPtr parent = panels::parentInOutline(*raw_outline, row, record);
    if (!line) return;
    const edit::Result deleted = edit::deleteLine(*store, *parent, line);
    say(deleted.reason);
    if (!deleted) return;
    // No row stays highlighted: a second press removes nothing until the user picks a line.
    raw_outline->deselectAll();
    raw_outline->reloadData();
    shown_.contentChanged();
}
