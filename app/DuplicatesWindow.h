#pragma once
// Tools > Find Duplicate People...: pairs of people who may be one person entered twice, best
// first, with a threshold pop-up, "Not the Same Person" marks that hide a pair for good, and
// "Compare and Merge..." for the selected pair.
//
// One window per document, a tool window of its main window, as the Verify window is. The marks
// are kept in the settings under the file's absolute path; a document never saved keeps them for
// the session, and takes them along when first saved.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DuplicateRun.h"
#include "FileMarks.h"
#include "FloatingPanel.h"
#include "TableView.h"

class MyDocument;
class PopUpButton;
class ProgressIndicator;
class QLabel;
class QPushButton;

class DuplicatesWindow : public FloatingPanel, public TableDataSource, public TableDelegate {
    Q_OBJECT
public:
    // Makes the document's window or brings it forward, searching again when the document
    // changed since its pairs were found (or none were).
    static DuplicatesWindow* showForDocument(MyDocument& document);
    static DuplicatesWindow* forDocument(MyDocument& document);

    // What "Compare and Merge..." calls with the pair's labels, the first to keep: the Merge
    // People window, or another handler (a null one puts the window back).
    using CompareHandler = std::function<void(MyDocument& document, const std::string& keep,
                                              const std::string& other)>;
    static void setCompareHandler(CompareHandler handler);

    ~DuplicatesWindow() override;

    void handleSearch();
    void handleCancel();
    void handleNotSame();
    void handleCompare();

    bool isRunning() const { return run_ && run_->isRunning(); }
    bool isUpToDate() const;
    // The pairs shown, in order.
    std::vector<DuplicatePair> shownPairs() const;

    int numberOfRowsInTableView(TableView& tableView) override;
    ObjectValue objectValueForTableColumn(TableView& tableView, const TableColumn& column,
                                          int row) override;
    bool shouldEditTableColumn(TableView&, const TableColumn&, int) override { return false; }
    void selectionDidChange(TableView& tableView) override;

    TableView* pairsTable = nullptr;
    PopUpButton* thresholdMenu = nullptr;
    QLabel* countText = nullptr;
    ProgressIndicator* progress = nullptr;
    QLabel* progressText = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* notSameButton = nullptr;
    QPushButton* compareButton = nullptr;

private:
    explicit DuplicatesWindow(MyDocument& document);
    void initNib();
    MyDocument* document() const;
    DuplicateThreshold threshold() const;
    void finished(std::vector<DuplicatePair> pairs, bool cancelled);
    void setRunning(bool running);
    static std::string identity(const DuplicatePair& pair);
    void redisplay();
    void writeCount();

    MyDocument* document_;
    std::unique_ptr<DuplicateRun> run_;
    std::vector<DuplicatePair> pairs_;
    std::vector<size_t> displayed_;  // indices into pairs_
    std::uint64_t generation_ = 0;   // of the pairs shown
    bool searched_ = false;
    DuplicateThreshold searchedAt_ = DuplicateThreshold::Medium;
    FileMarks notSame_{"duplicatesNotSame."};
    QString notice_;
};
