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
    raw_outline->setDataSource(nullptr);
}

// The "RawPanel" layout: the outline of lines above the two buttons.
void RawPanelController::initNib() {
    raw_panel = std::make_unique<FloatingPanel>("GEDCOM");
    raw_panel->resize(460, 420);
    auto* layout = new QVBoxLayout(raw_panel.get());
    raw_outline = new OutlineView();
    raw_outline->addTableColumn(TableColumn("type", "Tag", 150));
    raw_outline->addTableColumn(TableColumn("value", "Value", 260));
    layout->addWidget(raw_outline);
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
}

void RawPanelController::setDataField(const FieldPtr& record) {
    // What is being typed belongs to the record shown until now.
    // A row highlighted for one record is no row of another.
    if (record != shown_.record()) {
        commitEditing();
        raw_outline->deselectAll();
    }
    shown_.take(record);
    raw_panel->setWindowTitle(record ? QString::fromStdString(record->fieldValue())
                                     : QStringLiteral("GEDCOM"));
    raw_outline->reloadData();
}

int RawPanelController::numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) {
    if (item) return fieldOf(item)->numSubfields();
    return shown_.record() ? shown_.record()->numSubfields() : 0;
}

OutlineItem RawPanelController::child(OutlineView&, int index, const OutlineItem& item) {
    const GCField* parent = item ? fieldOf(item).get() : shown_.record().get();
    if (!parent || index < 0 || index >= parent->numSubfields()) return nullptr;
    return parent->subfieldAtIndex(index);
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
    const edit::Result edited = column.identifier() == "type"
                                    ? edit::setLineTag(*store, *line, value)
                                    : edit::setLineValue(*store, *line, value);
    if (edited) shown_.contentChanged();
}

void RawPanelController::handleNewFieldButton() {
    const FieldPtr record = shown_.record();
    GCFile* store = shown_.store();
    if (!record || !store) return;
    const int row = raw_outline->selectedRow();
    const FieldPtr owner = row >= 0 ? fieldOf(raw_outline->itemAtRow(row)) : record;
    const FieldPtr line = edit::addLine(*store, owner).made;
    // The content change reloads the outline; the new line's editor opens after it.
    shown_.contentChanged();
    raw_outline->reloadData();
    if (owner != record) raw_outline->expandItem(owner.get());
    const int newRow = raw_outline->rowForItem(line.get());
    raw_outline->selectRow(newRow);
    raw_outline->scrollRowToVisible(newRow);
    raw_outline->setFocus();
    raw_outline->editColumn(0, newRow);
}

void RawPanelController::handleDeleteFieldButton() {
    const FieldPtr record = shown_.record();
    GCFile* store = shown_.store();
    const int row = raw_outline->selectedRow();
    if (!record || !store || row < 0) return;
    const FieldPtr line = fieldOf(raw_outline->itemAtRow(row));
    // The parent is the row above with a lower level: the outline shows the line where it sits.
    const FieldPtr parent = panels::parentInOutline(*raw_outline, row, record);
    if (!line || !edit::deleteLine(*store, *parent, line)) return;
    // No row stays highlighted: a second press removes nothing until the user picks a line.
    raw_outline->deselectAll();
    raw_outline->reloadData();
    shown_.contentChanged();
}
