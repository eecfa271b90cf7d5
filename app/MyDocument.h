#pragma once
// The document: one open GEDCOM file, its record store, its main window with the individuals,
// families and sources lists and the descendants outline, the current individual and family, and
// the content-change call that every editor makes after changing record content.
//
// Lists, panels and export commands see it as a RecordDocument; each list is given this
// document and talks to it alone. The application's commands reach the front document through
// MyDocument::current(); with no document open it is null and they do nothing.

#include <memory>
#include <string>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "RecordDocument.h"

class QUndoStack;

class TableView;
class OutlineView;
class TextView;
class QPushButton;
class QTabWidget;
class QLineEdit;
class QLabel;
class indiTableDataSource;
class famTableDataSource;
class sourceTableDataSource;
class descOutlineController;
class PersonFinder;
class ChartTab;

namespace recovery {
class Keeper;
struct Left;
}  // namespace recovery

class MyDocument : public RecordDocument {
public:
    MyDocument();  // a new document from the built-in template
    ~MyDocument() override;

    // The front document, or null.
    static MyDocument* current();

    bool readFromFile(const std::string& path, const std::string& typeName,
                      std::string& error) override;
    bool writeToFile(const std::string& path, const std::string& typeName,
                     std::string& error) override;
    // Opens a document from a recovery's text, in place of its file's older text; null when the
    // text holds no record.
    static MyDocument* openRecovered(const std::string& text, const recovery::Left& left);
    // Keeps the document's recovery file while it has unsaved changes.
    recovery::Keeper& recoveryKeeper() { return *recoveryKeeper_; }
    std::string windowNibName() const override { return "MyDocument"; }
    void loadWindow(DocumentWindow& window) override;
    void windowControllerDidLoadNib(DocumentWindow& window) override;
    void commitEditing() override;
    void documentDidBecomeMain() override;
    bool isFileWriteProtected(const std::string& path) const override;
    bool fileChangedOnDisk() const override { return ged_->fileChangedOnDisk(); }

    GCFile& ged() override { return *ged_; }
    const IndiPtr& currentIndi() const override { return currentIndi_; }
    const FamPtr& currentFam() const override { return currentFam_; }
    FieldPtr followedRecord() const override;

    void selectIndi(const IndiPtr& indi) override;
    void selectFam(const FamPtr& fam) override;
    using RecordDocument::handleContentChange;
    void handleContentChange(const ContentChange& change) override;
    void handleSelectIndi() override;
    void handleSelectFam() override;
    // Another tab was chosen: the individuals and families tabs give their current record to
    // the panels that follow one, at once.
    void handleSelectTab();
    void handleAddIndi();
    void handleAddFam();
    void handleAddSource();
    void handleDeleteIndi();
    void handleDeleteFam();
    void handleDeleteSource();
    void handleFilterIndividuals();
    void handleFilterFamilies();
    void handleFilterSources() {}

    // Report and export commands, reached through AppController.
    void handleDescendantsGEDCOM();
    void handleAncestorsGEDCOM();
    void handleDescendantReport();
    void handleAncestorsReport();
    void handleAllHTML();
    void handleMergeFile();

    // Edit > Undo and Redo: each content change with something recorded is one step.
    QUndoStack& undoStack() { return *undoStack_; }
    void handleUndo();
    void handleRedo();
    // Puts the records back as a step left them (no new step) and shows them.
    void showRevertedChange();

    // Moves the keyboard focus to the search field of the selected tab (Edit > Find).
    void focusSearchField();
    indiTableDataSource* indiDataSource() const { return indiDataSource_.get(); }
    famTableDataSource* famDataSource() const { return famDataSource_.get(); }

    // Outlets of the main window (null before the window is loaded).
    TableView* indiTable = nullptr;
    TableView* famTable = nullptr;
    QTabWidget* mainTabView = nullptr;
    QLineEdit* indiSearchField = nullptr;
    QLabel* indiMessageText = nullptr;
    QLineEdit* famSearchField = nullptr;
    QLabel* famMessageText = nullptr;
    QLabel* sourceMessageText = nullptr;
    QLabel* encodingText = nullptr;  // the file's character set, in the status bar
    QLabel* versionText = nullptr;   // the header's GEDCOM version, beside it
    QLineEdit* sourceSearchField = nullptr;
    PersonFinder* personFinder = nullptr;  // the find field above the tabs
    ChartTab* chartTab = nullptr;          // the Chart tab, after Descendants
    sourceTableDataSource* sourceDataSource = nullptr;
    descOutlineController* descController = nullptr;
    TableView* sourceTable = nullptr;
    TextView* sourceTextView = nullptr;
    OutlineView* descOutline = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* addIndiButton = nullptr;
    QPushButton* deleteIndiButton = nullptr;
    QPushButton* addFamButton = nullptr;
    QPushButton* deleteFamButton = nullptr;
    QPushButton* addSourceButton = nullptr;
    QPushButton* deleteSourceButton = nullptr;

protected:
    void changeCountDidChange() override;

private:
    // Makes the store the document's content, with a history of its own.
    void takeStore(std::unique_ptr<GCFile> store);
    // A label "@<kind>_<seconds>@" that no record of the store holds; waits for the clock's
    // next second while the current one is taken.
    std::string newLabel(const std::string& kind) const;
    void writeCounters();
    void writeEncoding();
    // Tells the user, on the window, how many bytes of the file its character set leaves undefined
    // and how many bytes of a UTF-8 file are not valid UTF-8.
    void reportDoubtfulBytes();
    // Lets the old window's views go before the lists they ask are replaced or destroyed.
    void detachViews();
    // Shows the current content in the lists, the outline and the panels.
    void refreshViews();
    // Whether an edit's step is still open (a merge waiting for an answer).
    bool editInProgress() const;
    // Hands over, as a step of its own, what changed outside any edit's scope (nothing, unless
    // something changed the store without an edit operation).
    void recordStep();
    // Starts a new history for the store: the stack empties, and each step the store's journal
    // closes is pushed onto it.
    void startHistory();

    std::unique_ptr<GCFile> ged_;
    // After the store in the class, so its steps go first (they name the store's lists).
    std::unique_ptr<QUndoStack> undoStack_;
    IndiPtr currentIndi_;
    FamPtr currentFam_;
    std::unique_ptr<indiTableDataSource> indiDataSource_;
    std::unique_ptr<famTableDataSource> famDataSource_;
    std::unique_ptr<recovery::Keeper> recoveryKeeper_;
};
