/*
 * Shows one person's texts and an outline of spouse families with their children, and moves the
 * document's selection to a relative the user picks. updateWithIndi stores the person, fills the
 * texts and reloads the outline, whose callbacks then read families and children from the
 * document's store. Records pass through the outline as untyped shared pointers and are cast back
 * when they return. The one edit made here is attaching a source, with sheet_ holding the person
 * it was begun for.
 */
#include "indiDetailPanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "FAM.h"
#include "PanelHub.h"
#include "RecordDocument.h"
#include "sourceLine.h"

namespace {

// The record goes in as a GCField pointer, and recordOf must cast back to that same type because
// the untyped item keeps no record of it. Whether it is a family or a person is found afterwards
// with a dynamic cast.
OutlineItem itemOf(const FieldPtr& record) {
    return std::static_pointer_cast<void>(record);
}
// Valid only for items made by itemOf; a null item gives a null record.
FieldPtr recordOf(const OutlineItem& item) {
    return std::static_pointer_cast<GCField>(item);
}

// A missing date is treated as empty text.
std::string dateText(const std::optional<std::string>& text) {
    return dateAsWritten(text.value_or(""));
}

// Return on the outline jumps as a double click does.
class ReturnKey : public QObject {
public:
    explicit ReturnKey(std::function<void()> action) : action_(std::move(action)) {}

protected:
    // Returning true consumes the key, so the outline does not handle it as well; other events
    // pass through. Qt reports the main key as Return and the keypad's as Enter, so both are
    // tested.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        action_();
        return true;
    }

private:
    std::function<void()> action_;
};

}  // namespace

indiDetailPanelController& indiDetailPanelController::sharedIndiDetailPanel() {
    static auto* shared = new indiDetailPanelController();  // never destroyed, like its window
    return *shared;
}

indiDetailPanelController::indiDetailPanelController() {
    initNib();
}

// The sheet is cancelled while the panel still exists, and the outline is detached so that it
// cannot call back during the deletion.
indiDetailPanelController::~indiDetailPanelController() {
    sheet_.cancel();
    if (panel_) {
        spouseTable->setDataSource(nullptr);
        spouseTable->setDelegate(nullptr);
        delete panel_;
    }
}

// The "indiDetailPanel" layout: the person's texts in a form, each parent with a jump button,
// the source line with its button, then the spouse families with their children.
void indiDetailPanelController::initNib() {
    panel_ = new FloatingPanel("Individual");
    panel_->resize(420, 440);
    auto* layout = new QVBoxLayout(panel_);
    auto* form = new QFormLayout();
    auto field = [] {
        auto* text = new TextField();
        text->setReadOnly(true);
        text->setMinimumWidth(220);
        return text;
    };
    // A text with a button after it.
    auto withButton = [](QWidget* text, QPushButton* button) {
        auto* row = new QHBoxLayout();
        row->addWidget(text, 1);
        row->addWidget(button);
        return row;
    };
    nameText = field();
    birthDateText = field();
    deathDateText = field();
    fatherText = field();
    motherText = field();
    sourceText = field();
    fatherButton = new QPushButton(QStringLiteral("&Go"));
    motherButton = new QPushButton(QStringLiteral("G&o"));
    changeSourceButton = new QPushButton(QStringLiteral("&Source…"));
    form->addRow(QStringLiteral("Name:"), nameText);
    form->addRow(QStringLiteral("Born:"), birthDateText);
    form->addRow(QStringLiteral("Died:"), deathDateText);
    form->addRow(QStringLiteral("Father:"), withButton(fatherText, fatherButton));
    form->addRow(QStringLiteral("Mother:"), withButton(motherText, motherButton));
    form->addRow(QStringLiteral("Source:"), withButton(sourceText, changeSourceButton));
    layout->addLayout(form);

    spouseTable = new OutlineView();
    spouseTable->addTableColumn({"name", "Spouses and children", 300}).setEditable(false);
    spouseTable->header()->setStretchLastSection(true);
    layout->addWidget(spouseTable, 1);
    auto* bottom = new QHBoxLayout();
    spouseButton = new QPushButton(QStringLiteral("Go to &Selected"));
    bottom->addStretch();
    bottom->addWidget(spouseButton);
    layout->addLayout(bottom);

    auto wire = [this](QPushButton* b, void (indiDetailPanelController::*action)()) {
        QObject::connect(b, &QPushButton::clicked, panel_, [this, action] { (this->*action)(); });
    };
    wire(fatherButton, &indiDetailPanelController::handleSelectFather);
    wire(motherButton, &indiDetailPanelController::handleSelectMother);
    wire(spouseButton, &indiDetailPanelController::handleSelectSpouse);
    wire(changeSourceButton, &indiDetailPanelController::handleChangeSource);
    // The filter is made a child of the outline, so Qt deletes it together with the widget it
    // watches.
    auto* keys = new ReturnKey([this] { handleSelectSpouse(); });
    keys->setParent(spouseTable);
    spouseTable->installEventFilter(keys);
    spouseTable->setDataSource(this);
    spouseTable->setDelegate(this);
}

void indiDetailPanelController::setVisible(bool visible) {
    if (visible)
        panel_->makeKeyAndOrderFront();
    else
        panel_->orderOut();
}

// Prefers the document recorded by the hub and falls back to the owner of the current person, so
// it can be null.
RecordDocument* indiDetailPanelController::shownFrom() const {
    if (auto* from =
            const_cast<RecordDocument*>(PanelHub::shared().shownFrom(PanelKind::IndiDetail)))
        return from;
    return RecordDocument::owning(currentIndi_);
}

const GCFile* indiDetailPanelController::store() const {
    RecordDocument* document = shownFrom();
    return document ? &document->ged() : nullptr;
}

// The person is stored first because shownFrom and the outline's callbacks read currentIndi_.
// Without a store the name and dates still appear, as they come from the record itself, while the
// parents stay blank.
void indiDetailPanelController::updateWithIndi(const IndiPtr& indi) {
    currentIndi_ = indi;
    // A source sheet begun for another person or document would attach to the wrong record.
    sheet_.follow(shownFrom(), indi);
    const GCFile* g = indi ? store() : nullptr;
    const IndiPtr father = g ? indi->father(*g) : nullptr;
    const IndiPtr mother = g ? indi->mother(*g) : nullptr;
    nameText->setStringValue(indi ? indi->fullName() : "");
    birthDateText->setStringValue(indi ? dateText(indi->birthDateText()) : "");
    deathDateText->setStringValue(indi ? dateText(indi->deathDateText()) : "");
    fatherText->setStringValue(father ? father->fullName() : "");
    motherText->setStringValue(mother ? mother->fullName() : "");
    sourceText->setStringValue(indi && g ? panels::sourceLineText(*indi, *g) : "No source");
    changeSourceButton->setEnabled(indi != nullptr);
    spouseTable->reloadData();
    spouseTable->expandAll();  // a family's children are what the outline is for
}

// For a person whose sex is "M" this is the family's wife, for any other value its husband. It is
// null when there is no store or no person shown.
IndiPtr indiDetailPanelController::otherSpouse(const FAM& family) const {
    const GCFile* g = store();
    if (!g || !currentIndi_) return nullptr;
    return currentIndi_->sex() == "M" ? family.wife(*g) : family.husband(*g);
}

// A null person or a missing document is ignored, so callers need not check that a relative
// exists.
void indiDetailPanelController::jumpTo(const IndiPtr& person) {
    RecordDocument* document = shownFrom();
    if (document && person) document->selectIndi(person);
}

void indiDetailPanelController::handleSelectFather() {
    if (const GCFile* g = store(); g && currentIndi_) jumpTo(currentIndi_->father(*g));
}

void indiDetailPanelController::handleSelectMother() {
    if (const GCFile* g = store(); g && currentIndi_) jumpTo(currentIndi_->mother(*g));
}

// The button, the Return key and a double click all end here. A family's row leads to the other
// spouse and a child's row to that child; a family without the other spouse leads nowhere.
void indiDetailPanelController::handleSelectSpouse() {
    const FieldPtr record = recordOf(spouseTable->itemAtRow(spouseTable->selectedRow()));
    if (!record) return;
    if (auto family = std::dynamic_pointer_cast<FAM>(record))
        jumpTo(otherSpouse(*family));
    else
        jumpTo(std::dynamic_pointer_cast<INDI>(record));
}

// The target is recorded only after the selector has opened, so a refused sheet leaves sheet_ free
// for another attempt.
void indiDetailPanelController::handleChangeSource() {
    if (!currentIndi_ || sheet_.isOpen()) return;
    sourceSelectorController& chooser = sourceSelectorController::sharedSelector();
    if (!chooser.beginSheet(panel_, *this)) return;
    sheet_.open(shownFrom(), currentIndi_, nullptr, [&chooser] { chooser.handleCancel(); });
}

// The person is read before end(), and the source is attached only if end() confirms the target.
void indiDetailPanelController::changeSourceSheetDidEnd(QWidget&, int returnCode) {
    const FieldPtr indi = sheet_.record();
    if (sheet_.end()) panels::attachChosenSource(indi, returnCode);
}

// A null item stands for the root. For a person with two families, the first with three children,
// the answers are 2 for the root, 3 for that family and 0 for each child, so the outline stops at
// two levels.
int indiDetailPanelController::numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) {
    const GCFile* g = store();
    if (!g || !currentIndi_) return 0;
    if (!item) return static_cast<int>(currentIndi_->spouseFamilies(*g).size());
    auto family = std::dynamic_pointer_cast<FAM>(recordOf(item));
    return family ? static_cast<int>(family->children(*g).size()) : 0;
}

// Must read the same lists as numberOfChildrenOfItem, since the outline asks for indexes below the
// count given there. An index outside the list gives null.
OutlineItem indiDetailPanelController::child(OutlineView&, int index, const OutlineItem& item) {
    const GCFile* g = store();
    if (!g || !currentIndi_ || index < 0) return nullptr;
    // Generic so that it serves both the list of families and the list of children; the stated
    // return type turns either element into a FieldPtr.
    const auto at = [index](const auto& list) -> FieldPtr {
        return index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                     : nullptr;
    };
    if (!item) return itemOf(at(currentIndi_->spouseFamilies(*g)));
    auto family = std::dynamic_pointer_cast<FAM>(recordOf(item));
    return family ? itemOf(at(family->children(*g))) : nullptr;
}

// A family without children gets no expander, and a person's row is never expandable.
bool indiDetailPanelController::isItemExpandable(OutlineView& view, const OutlineItem& item) {
    return std::dynamic_pointer_cast<FAM>(recordOf(item)) && numberOfChildrenOfItem(view, item) > 0;
}

// A family's row carries the other spouse's name. When there is none the text is empty, but the
// row stays, so its children can still be reached.
ObjectValue indiDetailPanelController::objectValueForTableColumn(OutlineView&, const TableColumn&,
                                                                 const OutlineItem& item) {
    const FieldPtr record = recordOf(item);
    IndiPtr person;
    if (auto family = std::dynamic_pointer_cast<FAM>(record))
        person = otherSpouse(*family);
    else
        person = std::dynamic_pointer_cast<INDI>(record);
    return person ? person->fullName() : std::string();
}

// The row only serves to drop a double click outside the rows; the jump itself goes by the
// outline's selected row.
void indiDetailPanelController::doubleAction(OutlineView&, int row) {
    if (row >= 0) handleSelectSpouse();
}
