#pragma once
// Tools > Verify...: a document's findings in a table, with a rule filter, marks that hide a
// finding for good, and a double click that shows the record in the main window.
//
// One window per document, a tool window of its main window: its findings, its ignore marks and
// the snapshot they were made from are that document's, so it stays above that window and
// closes with it. It does not take the front document's place.
//
// Ignore marks are kept in the settings under the file's absolute path; a document never saved
// keeps them for the session, and takes them along when first saved.

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "FileMarks.h"
#include "FloatingPanel.h"
#include "ListSupport.h"
#include "TableView.h"
#include "VerifyRun.h"

class MyDocument;
class PopUpButton;
class ProgressIndicator;
class QCheckBox;
class QLabel;
class QPushButton;

class VerifyWindow : public FloatingPanel, public TableDataSource, public TableDelegate {
    Q_OBJECT
public:
    // Tools > Verify...: makes the document's window or brings it forward, verifying again when
    // the document changed since its findings were made (or none were).
    static VerifyWindow* showForDocument(MyDocument& document);
    // The document's window, or null when it has none yet.
    static VerifyWindow* forDocument(MyDocument& document);

    ~VerifyWindow() override;

    // Verifies the document as it stands now, with the thresholds of the preferences.
    void handleRerun();
    void handleCancel();
    // Marks the selected finding ignored, or takes the mark off when it has one.
    void handleIgnore();
    void handleShowIgnored();
    void handleFilter();
    // Selects the row's first record in the main window, on the individuals or families tab.
    void revealRow(int row);

    bool isRunning() const { return run_ && run_->isRunning(); }
    // Whether the findings shown were made from the document as it stands.
    bool isUpToDate() const;
    const std::vector<VerifyRow>& findings() const { return rows_; }

    int numberOfRowsInTableView(TableView& tableView) override;
    ObjectValue objectValueForTableColumn(TableView& tableView, const TableColumn& column,
                                          int row) override;
    bool shouldEditTableColumn(TableView&, const TableColumn&, int) override { return false; }
    void didClickTableColumn(TableView& tableView, const TableColumn& column) override;
    void selectionDidChange(TableView& tableView) override;
    void willDisplayCell(TableView& tableView, Cell& cell, const TableColumn& column,
                         int row) override;
    void doubleAction(TableView& tableView, int row) override;
    int rowToSelectAfterReload(TableView& tableView, int previousRow) override;

    TableView* findingsTable = nullptr;
    PopUpButton* ruleMenu = nullptr;
    QCheckBox* showIgnoredSwitch = nullptr;
    QLabel* countText = nullptr;
    ProgressIndicator* progress = nullptr;
    QLabel* progressText = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* ignoreButton = nullptr;
    QPushButton* rerunButton = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    explicit VerifyWindow(MyDocument& document);
    void initNib();
    MyDocument* document() const;
    void finished(std::vector<VerifyRow> rows, bool cancelled);
    void setRunning(bool running);
    bool isIgnored(const VerifyRow& row) const;
    // The rows shown: through the filter and the ignore marks, in the header's order.
    void redisplay();
    void fillRuleMenu();
    void writeCount();

    MyDocument* document_;
    std::unique_ptr<VerifyRun> run_;
    std::vector<VerifyRow> rows_;
    std::vector<size_t> displayed_;  // indices into rows_
    std::uint64_t generation_ = 0;   // of the findings shown
    bool verified_ = false;          // findings were made at least once
    std::string selected_;           // the identity of the selected finding
    FileMarks ignored_{"verifyIgnored."};
    lists::SortHeader header_;
    QString notice_;  // said after the count (a record that is gone, a cancelled run)
};
