#include "MyDocument.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>
#include <chrono>
#include <thread>

#include "Alerts.h"
#include "AppController.h"
#include "ChangeJournal.h"
#include "ChartTab.h"
#include "Dates.h"
#include "DocumentController.h"
#include "DocumentOpen.h"
#include "Edits.h"
#include "FileIO.h"
#include "Gedzip.h"
#include "MyDocumentWindow.h"
#include "OutlineView.h"
#include "PanelHub.h"
#include "PersonFinder.h"
#include "PrefsController.h"
#include "Recovery.h"
#include "TableView.h"
#include "descOutlineController.h"
#include "famTableDataSource.h"
#include "indiTableDataSource.h"
#include "sourceSelectorController.h"
#include "sourceTableDataSource.h"

namespace {

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One undo step: a set of remembered states; putting them back gives the set that goes the
// other way.
class ChangeStep : public QUndoCommand {
public:
    ChangeStep(MyDocument& document, std::shared_ptr<ChangeSet> changes)
        : QUndoCommand(QString::fromStdString(changes->name())),
          document_(document),
          changes_(std::move(changes)) {}
    void undo() override { flip(); }
    void redo() override {
        // Pushing the step calls redo; the change is made already.
        if (std::exchange(pushed_, false)) return;
        flip();
    }

private:
    void flip() {
        changes_ = changes_->revert();
        document_.showRevertedChange();
    }
    MyDocument& document_;
    std::shared_ptr<ChangeSet> changes_;
    bool pushed_ = true;
};

}  // namespace

MyDocument::MyDocument()
    : ged_(std::make_unique<GCFile>(PrefsController::newDocumentsInGedcom7()
                                        ? GCFile::NewFileVersion::Gedcom70
                                        : GCFile::NewFileVersion::Gedcom55)),
      undoStack_(std::make_unique<QUndoStack>()),
      recoveryKeeper_(std::make_unique<recovery::Keeper>(*this)) {
    startHistory();
}

MyDocument::~MyDocument() {
    recoveryKeeper_.reset();  // a clean close: the recovery file goes
    PanelHub::shared().documentClosing(*this);
    detachViews();
    AppController::shared().documentClosed();
}

MyDocument* MyDocument::current() {
    return dynamic_cast<MyDocument*>(
        DocumentController::sharedDocumentController().currentDocument());
}

bool MyDocument::readFromFile(const std::string& path, const std::string&, std::string& error) {
    // Read into a store of its own, so a failed revert leaves the document as it was.
    std::string reason;
    // Reading and the ordering on opening are no steps: the history starts after them.
    std::unique_ptr<GCFile> store = openAsDocument(path, &reason);
    if (!store) {
        error = reason;
        return false;
    }
    takeStore(std::move(store));
    return true;
}

MyDocument* MyDocument::openRecovered(const std::string& text, const recovery::Left& left) {
    auto load = [&](Document& document) {
        auto* self = dynamic_cast<MyDocument*>(&document);
        if (!self) return false;
        std::unique_ptr<GCFile> store = GCFile::emptyStore();
        store->loadText(text);
        if (store->numRecords() == 0) return false;
        store->setEncoding(left.encoding);
        store->setFileStamp(left.stamp);
        // Its media are still where the file it came from holds them: saving a recovered GEDZIP
        // keeps the archive's entries.
        if (!left.path.empty()) store->setMediaOrigin(left.path, gedzip::hasGedzipName(left.path));
        // The text is the document as it was, already in its order: nothing is sorted again.
        self->takeStore(std::move(store));
        // No step leads back to the file's text: undoing never marks the document saved.
        self->undoStack_->resetClean();
        return true;
    };
    return dynamic_cast<MyDocument*>(
        DocumentController::sharedDocumentController().openDocumentWithContents(load, left.path));
}

void MyDocument::changeCountDidChange() {
    if (recoveryKeeper_) recoveryKeeper_->documentChanged();
}

void MyDocument::takeStore(std::unique_ptr<GCFile> store) {
    detachViews();
    // A revert: the records the panels show from the old store are gone with it.
    PanelHub::shared().documentClosing(*this);
    undoStack_->clear();  // its steps name the old store
    ged_ = std::move(store);
    startHistory();
    noteContentChange();
    currentIndi_.reset();
    currentFam_.reset();
}

bool MyDocument::writeToFile(const std::string& path, const std::string&, std::string& error) {
    ged_->setPath(path);
    recordStep();
    // The marks and the date that saving rewrites are no steps (the store pauses its journal).
    if (ged_->saveToFile()) {
        undoStack_->setClean();
        writeEncoding();  // a save that needs UTF-16 changes it
        return true;
    }
    error = ged_->saveError().value_or("The file could not be written.");
    return false;
}

bool MyDocument::isFileWriteProtected(const std::string& path) const {
    return isWriteProtected(path);
}

void MyDocument::detachViews() {
    if (indiTable) {
        indiTable->setDelegate(nullptr);
        indiTable->setDataSource(nullptr);
    }
    if (famTable) {
        famTable->setDelegate(nullptr);
        famTable->setDataSource(nullptr);
    }
    if (sourceTable) {
        sourceTable->setDelegate(nullptr);
        sourceTable->setDataSource(nullptr);
    }
    if (descOutline) {
        descOutline->setDelegate(nullptr);
        descOutline->setDataSource(nullptr);
    }
    if (personFinder) personFinder->contentChanged();
    // They read the store that is being replaced; the set-up makes new ones.
    indiDataSource_.reset();
    famDataSource_.reset();
}

void MyDocument::loadWindow(DocumentWindow& window) {
    detachViews();
    loadMyDocumentWindow(*this, window);
    AppController::shared().buildMenuBar(window);

    QObject::connect(indiSearchField, &QLineEdit::textChanged, indiSearchField,
                     [this] { handleFilterIndividuals(); });
    QObject::connect(famSearchField, &QLineEdit::textChanged, famSearchField,
                     [this] { handleFilterFamilies(); });
    auto wire = [this](QPushButton* button, void (MyDocument::*command)()) {
        QObject::connect(button, &QPushButton::clicked, button,
                         [this, command] { (this->*command)(); });
    };
    wire(addIndiButton, &MyDocument::handleAddIndi);
    wire(deleteIndiButton, &MyDocument::handleDeleteIndi);
    wire(addFamButton, &MyDocument::handleAddFam);
    wire(deleteFamButton, &MyDocument::handleDeleteFam);
    wire(addSourceButton, &MyDocument::handleAddSource);
    wire(deleteSourceButton, &MyDocument::handleDeleteSource);

    QObject::connect(upButton, &QPushButton::clicked, upButton,
                     [this] { descController->handleUpButton(); });
}

void MyDocument::windowControllerDidLoadNib(DocumentWindow&) {
    indiDataSource_ = std::make_unique<indiTableDataSource>(*ged_, this);
    indiTable->setDataSource(indiDataSource_.get());
    indiTable->setDelegate(indiDataSource_.get());
    if (TableColumn* sex = indiTable->tableColumnWithIdentifier("sex"))
        sex->setDataCell(TableColumn::DataCell::Image);
    indiTable->selectRow(0);
    currentIndi_ = indiDataSource_->indiAtIndex(0);
    writeCounters();

    famDataSource_ = std::make_unique<famTableDataSource>(*ged_, this);
    famTable->setDataSource(famDataSource_.get());
    famTable->setDelegate(famDataSource_.get());
    writeCounters();

    sourceDataSource->refreshWithGED(*ged_);

    indiTable->selectRow(0);
    handleSelectIndi();
    indiTable->setFocus();
    writeEncoding();
    reportDoubtfulBytes();
}

void MyDocument::writeEncoding() {
    if (encodingText)
        encodingText->setText(QString::fromStdString("Encoding: " + ged_->encodingName()));
    if (versionText) versionText->setText(QString::fromStdString(ged_->versionName()));
}

void MyDocument::reportDoubtfulBytes() {
    // Shown once the window is up, as a sheet on it.
    auto alertLater = [this](std::string title, std::string message) {
        QPointer<DocumentWindow> shown(window());
        QTimer::singleShot(0, window(), [shown, title, message] {
            if (shown) beginAlertSheet(title, "OK", "", "", shown, nullptr, message);
        });
    };
    const std::string holds = "The document \xe2\x80\x9c" + displayName() + "\xe2\x80\x9d holds ";
    auto bytes = [](size_t count) {
        return std::to_string(count) + (count == 1 ? " byte" : " bytes");
    };
    if (const size_t count = ged_->undefinedBytes())
        alertLater(holds + bytes(count) + " that " + ged_->encodingName() + " does not define.",
                   "They are kept unchanged and written back as they were read.");
    if (const size_t count = ged_->strayUtf8Bytes())
        alertLater(
            holds + bytes(count) + " that " + (count == 1 ? "is" : "are") + " not valid UTF-8.",
            "Each was read as its Windows-1252 character and will be saved as UTF-8.");
}

void MyDocument::writeCounters() {
    if (indiMessageText && indiDataSource_)
        indiMessageText->setText(
            QString::fromStdString(counted(indiDataSource_->numberTotal(), "person", "people")));
    if (famMessageText && famDataSource_)
        famMessageText->setText(
            QString::fromStdString(counted(famDataSource_->numberTotal(), "family", "families")));
}

void MyDocument::startHistory() {
    undoStack_->clear();
    undoStack_->setClean();
    ged_->startHistory().setStepListener([this](std::shared_ptr<ChangeSet> step) {
        undoStack_->push(new ChangeStep(*this, std::move(step)));
    });
}

void MyDocument::recordStep() {
    if (ChangeJournal* journal = ged_->journal()) journal->closeLooseChanges();
}

void MyDocument::handleContentChange(const ContentChange& change) {
    noteContentChange();
    recordStep();
    contentNotifier().post(change);
    if (!indiDataSource_) return;  // no window yet
    refreshViews();
    updateChangeCount(ChangeDone);
}

bool MyDocument::editInProgress() const {
    // A merge waiting for an answer holds its step open; undo waits until it is closed.
    const ChangeJournal* journal = ged_->journal();
    return journal && journal->inScope();
}

void MyDocument::handleUndo() {
    commitEditing();  // a text being typed lands first, as a step of its own
    recordStep();
    if (!undoStack_->canUndo() || editInProgress()) return;
    undoStack_->undo();
    // The stack moves its index after the step has run: the mark is read from it here.
    updateChangeCount(undoStack_->isClean() ? ChangeCleared : ChangeDone);
}

void MyDocument::handleRedo() {
    commitEditing();
    recordStep();
    if (!undoStack_->canRedo() || editInProgress()) return;
    undoStack_->redo();
    updateChangeCount(undoStack_->isClean() ? ChangeCleared : ChangeDone);
}

void MyDocument::showRevertedChange() {
    noteContentChange();
    contentNotifier().post(ContentChange::reloaded());
    // The records shown may have left the store (an addition undone).
    if (indiDataSource_) {
        indiDataSource_->refresh();
        famDataSource_->refresh();
        if (!ged_->holdsRecord(currentIndi_)) currentIndi_ = indiDataSource_->indiAtIndex(0);
        if (!ged_->holdsRecord(currentFam_)) currentFam_ = famDataSource_->famAtIndex(0);
    }
    refreshViews();
}

void MyDocument::refreshViews() {
    if (!indiDataSource_) return;  // no window yet
    const int tab = mainTabView->currentIndex();

    indiDataSource_->refresh();
    famDataSource_->refresh();
    sourceDataSource->refresh();

    indiTable->reloadData();
    famTable->reloadData();
    personFinder->contentChanged();

    // The panels show the front document's records; a change in a window behind it (an edit
    // committed as the user clicked into another window) leaves them alone.
    const bool front = isFront();
    PanelHub& panels = PanelHub::shared();
    if (front) panels.updateWithIndi(*this, currentIndi_);
    if (front) panels.updateWithFam(*this, currentFam_);
    descController->updateWithIndi(currentIndi_);
    sourceSelectorController::sharedSelector().refresh();

    if (front && tab == 0)
        panels.followRecord(*this, currentIndi_);
    else if (front && tab == 1)
        panels.followRecord(*this, currentFam_);
    // On the other tabs a panel may still show a record that has just been deleted or undone.
    panels.documentChanged(*this);

    writeCounters();
}

void MyDocument::handleSelectIndi() {
    const int row = indiTable ? indiTable->selectedRow() : -1;
    if (row < 0) return;
    IndiPtr indi = indiDataSource_->indiAtIndex(row);
    if (!indi) return;
    currentIndi_ = indi;
    descController->updateWithIndi(indi);
    if (chartTab) chartTab->currentIndiChanged();
    // A window behind the front one gives the panels its records when it comes to the front.
    if (!isFront()) return;
    PanelHub::shared().updateWithIndi(*this, indi);
    PanelHub::shared().followRecord(*this, indi);
}

void MyDocument::handleSelectFam() {
    const int row = famTable ? famTable->selectedRow() : -1;
    if (row < 0) return;
    FamPtr fam = famDataSource_->famAtIndex(row);
    if (!fam) return;
    currentFam_ = fam;
    if (!isFront()) return;
    PanelHub::shared().updateWithFam(*this, fam);
    PanelHub::shared().followRecord(*this, fam);
}

void MyDocument::handleSelectTab() {
    if (!mainTabView || !isFront()) return;
    const int tab = mainTabView->currentIndex();
    if (tab == 0 || tab == 1) PanelHub::shared().followRecord(*this, followedRecord());
}

FieldPtr MyDocument::followedRecord() const {
    if (mainTabView && mainTabView->currentIndex() == 1) return currentFam_;
    return currentIndi_;
}

void MyDocument::documentDidBecomeMain() {
    PanelHub::shared().documentBecameFront(*this);
}

void MyDocument::commitEditing() {
    if (indiTable) indiTable->commitEditing();
    if (famTable) famTable->commitEditing();
    if (sourceDataSource) sourceDataSource->commitEditing();
    // The panels' edits go to the documents that own their records.
    PanelHub::shared().commitEditing();
}

void MyDocument::selectIndi(const IndiPtr& indi) {
    if (!indiDataSource_ || !indi) return;
    const int row = indiDataSource_->indexOfIndi(indi);
    if (row < 0) return;
    // The table reports no change when the row is selected already, but the row may show
    // someone other than the current individual (after a delete, say).
    const bool already = indiTable->selectedRow() == row;
    indiTable->selectRow(row);
    indiTable->scrollRowToVisible(row);
    if (already) handleSelectIndi();
}

void MyDocument::selectFam(const FamPtr& fam) {
    if (!famDataSource_ || !fam) return;
    const int row = famDataSource_->indexOfFam(fam);
    if (row < 0) return;
    const bool already = famTable->selectedRow() == row;
    famTable->selectRow(row);
    famTable->scrollRowToVisible(row);
    if (already) handleSelectFam();
}

std::string MyDocument::newLabel(const std::string& kind) const {
    for (;;) {
        std::string label = "@" + kind + "_" + std::to_string(secondsSince1970()) + "@";
        if (!ged_->recordWithLabel(label)) return label;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void MyDocument::handleAddIndi() {
    if (!indiDataSource_) return;
    const IndiPtr record =
        std::dynamic_pointer_cast<INDI>(edit::addIndividual(*ged_, newLabel("INDI")).made);
    if (!record) return;
    indiDataSource_->refresh();
    indiTable->reloadData();
    selectIndi(record);
    handleContentChange(ContentChange::added(record));
}

void MyDocument::handleAddFam() {
    if (!famDataSource_) return;
    const FamPtr record =
        std::dynamic_pointer_cast<FAM>(edit::addFamily(*ged_, newLabel("FAM")).made);
    if (!record) return;
    famDataSource_->refresh();
    famTable->reloadData();
    selectFam(record);
    handleContentChange(ContentChange::added(record));
}

void MyDocument::handleAddSource() {
    if (!sourceDataSource) return;
    const FieldPtr record = edit::addSource(*ged_, newLabel("SOUR")).made;
    if (!record) return;
    sourceDataSource->refresh();
    sourceDataSource->selectSource(record);
    handleContentChange(ContentChange::added(record));
}

void MyDocument::handleDeleteIndi() {
    if (!currentIndi_ || !indiDataSource_) return;
    const IndiPtr gone = currentIndi_;
    edit::deleteRecord(*ged_, gone);
    indiDataSource_->refresh();
    indiTable->reloadData();
    handleContentChange(ContentChange::removed(gone));
}

void MyDocument::handleDeleteFam() {
    if (!currentFam_ || !famDataSource_) return;
    const FamPtr gone = currentFam_;
    edit::deleteRecord(*ged_, gone);
    famDataSource_->refresh();
    famTable->reloadData();
    handleContentChange(ContentChange::removed(gone));
}

void MyDocument::handleDeleteSource() {
    if (!sourceDataSource) return;
    FieldPtr source = sourceDataSource->selectedSource();
    if (!source) return;
    edit::deleteRecord(*ged_, source);
    sourceDataSource->refresh();
    handleContentChange(ContentChange::removed(source));
}

void MyDocument::handleFilterIndividuals() {
    if (!indiDataSource_) return;
    indiDataSource_->filterWithString(indiSearchField->text().toStdString());
    indiTable->reloadData();
    indiMessageText->setText(
        QString::fromStdString(std::to_string(indiDataSource_->numberDisplayed()) + " of " +
                               std::to_string(indiDataSource_->numberTotal()) + " people"));
}

void MyDocument::handleFilterFamilies() {
    if (!famDataSource_) return;
    famDataSource_->filterWithString(famSearchField->text().toStdString());
    famTable->reloadData();
    famMessageText->setText(
        QString::fromStdString(std::to_string(famDataSource_->numberDisplayed()) + " of " +
                               std::to_string(famDataSource_->numberTotal()) + " families"));
}

void MyDocument::focusSearchField() {
    if (!mainTabView) return;
    QLineEdit* field = nullptr;
    switch (mainTabView->currentIndex()) {
        case 0:
            field = indiSearchField;
            break;
        case 1:
            field = famSearchField;
            break;
        case 2:
            field = sourceSearchField;
            break;
        default:
            break;
    }
    if (!field) return;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}
