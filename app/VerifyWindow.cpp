/*
 * Shows a document's verification findings in a table and keeps the rule menu, ignore marks and
 * count line in step with it. A run started by handleRerun ends in finished, which replaces rows_
 * unless the run was cancelled; redisplay then filters and sorts indices into displayed_, through
 * which the table callbacks reach a finding. finished and handleIgnore call fillRuleMenu before
 * redisplay, because redisplay reads the menu's choice. The selection is remembered by a finding's
 * identity, since row numbers and indices change from one display to the next.
 */
#include "VerifyWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "Controls.h"
#include "MyDocument.h"
#include "PrefsController.h"
#include "RunRow.h"
#include "famTableDataSource.h"
#include "indiTableDataSource.h"

namespace {

constexpr const char* kAllRules = "All rules";

// Only 1 takes the singular: 1 gives "1 error", while 0 gives "0 errors".
QString counted(size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

int compareText(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
}

}  // namespace

VerifyWindow* VerifyWindow::forDocument(MyDocument& document) {
    return document.window() ? document.window()->findChild<VerifyWindow*>() : nullptr;
}

VerifyWindow* VerifyWindow::showForDocument(MyDocument& document) {
    if (!document.window()) return nullptr;
    VerifyWindow* window = forDocument(document);
    if (!window) window = new VerifyWindow(document);
    // The document may have been saved under another name since.
    window->setWindowTitle(tr("Verify - %1").arg(QString::fromStdString(document.displayName())));
    window->makeKeyAndOrderFront();
    // The marks are read before redisplay, which filters by them. A run already under way is left
    // to finish, and findings of the current generation are shown again without a new run.
    window->ignored_.load(window->document());
    window->redisplay();
    if (!window->isRunning() && !window->isUpToDate()) window->handleRerun();
    return window;
}

VerifyWindow::VerifyWindow(MyDocument& document)
    : FloatingPanel("Verify", document.window()), document_(&document) {
    setObjectName("VerifyWindow");
    // The widgets have to exist before the observer is added, since its writeCount writes to
    // countText.
    initNib();
    // The count line says as soon as the findings are older than the document.
    document.contentNotifier().addObserver(this, [this](const ContentChange&) { writeCount(); });
}

VerifyWindow::~VerifyWindow() {
    // The worker may still be reading; it finds no way back.
    run_.reset();
    // A closed document has taken its notifier along.
    if (MyDocument* doc = document()) doc->contentNotifier().removeObserver(this);
    // The table is a child widget, destroyed by the base class after this class's members are
    // gone, so it has to drop its pointers to this object first.
    if (findingsTable) {
        findingsTable->setDataSource(nullptr);
        findingsTable->setDelegate(nullptr);
    }
}

void VerifyWindow::initNib() {
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Show:"), this));
    ruleMenu = new PopUpButton(this);
    ruleMenu->setObjectName("ruleMenu");
    ruleMenu->setMinimumContentsLength(24);
    top->addWidget(ruleMenu);
    showIgnoredSwitch = new QCheckBox(tr("Show ignored"), this);
    showIgnoredSwitch->setObjectName("showIgnoredSwitch");
    top->addWidget(showIgnoredSwitch);
    top->addStretch();
    layout->addLayout(top);

    findingsTable = new TableView(this);
    findingsTable->setObjectName("findingsTable");
    // redisplay and objectValueForTableColumn compare against these identifiers and treat one they
    // don't list as the message column, so a new column needs a case in both.
    for (const TableColumn& column :
         {TableColumn{"severity", "Severity", 70}, TableColumn{"rule", "Rule", 170},
          TableColumn{"person", "Person", 180}, TableColumn{"message", "Message", 420}})
        findingsTable->addTableColumn(column).setEditable(false);
    findingsTable->setDataSource(this);
    findingsTable->setDelegate(this);
    layout->addWidget(findingsTable, 1);

    countText = new QLabel(this);
    countText->setObjectName("countText");
    layout->addWidget(countText);

    const RunRow run = addRunRow(this, layout);
    progressText = run.text;
    progress = run.progress;
    cancelButton = run.cancel;

    auto* buttons = new QHBoxLayout;
    ignoreButton = new QPushButton(tr("Ignore"), this);
    ignoreButton->setObjectName("ignoreButton");
    buttons->addWidget(ignoreButton);
    buttons->addStretch();
    rerunButton = new QPushButton(tr("Re-run"), this);
    rerunButton->setObjectName("rerunButton");
    buttons->addWidget(rerunButton);
    layout->addLayout(buttons);

    ruleMenu->setAction([this] { handleFilter(); });
    connect(showIgnoredSwitch, &QCheckBox::clicked, this, [this] { handleShowIgnored(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { handleCancel(); });
    connect(ignoreButton, &QPushButton::clicked, this, [this] { handleIgnore(); });
    connect(rerunButton, &QPushButton::clicked, this, [this] { handleRerun(); });

    // Both calls need the widgets made above: fillRuleMenu reads the menu and the checkbox,
    // setRunning the run row, the count line and the Re-run button.
    fillRuleMenu();
    setRunning(false);
    resize(900, 420);
}

// document_ is a plain pointer that can outlast its document, so isOpen is asked before it is
// handed out. Code that uses the result has to expect null.
MyDocument* VerifyWindow::document() const {
    return RecordDocument::isOpen(document_) ? document_ : nullptr;
}

// Findings made at generation 7 stop being current once the document is at 8. Without a completed
// run, or with the document closed, the answer is false.
bool VerifyWindow::isUpToDate() const {
    MyDocument* doc = document();
    return verified_ && doc && doc->contentGeneration() == generation_;
}

void VerifyWindow::handleRerun() {
    MyDocument* doc = document();
    if (!doc) return;
    doc->commitEditing();  // what is typed in a cell counts
    VerifyOptions options;
    options.thresholds = PrefsController::verifyThresholds();
    notice_.clear();
    // The new run is constructed before the assignment destroys the previous one. Its callbacks
    // capture this, which is why the destructor resets run_ before anything else.
    run_ = std::make_unique<VerifyRun>(
        *doc, std::move(options),
        [this](double fraction, const QString& phase) {
            progress->setDoubleValue(fraction);
            progressText->setText(phase);
        },
        [this](std::vector<VerifyRow> rows, bool cancelled) {
            finished(std::move(rows), cancelled);
        });
    setRunning(true);
}

// This only passes the request on; the buttons and the count line change when the run reports back
// through finished.
void VerifyWindow::handleCancel() {
    if (run_) run_->cancel();
}

void VerifyWindow::finished(std::vector<VerifyRow> rows, bool cancelled) {
    const std::uint64_t generation = run_ ? run_->generation() : 0;
    setRunning(false);
    if (cancelled) {
        // The findings shown before, if any, stay; they are as old as they were.
        notice_ = tr("Verification cancelled.");
        writeCount();
        return;
    }
    // From here until redisplay rebuilds it, displayed_ still holds indices into the old rows, so
    // nothing in between may look up a finding through it.
    rows_ = std::move(rows);
    // This is the generation the run read, not the one the document has now, so an edit made while
    // the worker was checking shows the findings as out of date at once.
    generation_ = generation;
    verified_ = true;
    ignored_.load(document());
    fillRuleMenu();
    redisplay();
}

// Switching off leaves "Verifying..." in countText; finished replaces it afterwards through
// writeCount or redisplay.
void VerifyWindow::setRunning(bool running) {
    progress->setVisible(running);
    progressText->setVisible(running);
    cancelButton->setVisible(running);
    rerunButton->setEnabled(!running);
    if (running) {
        progress->setDoubleValue(0);
        progressText->setText(tr("Verifying..."));
        countText->setText(tr("Verifying..."));
    }
}

// Findings with equal identity share one mark, and a mark still applies after a new run as long as
// rule, labels and message are the same.
bool VerifyWindow::isIgnored(const VerifyRow& row) const {
    return ignored_.contains(row.identity());
}

void VerifyWindow::handleIgnore() {
    const int row = findingsTable->selectedRow();
    if (row < 0 || row >= static_cast<int>(displayed_.size())) return;
    const std::string identity = rows_[displayed_[row]].identity();
    ignored_.set(identity, !ignored_.contains(identity), document());
    // The next row takes the place of one that is hidden now.
    if (!showIgnoredSwitch->isChecked() && row + 1 < static_cast<int>(displayed_.size()))
        selected_ = rows_[displayed_[row + 1]].identity();
    // Hiding a rule's last visible finding takes the rule out of the menu, and a filter set to it
    // falls back to all rules before the rows are chosen.
    fillRuleMenu();
    redisplay();
}

// A rule whose findings are all ignored is in the menu only while the box is checked, so the menu
// is refilled before the rows.
void VerifyWindow::handleShowIgnored() {
    fillRuleMenu();
    redisplay();
}

void VerifyWindow::handleFilter() {
    redisplay();
}

void VerifyWindow::fillRuleMenu() {
    // The choice is carried over by title because its index shifts as rules come and go. An empty
    // menu counts as "All rules".
    const std::string chosen = ruleMenu->count() ? ruleMenu->titleOfSelectedItem() : kAllRules;
    std::vector<bool> present(kVerifyRuleCount, false);
    const bool showIgnored = showIgnoredSwitch->isChecked();
    for (const VerifyRow& row : rows_)
        if (showIgnored || !isIgnored(row)) present[static_cast<size_t>(row.rule)] = true;
    std::vector<std::string> titles{kAllRules};
    for (int r = 0; r < kVerifyRuleCount; ++r)
        if (present[r]) titles.emplace_back(verifyRuleName(static_cast<VerifyRule>(r)));
    // Signals are off while the items change, so nothing connected to the menu reacts to a
    // half-filled list.
    ruleMenu->blockSignals(true);
    ruleMenu->removeAllItems();
    ruleMenu->addItemsWithTitles(titles);
    // A rule left without findings gives way to all of them.
    if (std::find(titles.begin(), titles.end(), chosen) != titles.end())
        ruleMenu->selectItemWithTitle(chosen);
    else
        ruleMenu->selectItemAtIndex(0);
    ruleMenu->blockSignals(false);
}

void VerifyWindow::redisplay() {
    const std::string rule = ruleMenu->titleOfSelectedItem();
    // Index 0 is "All rules"; -1, which means no selection, is treated the same way.
    const bool all = ruleMenu->indexOfSelectedItem() <= 0;
    const bool showIgnored = showIgnoredSwitch->isChecked();
    displayed_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const VerifyRow& row = rows_[i];
        if (!all && verifyRuleName(row.rule) != rule) continue;
        if (!showIgnored && isIgnored(row)) continue;
        displayed_.push_back(i);
    }
    if (const TableColumn* column = header_.sortedColumn(); column && !displayed_.empty()) {
        const std::string& id = column->identifier();
        auto key = [this, &id](const size_t& i) -> std::string {
            const VerifyRow& row = rows_[i];
            if (id == "severity") return std::string(verifySeverityName(row.severity()));
            if (id == "rule") return std::string(verifyRuleName(row.rule));
            if (id == "person") return row.person;
            return row.message;
        };
        // Keys are built once per row rather than in each comparison. The sort moves positions,
        // which address both keys and displayed_: with displayed_ {4, 7, 9} and keys "b", "A",
        // "b", ascending positions become {1, 0, 2} and displayed_ {7, 4, 9}.
        std::vector<std::string> keys;
        keys.reserve(displayed_.size());
        for (size_t i : displayed_) keys.push_back(key(i));
        std::vector<size_t> positions(displayed_.size());
        for (size_t p = 0; p < positions.size(); ++p) positions[p] = p;
        const bool descending = header_.sortDescending();
        // Descending turns the test round instead of reversing the result, so rows with equal keys
        // keep their order: the same example gives {4, 9, 7}.
        std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
            const int c = compareText(keys[a], keys[b]);
            return descending ? c > 0 : c < 0;
        });
        std::vector<size_t> sorted;
        sorted.reserve(positions.size());
        for (size_t p : positions) sorted.push_back(displayed_[p]);
        displayed_ = std::move(sorted);
    }
    findingsTable->reloadData();
    writeCount();
    // Called directly because the ignore button depends on the row's mark, which can change while
    // the selected row number stays the same.
    selectionDidChange(*findingsTable);
}

void VerifyWindow::writeCount() {
    if (isRunning()) return;
    // Before the first completed run there is nothing to count, so only the notice is shown, such
    // as that of a cancelled run.
    if (!verified_) {
        countText->setText(notice_);
        return;
    }
    // The totals cover all of rows_ whatever rule is chosen; only "shown" follows the filter. One
    // error, three warnings and one ignored finding, unfiltered and current, read "4 findings (1
    // error, 3 warnings), 1 ignored."
    size_t errors = 0, warnings = 0, ignored = 0;
    for (const VerifyRow& row : rows_) {
        if (isIgnored(row))
            ++ignored;
        else if (row.severity() == VerifySeverity::Error)
            ++errors;
        else
            ++warnings;
    }
    QString text =
        tr("%1 (%2, %3)")
            .arg(counted(errors + warnings, "finding", "findings"),
                 counted(errors, "error", "errors"), counted(warnings, "warning", "warnings"));
    if (ruleMenu->indexOfSelectedItem() > 0 || showIgnoredSwitch->isChecked())
        text += tr(", %1 shown").arg(displayed_.size());
    if (ignored) text += tr(", %1 ignored").arg(ignored);
    text += '.';
    if (!isUpToDate()) text += tr(" The document has changed since: Re-run to check it again.");
    if (!notice_.isEmpty()) text += ' ' + notice_;
    countText->setText(text);
}

int VerifyWindow::numberOfRowsInTableView(TableView&) {
    return static_cast<int>(displayed_.size());
}

ObjectValue VerifyWindow::objectValueForTableColumn(TableView&, const TableColumn& column,
                                                    int row) {
    if (row < 0 || row >= static_cast<int>(displayed_.size())) return {};
    const VerifyRow& finding = rows_[displayed_[row]];
    const std::string& id = column.identifier();
    if (id == "severity") return std::string(verifySeverityName(finding.severity()));
    if (id == "rule") return std::string(verifyRuleName(finding.rule));
    if (id == "person") return finding.person;
    return finding.message;
}

void VerifyWindow::didClickTableColumn(TableView& tableView, const TableColumn& column) {
    // The header takes the click first, because redisplay reads the sort column and direction from
    // it.
    header_.click(tableView, column);
    redisplay();
}

void VerifyWindow::selectionDidChange(TableView& tableView) {
    const int row = tableView.selectedRow();
    const bool valid = row >= 0 && row < static_cast<int>(displayed_.size());
    // Without a valid row selected_ keeps its old value, so a finding that the filter hides can be
    // selected again once it is back.
    if (valid) selected_ = rows_[displayed_[row]].identity();
    ignoreButton->setEnabled(valid);
    ignoreButton->setText(valid && isIgnored(rows_[displayed_[row]]) ? tr("Don't Ignore")
                                                                     : tr("Ignore"));
}

// Looks the remembered finding up by identity and ignores the previous row number. The first match
// wins when identities are equal, and -1 means the finding is not displayed.
int VerifyWindow::rowToSelectAfterReload(TableView&, int) {
    for (size_t i = 0; i < displayed_.size(); ++i)
        if (rows_[displayed_[i]].identity() == selected_) return static_cast<int>(i);
    return -1;
}

void VerifyWindow::willDisplayCell(TableView&, Cell& cell, const TableColumn& column, int row) {
    if (row < 0 || row >= static_cast<int>(displayed_.size())) return;
    const VerifyRow& finding = rows_[displayed_[row]];
    // The ignore mark is tested first, so an ignored error is gray and italic rather than red.
    if (isIgnored(finding)) {
        cell.italic = true;
        cell.textColor = QColor(Qt::gray);
    } else if (column.identifier() == "severity" && finding.severity() == VerifySeverity::Error) {
        cell.textColor = QColor(Qt::darkRed);
    }
}

void VerifyWindow::doubleAction(TableView&, int row) {
    revealRow(row);
}

void VerifyWindow::revealRow(int row) {
    MyDocument* doc = document();
    if (!doc || row < 0 || row >= static_cast<int>(displayed_.size())) return;
    const VerifyRow& finding = rows_[displayed_[row]];
    const std::string label = finding.labels.empty() ? std::string() : finding.labels.front();
    notice_.clear();
    // A row holds only strings, so the record is looked up afresh and may be gone by now. Families
    // are searched only when no individual has the label.
    IndiPtr indi = label.empty() ? nullptr : doc->ged().indiWithLabel(label);
    FamPtr fam = indi || label.empty() ? nullptr : doc->ged().famWithLabel(label);
    if (!indi && !fam) {
        notice_ = label.empty() ? tr("This finding names no record to show.")
                                : tr("%1 is not an individual or family of the document now.")
                                      .arg(QString::fromStdString(label));
        writeCount();
        return;
    }
    // As a click in its window would, the document comes to the front, so the panels follow it.
    if (!doc->isFront() && doc->window()) {
        doc->window()->raise();
        doc->window()->activateWindow();
    }
    if (indi) {
        doc->mainTabView->setCurrentIndex(0);
        // A person the filter field hides is shown by clearing the filter.
        if (doc->indiDataSource()->indexOfIndi(indi) < 0) doc->indiSearchField->clear();
        doc->selectIndi(indi);
    } else {
        doc->mainTabView->setCurrentIndex(1);
        if (doc->famDataSource()->indexOfFam(fam) < 0) doc->famSearchField->clear();
        doc->selectFam(fam);
    }
    // Rewrites the line without the earlier notice, which was cleared above.
    writeCount();
}

void VerifyWindow::changeEvent(QEvent* event) {
    FloatingPanel::changeEvent(event);
    // Coming back to the window after editing says whether the findings are still current.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) writeCount();
}
