#include "RawPanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

using panels::fieldOf;

namespace {
constexpr std::array<std::string_view, 5> kLinkTags = {"HUSB", "WIFE", "CHIL", "FAMC", "FAMS"};

bool isLinkTag(std::string_view tag) {
    for (std::string_view link : kLinkTags)
        if (tag == link) return true;
    return false;
}

bool hasLineBreak(const QString& text) {
    for (QChar c : text)
        if (c == '\n' || c == '\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}
}  // namespace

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
    if (record != shown_.record()) commitEditing();
    shown_.take(record);
    raw_panel->setWindowTitle(record ? QString::fromStdString(record->fieldValue())
                                     : QStringLiteral("GEDCOM"));
    raw_outline->reloadData();
}

bool RawPanelController::isLinkLine(const GCField& line) {
    return isLinkTag(line.fieldType());
}

bool RawPanelController::acceptsEdit(const GCField& line, bool typeColumn,
                                     const std::string& value) {
    if (isLinkLine(line) || isLinkTag(value)) return false;
    const QString text = QString::fromStdString(value);
    if (hasLineBreak(text)) return false;
    if (!typeColumn) return true;
    // A tag is one token of the line: never empty, never holding a blank.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c.isSpace()) return false;
    return true;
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
    if (!item || !shown_.record()) return;
    const FieldPtr line = fieldOf(item);
    const bool typeColumn = column.identifier() == "type";
    if (!acceptsEdit(*line, typeColumn, value)) return;
    if (typeColumn)
        line->setFieldType(value);
    else
        line->setFieldValue(value);
    shown_.contentChanged();
}

void RawPanelController::handleNewFieldButton() {
    const FieldPtr record = shown_.record();
    if (!record) return;
    const int row = raw_outline->selectedRow();
    const FieldPtr owner = row >= 0 ? fieldOf(raw_outline->itemAtRow(row)) : record;
    const FieldPtr line = owner->addSubfield(std::string(), std::string());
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
    const int row = raw_outline->selectedRow();
    if (!record || row < 0) return;
    const FieldPtr line = fieldOf(raw_outline->itemAtRow(row));
    if (!line || isLinkLine(*line)) return;
    // The parent is the row above with a lower level: the outline shows the line where it sits.
    const FieldPtr parent = panels::parentInOutline(*raw_outline, row, record);
    parent->removeSubfield(line);
    raw_outline->reloadData();
    shown_.contentChanged();
}
