/*
 * Shows one family and turns the panel's buttons into jumps and edits in the document that gave
 * it. Each update stores the family, lets an open sheet follow it, redraws the texts and the
 * children table, and then requests new chooser lists. A chooser edit runs in two halves:
 * beginChooser opens the sheet and records its target in sheet_, and the OK handler reads the
 * highlighted person, ends the sheet and writes only if the target still applies. Relatives are
 * read from the store at each use, so a table row is a position in the family's current list of
 * children.
 */
#include "famDetailPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>

#include "Alerts.h"
#include "Application.h"
#include "Edits.h"
#include "PanelHub.h"
#include "RecordDocument.h"
#include "sourceLine.h"

famDetailPanelController& famDetailPanelController::sharedFamDetailPanel() {
    static auto* shared = new famDetailPanelController();  // never destroyed, like its window
    return *shared;
}

// The rebuild callbacks use the three data sources and the progress bar. The sources are declared
// before rebuild_, so they exist before it and outlive it; the bar is null until initNib has run,
// so no callback may come earlier.
famDetailPanelController::famDetailPanelController()
    : husbandDataSource_(std::make_unique<husbandSelectionDataSource>(*this)),
      wifeDataSource_(std::make_unique<wifeSelectionDataSource>(*this)),
      childDataSource_(std::make_unique<childSelectionDataSource>(*this)),
      rebuild_(
          [this](const ChooserRebuild::People& people, const ChooserRebuild::Lists& lists) {
              childDataSource_->install(people, lists);
              husbandDataSource_->install(people, lists);
              wifeDataSource_->install(people, lists);
          },
          [this](bool busy) { setSpinning(busy); }) {
    initNib();
}

// The sheet is cancelled while the panel and the choosers still exist, because the cancel action
// works on them. The table is then detached so that it cannot call back into this object while the
// panel is being deleted. If the panel is already gone, its table went with it, so both steps sit
// under the same test.
famDetailPanelController::~famDetailPanelController() {
    currentFam_.reset();
    sheet_.cancel();
    if (panel_) {
        childrenTable->setDataSource(nullptr);
        childrenTable->setDelegate(nullptr);
        delete panel_;
    }
}

// The "famDetailPanel" layout: the spouses with their jump and change buttons, the marriage
// date, the source line, the children with add and remove, and the chooser lists' progress.
void famDetailPanelController::initNib() {
    panel_ = new FloatingPanel("Family");
    panel_->resize(440, 420);
    auto* grid = new QGridLayout(panel_);
    auto field = [] {
        auto* text = new TextField();
        text->setReadOnly(true);
        text->setMinimumWidth(220);
        return text;
    };
    auto button = [](const char* title) { return new QPushButton(QString::fromUtf8(title)); };
    auto label = [](const char* title, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(title));
        l->setBuddy(buddy);
        return l;
    };

    husbandText = field();
    husbandButton = button("&Go");
    changeHusbandButton = button("C&hange…");
    grid->addWidget(label("Husband:", husbandText), 0, 0);
    grid->addWidget(husbandText, 0, 1);
    grid->addWidget(husbandButton, 0, 2);
    grid->addWidget(changeHusbandButton, 0, 3);

    wifeText = field();
    wifeButton = button("G&o");
    changeWifeButton = button("Chan&ge…");
    grid->addWidget(label("Wife:", wifeText), 1, 0);
    grid->addWidget(wifeText, 1, 1);
    grid->addWidget(wifeButton, 1, 2);
    grid->addWidget(changeWifeButton, 1, 3);

    marriageDateText = field();
    grid->addWidget(label("Married:", marriageDateText), 2, 0);
    grid->addWidget(marriageDateText, 2, 1);

    sourceText = field();
    changeSourceButton = button("&Source…");
    grid->addWidget(label("Source:", sourceText), 3, 0);
    grid->addWidget(sourceText, 3, 1);
    grid->addWidget(changeSourceButton, 3, 2, 1, 2);

    childrenTable = new TableView();
    childrenTable->addTableColumn({"name", "Children", 300}).setEditable(false);
    childrenTable->horizontalHeader()->setStretchLastSection(true);
    grid->addWidget(childrenTable, 4, 0, 1, 4);
    // Spare height goes to the children table's row and spare width to the column of texts.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout();
    addChildButton = button("&Add Child…");
    deleteChildButton = button("&Remove Child");
    progIndicator = new QProgressBar();
    progIndicator->setRange(0, 0);  // spins without a measure
    progIndicator->setTextVisible(false);
    progIndicator->setMaximumWidth(90);
    progIndicator->setToolTip(QStringLiteral("Building the lists of people to choose from"));
    // A hidden widget normally gives up its place in a layout. Keeping the place stops the bottom
    // row from being arranged anew whenever a rebuild starts or ends.
    QSizePolicy keepPlace = progIndicator->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    progIndicator->setSizePolicy(keepPlace);
    progIndicator->hide();
    bottom->addWidget(addChildButton);
    bottom->addWidget(deleteChildButton);
    bottom->addStretch();
    bottom->addWidget(progIndicator);
    grid->addLayout(bottom, 5, 0, 1, 4);

    // The panel is the context of each connection, so the connections end with it and no click can
    // reach a destroyed controller.
    auto wire = [this](QPushButton* b, void (famDetailPanelController::*action)()) {
        QObject::connect(b, &QPushButton::clicked, panel_, [this, action] { (this->*action)(); });
    };
    wire(husbandButton, &famDetailPanelController::handleSelectHusband);
    wire(wifeButton, &famDetailPanelController::handleSelectWife);
    wire(changeHusbandButton, &famDetailPanelController::handleChangeHusband);
    wire(changeWifeButton, &famDetailPanelController::handleChangeWife);
    wire(changeSourceButton, &famDetailPanelController::handleChangeSource);
    wire(addChildButton, &famDetailPanelController::handleAddChild);
    wire(deleteChildButton, &famDetailPanelController::handleDeleteChild);
    // The table is attached last because a selection callback sets the buttons, which must all
    // exist by then.
    childrenTable->setDataSource(this);
    childrenTable->setDelegate(this);
}

void famDetailPanelController::setVisible(bool visible) {
    if (visible)
        panel_->makeKeyAndOrderFront();
    else
        panel_->orderOut();
}

// The document recorded by the hub comes first; failing that, the one that owns the current
// family. The result is null when neither is found, and callers must test for it. The cast drops
// const because callers select records through the pointer.
RecordDocument* famDetailPanelController::shownFrom() const {
    if (auto* from =
            const_cast<RecordDocument*>(PanelHub::shared().shownFrom(PanelKind::FamDetail)))
        return from;
    return RecordDocument::owning(currentFam_);
}

const GCFile* famDetailPanelController::store() const {
    RecordDocument* document = shownFrom();
    return document ? &document->ged() : nullptr;
}

void famDetailPanelController::updateWithFam(const FamPtr& fam) {
    // Compared before currentFam_ is overwritten. The new family must be stored before shownFrom
    // is called, since its fallback looks up the owner of currentFam_.
    const bool sameFamily = fam == currentFam_;
    currentFam_ = fam;
    // A sheet begun for another family or document would write to the wrong record.
    sheet_.follow(shownFrom(), fam);
    const GCFile* g = fam ? store() : nullptr;
    const IndiPtr husband = g ? fam->husband(*g) : nullptr;
    const IndiPtr wife = g ? fam->wife(*g) : nullptr;
    husbandText->setStringValue(husband ? husband->fullName() : "");
    wifeText->setStringValue(wife ? wife->fullName() : "");
    marriageDateText->setStringValue(fam ? dateAsWritten(fam->marriageDateText().value_or(""))
                                         : "");
    sourceText->setStringValue(fam && g ? panels::sourceLineText(*fam, *g) : "No source");
    // Without this, row 2 of the previous family would mark an unrelated child, and Remove Child
    // acts on the marked row. An update of the same family leaves the choice to
    // rowToSelectAfterReload.
    if (!sameFamily) childrenTable->deselectAll();
    childrenTable->reloadData();
    showEnabledButtons();
    // The texts go on screen before the lists are asked for.
    if (panel_->isVisible()) panel_->repaint();

    // Candidates come from the front document, which need not be the one that gave the family.
    // This is why the OK handlers check holdsRecord before linking anyone.
    RecordDocument* front = RecordDocument::front();
    rebuild_.request(front, front ? &front->ged() : nullptr,
                     front ? front->contentGeneration() : 0);
}

void famDetailPanelController::setSpinning(bool spinning) {
    progIndicator->setVisible(spinning);
}

// Accepts null, so callers can pass on a husband or wife the family may not have; nothing happens
// then.
void famDetailPanelController::jumpTo(const IndiPtr& person) {
    RecordDocument* document = shownFrom();
    if (document && person) document->selectIndi(person);
}

void famDetailPanelController::handleSelectHusband() {
    if (const GCFile* g = store(); g && currentFam_) jumpTo(currentFam_->husband(*g));
}

void famDetailPanelController::handleSelectWife() {
    if (const GCFile* g = store(); g && currentFam_) jumpTo(currentFam_->wife(*g));
}

// Rows map straight to the list of children: with three children, row 2 jumps to the third, while
// row 3 or -1 does nothing.
void famDetailPanelController::handleSelectChild() {
    const GCFile* g = store();
    const int row = childrenTable->selectedRow();
    if (!g || !currentFam_ || row < 0) return;
    const std::vector<IndiPtr> children = currentFam_->children(*g);
    if (row < static_cast<int>(children.size())) jumpTo(children[static_cast<std::size_t>(row)]);
}

// The target is recorded only once the sheet has really opened, so a refused sheet does not leave
// sheet_ open and block the next attempt.
void famDetailPanelController::beginChooser(SelectionDataSource& chooser) {
    if (!currentFam_ || sheet_.isOpen()) return;
    if (!Application::sharedApplication().beginSheet(chooser.sheet(), panel_, nullptr)) return;
    sheet_.open(shownFrom(), currentFam_, nullptr, [this, &chooser] { closeChooser(chooser); });
    // The old filter text is selected so that typing replaces it.
    chooser.filterField()->selectAll();
    chooser.filterField()->setFocus();
}

// The record is read while the target is still open. The sheet is closed whether or not the answer
// applies, and null tells the caller to write nothing.
FamPtr famDetailPanelController::endChooser(SelectionDataSource& chooser) {
    const FamPtr fam = std::dynamic_pointer_cast<FAM>(sheet_.record());
    const bool applies = sheet_.end() != nullptr;
    closeChooser(chooser);
    return applies ? fam : nullptr;
}

// Leaves sheet_ alone, because it runs both after sheet_.end() and as the cancel action that
// sheet_ itself holds.
void famDetailPanelController::closeChooser(SelectionDataSource& chooser) {
    Application::sharedApplication().endSheet(chooser.sheet());
    Application::orderOut(chooser.sheet());
}

void famDetailPanelController::handleChangeHusband() {
    beginChooser(*husbandDataSource_);
}
void famDetailPanelController::handleChangeWife() {
    beginChooser(*wifeDataSource_);
}
void famDetailPanelController::handleAddChild() {
    beginChooser(*childDataSource_);
}
// Cancelling ends the sheet just as OK does, but drops the returned family, so nothing is written.
void famDetailPanelController::handleHusbCancel() {
    endChooser(*husbandDataSource_);
}
void famDetailPanelController::handleWifeCancel() {
    endChooser(*wifeDataSource_);
}
void famDetailPanelController::handleChildCancel() {
    endChooser(*childDataSource_);
}
void famDetailPanelController::handleHusbOK() {
    replaceSpouse(*husbandDataSource_, edit::Spouse::Husband);
}
void famDetailPanelController::handleWifeOK() {
    replaceSpouse(*wifeDataSource_, edit::Spouse::Wife);
}

// The person is read before the sheet closes. The tests run in order, so setSpouse is reached only
// with an editable document that holds the person, and the change is announced only if setSpouse
// reports success.
void famDetailPanelController::replaceSpouse(SelectionDataSource& chooser, edit::Spouse role) {
    const IndiPtr person = chooser.selectedIndi();
    const FamPtr fam = endChooser(chooser);
    RecordDocument* document = fam ? panels::editableDocument(fam) : nullptr;
    if (document && document->ged().holdsRecord(person) &&
        edit::setSpouse(document->ged(), *fam, role, person))
        document->handleContentChange(ContentChange::changed(fam));
}

// Unlike a spouse change, a refused child is reported to the user with the reason from addChild.
// An answer that no longer applies ends silently.
void famDetailPanelController::handleChildOK() {
    const IndiPtr child = childDataSource_->selectedIndi();
    const FamPtr fam = endChooser(*childDataSource_);
    RecordDocument* document = fam ? panels::editableDocument(fam) : nullptr;
    if (document && document->ged().holdsRecord(child)) {
        const edit::Result added = edit::addChild(document->ged(), *fam, child);
        if (added)
            document->handleContentChange(ContentChange::changed(fam));
        else
            runAlertPanel("Error", added.reason, "OK");
    }
}

// Works without a sheet, directly on the family shown. The row is checked against the list as it
// is now, and the local pointer keeps naming the same family even if currentFam_ changes before
// the announcement.
void famDetailPanelController::handleDeleteChild() {
    const FamPtr fam = currentFam_;
    RecordDocument* document = fam ? panels::editableDocument(fam) : nullptr;
    const int row = childrenTable->selectedRow();
    if (!document || row < 0) return;
    const std::vector<IndiPtr> children = fam->children(document->ged());
    if (row >= static_cast<int>(children.size())) return;
    edit::removeChild(document->ged(), *fam, children[static_cast<std::size_t>(row)]);
    // No row stays highlighted: a second press removes nobody until the user picks a child.
    childrenTable->deselectAll();
    // Announced after the deselection, so a reload that follows has no old row to restore.
    document->handleContentChange(ContentChange::changed(fam));
}

// The source selector is shared, so sheet_ is what ties its answer to this family. If the target
// is dropped, the stored action cancels the selector too.
void famDetailPanelController::handleChangeSource() {
    if (!currentFam_ || sheet_.isOpen()) return;
    sourceSelectorController& chooser = sourceSelectorController::sharedSelector();
    if (!chooser.beginSheet(panel_, *this)) return;
    sheet_.open(shownFrom(), currentFam_, nullptr, [&chooser] { chooser.handleCancel(); });
}

// The record is taken before end(), and the chosen source is attached only if end() confirms the
// target.
void famDetailPanelController::changeSourceSheetDidEnd(QWidget&, int returnCode) {
    const FieldPtr fam = sheet_.record();
    if (sheet_.end()) panels::attachChosenSource(fam, returnCode);
}

int famDetailPanelController::numberOfRowsInTableView(TableView&) {
    const GCFile* g = store();
    return g && currentFam_ ? static_cast<int>(currentFam_->children(*g).size()) : 0;
}

// The list is read again for each cell, so a row beyond its end gives an empty text instead of an
// invalid access.
ObjectValue famDetailPanelController::objectValueForTableColumn(TableView&, const TableColumn&,
                                                                int row) {
    const GCFile* g = store();
    if (!g || !currentFam_ || row < 0) return std::string();
    const std::vector<IndiPtr> children = currentFam_->children(*g);
    return row < static_cast<int>(children.size())
               ? children[static_cast<std::size_t>(row)]->fullName()
               : std::string();
}

// Picking a child jumps to that person at once, without a button. With no row selected, the jump
// does nothing and Remove Child is turned off.
void famDetailPanelController::selectionDidChange(TableView&) {
    showEnabledButtons();
    handleSelectChild();
}

// The two jump buttons are not switched here; without a spouse to go to, pressing them has no
// effect.
void famDetailPanelController::showEnabledButtons() {
    const bool family = currentFam_ != nullptr;
    for (QPushButton* button :
         {changeHusbandButton, changeWifeButton, addChildButton, changeSourceButton})
        button->setEnabled(family);
    deleteChildButton->setEnabled(family && childrenTable->selectedRow() >= 0);
}

// With row 2 selected and only two rows left, 2 < 2 fails and the result is -1. Choosing no row,
// rather than the last one, keeps Remove Child from acting on a child the user did not pick.
int famDetailPanelController::rowToSelectAfterReload(TableView& tableView, int previousRow) {
    return previousRow < tableView.numberOfRows() ? previousRow : -1;
}
