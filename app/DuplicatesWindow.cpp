/*
 * Searches a document for likely duplicate people in the background and lists the pairs, each of
 * which can be marked as two different people or passed on for merging. A completed search fills
 * pairs_; redisplay() drops the marked ones and keeps the indices of the rest in displayed_,
 * through which every table row reaches its pair. Replacing pairs_ or changing the marks must
 * therefore be followed by redisplay(). The generation and threshold of the last completed search
 * decide whether showing the window again starts another.
 */
#include "DuplicatesWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Controls.h"
#include "MergePeopleWindow.h"
#include "MyDocument.h"
#include "RunRow.h"

namespace {

// The order must be that of DuplicateThreshold, because threshold() casts the menu index to it.
const char* const kThresholdTitles[] = {"Low", "Medium", "High"};

DuplicatesWindow::CompareHandler mergeWindow() {
    return [](MyDocument& document, const std::string& keep, const std::string& other) {
        MergePeopleWindow::show(document, keep, other);
    };
}

// One handler serves the windows of all documents. It is returned by reference so that
// setCompareHandler can replace it.
DuplicatesWindow::CompareHandler& compareHandler() {
    static DuplicatesWindow::CompareHandler handler = mergeWindow();
    return handler;
}

// Works on whole numbers of zero or more, so no rounding or locale comes in: 87 gives "0.87", and
// 105 gives 1, then 0 and 5, so "1.05".
std::string scoreText(int hundredths) {
    return std::to_string(hundredths / 100) + '.' + char('0' + hundredths % 100 / 10) +
           char('0' + hundredths % 10);
}

// A person without a name is shown by label, so the cell is not blank.
std::string nameOf(const DuplicatePerson& p) {
    return p.name.empty() ? p.label : p.name;
}

}  // namespace

void DuplicatesWindow::setCompareHandler(CompareHandler handler) {
    compareHandler() = handler ? std::move(handler) : mergeWindow();
}

// No separate list of windows is kept: the main window is searched for a child of this type, which
// depends on the constructor passing it to FloatingPanel.
DuplicatesWindow* DuplicatesWindow::forDocument(MyDocument& document) {
    return document.window() ? document.window()->findChild<DuplicatesWindow*>() : nullptr;
}

DuplicatesWindow* DuplicatesWindow::showForDocument(MyDocument& document) {
    if (!document.window()) return nullptr;
    DuplicatesWindow* window = forDocument(document);
    if (!window) window = new DuplicatesWindow(document);
    window->setWindowTitle(
        tr("Find Duplicate People - %1").arg(QString::fromStdString(document.displayName())));
    window->makeKeyAndOrderFront();
    // The marks are read again on each showing, and the pairs already found are filtered by them
    // before any new search starts.
    window->notSame_.load(window->document());
    window->redisplay();
    // A search under way is left to finish, as handleSearch() would replace it.
    if (!window->isRunning() && !window->isUpToDate()) window->handleSearch();
    return window;
}

// The observer comes after initNib() because writeCount() needs the label. A change in the
// document only rewrites the count line; it neither drops the pairs nor starts a search.
DuplicatesWindow::DuplicatesWindow(MyDocument& document)
    : FloatingPanel("FindDuplicates", document.window()), document_(&document) {
    setObjectName("DuplicatesWindow");
    initNib();
    document.contentNotifier().addObserver(this, [this](const ContentChange&) { writeCount(); });
}

// The run goes first, since its callbacks write to this window's widgets and members. A document
// already closed comes back as null, and its notifier is then left alone.
DuplicatesWindow::~DuplicatesWindow() {
    run_.reset();
    if (MyDocument* doc = document()) doc->contentNotifier().removeObserver(this);
    // The table is a child widget, deleted by the base class after this part of the object is
    // gone, so it must stop referring to the window now.
    if (pairsTable) {
        pairsTable->setDataSource(nullptr);
        pairsTable->setDelegate(nullptr);
    }
}

void DuplicatesWindow::initNib() {
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Threshold:"), this));
    thresholdMenu = new PopUpButton(this);
    thresholdMenu->setObjectName("thresholdMenu");
    for (const char* title : kThresholdTitles) thresholdMenu->addItemWithTitle(title);
    thresholdMenu->selectItemWithTitle("Medium");
    top->addWidget(thresholdMenu);
    top->addStretch();
    layout->addLayout(top);

    pairsTable = new TableView(this);
    pairsTable->setObjectName("pairsTable");
    // objectValueForTableColumn() picks the value by these identifiers, so a renamed or added
    // column has to be matched there.
    for (const TableColumn& column :
         {TableColumn{"name1", "Person", 200}, TableColumn{"life1", "Life", 90},
          TableColumn{"name2", "Person", 200}, TableColumn{"life2", "Life", 90},
          TableColumn{"score", "Score", 60}})
        pairsTable->addTableColumn(column).setEditable(false);
    pairsTable->setDataSource(this);
    pairsTable->setDelegate(this);
    layout->addWidget(pairsTable, 1);

    countText = new QLabel(this);
    countText->setObjectName("countText");
    layout->addWidget(countText);

    const RunRow run = addRunRow(this, layout);
    progressText = run.text;
    progress = run.progress;
    cancelButton = run.cancel;

    auto* buttons = new QHBoxLayout;
    notSameButton = new QPushButton(tr("Not the Same Person"), this);
    notSameButton->setObjectName("notSameButton");
    buttons->addWidget(notSameButton);
    buttons->addStretch();
    compareButton = new QPushButton(tr("Compare and Merge..."), this);
    compareButton->setObjectName("compareButton");
    buttons->addWidget(compareButton);
    layout->addLayout(buttons);

    // Connected after "Medium" has been selected, so that setting the initial threshold cannot
    // start a search.
    thresholdMenu->setAction([this] { handleSearch(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { handleCancel(); });
    connect(notSameButton, &QPushButton::clicked, this, [this] { handleNotSame(); });
    connect(compareButton, &QPushButton::clicked, this, [this] { handleCompare(); });

    setRunning(false);
    // Called by hand to disable both row buttons, since there are no pairs yet.
    selectionDidChange(*pairsTable);
    resize(760, 420);
}

// document_ can outlast the document it points to, so the other methods get it through here and
// must cope with null.
MyDocument* DuplicatesWindow::document() const {
    return RecordDocument::isOpen(document_) ? document_ : nullptr;
}

// The clamp keeps the cast within the three titles: an index of -1 becomes 0 and one above 2
// becomes 2.
DuplicateThreshold DuplicatesWindow::threshold() const {
    const int index = std::clamp(thresholdMenu->indexOfSelectedItem(), 0, 2);
    return static_cast<DuplicateThreshold>(index);
}

// A closed document, a search never completed or a threshold changed since then all count as out
// of date.
bool DuplicatesWindow::isUpToDate() const {
    MyDocument* doc = document();
    return searched_ && doc && doc->contentGeneration() == generation_ &&
           searchedAt_ == threshold();
}

void DuplicatesWindow::handleSearch() {
    MyDocument* doc = document();
    if (!doc) return;
    // Must come before the run is made, so that an edit still being typed is part of the text
    // searched.
    doc->commitEditing();
    notice_.clear();
    const DuplicateThreshold at = threshold();
    // Any earlier run is destroyed by this assignment, after the new one has been constructed.
    run_ = std::make_unique<DuplicateRun>(
        *doc, at,
        [this](double fraction, const QString& phase) {
            progress->setDoubleValue(fraction);
            progressText->setText(phase);
        },
        [this, at](std::vector<DuplicatePair> pairs, bool cancelled) {
            // Recorded only on completion. After a cancelled search the threshold, generation and
            // pairs thus still belong together, to the search before it.
            if (!cancelled) searchedAt_ = at;
            finished(std::move(pairs), cancelled);
        });
    setRunning(true);
}

// Only asks the run to stop; the progress row is hidden when finished() is called.
void DuplicatesWindow::handleCancel() {
    if (run_) run_->cancel();
}

void DuplicatesWindow::finished(std::vector<DuplicatePair> pairs, bool cancelled) {
    const std::uint64_t generation = run_ ? run_->generation() : 0;
    setRunning(false);
    if (cancelled) {
        // Pairs from an earlier search stay listed, and writeCount() puts this notice after their
        // count.
        notice_ = tr("Search cancelled.");
        writeCount();
        return;
    }
    pairs_ = std::move(pairs);
    generation_ = generation;
    searched_ = true;
    notSame_.load(document());
    redisplay();
}

// Changes widgets only; isRunning() asks the run itself. Stopping leaves "Searching..." in the
// count label, so finished() goes on to rewrite it.
void DuplicatesWindow::setRunning(bool running) {
    progress->setVisible(running);
    progressText->setVisible(running);
    cancelButton->setVisible(running);
    if (running) {
        progress->setDoubleValue(0);
        progressText->setText(tr("Searching..."));
        countText->setText(tr("Searching..."));
    }
}

// The order of the two people is part of the key: I1 with I2 is a different mark from I2 with I1.
std::string DuplicatesWindow::identity(const DuplicatePair& pair) {
    // A line break is in no label.
    return pair.first.label + '\n' + pair.second.label;
}

// If displayed_ is {0, 2, 3} and row 1 is selected, pair 2 is marked, displayed_ becomes {0, 3}
// and row 1 now selects pair 3. Marking the last row, 2, selects row 1 instead, the new last one.
void DuplicatesWindow::handleNotSame() {
    const int row = pairsTable->selectedRow();
    if (row < 0 || row >= static_cast<int>(displayed_.size())) return;
    notSame_.set(identity(pairs_[displayed_[static_cast<size_t>(row)]]), true, document());
    redisplay();
    // The next pair takes the place of the one hidden.
    if (!displayed_.empty())
        pairsTable->selectRow(std::min(row, static_cast<int>(displayed_.size()) - 1));
}

// A pair merged through the handler stays listed until the next search or until it is marked.
void DuplicatesWindow::handleCompare() {
    MyDocument* doc = document();
    const int row = pairsTable->selectedRow();
    if (!doc || row < 0 || row >= static_cast<int>(displayed_.size())) return;
    const DuplicatePair& pair = pairs_[displayed_[static_cast<size_t>(row)]];
    if (compareHandler()) compareHandler()(*doc, pair.first.label, pair.second.label);
}

std::vector<DuplicatePair> DuplicatesWindow::shownPairs() const {
    std::vector<DuplicatePair> out;
    for (size_t i : displayed_) out.push_back(pairs_[i]);
    return out;
}

// displayed_ has to be complete before the table reloads, as the table reads its rows through it.
// The buttons are then updated by hand, because the selected row may no longer exist.
void DuplicatesWindow::redisplay() {
    displayed_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i)
        if (!notSame_.contains(identity(pairs_[i]))) displayed_.push_back(i);
    pairsTable->reloadData();
    writeCount();
    selectionDidChange(*pairsTable);
}

void DuplicatesWindow::writeCount() {
    // An edit made during a search must not overwrite the "Searching..." text.
    if (isRunning()) return;
    if (!searched_) {
        countText->setText(notice_);
        return;
    }
    // With 5 pairs found and 3 displayed the text is "3 pairs, 2 marked not the same person."
    const size_t hidden = pairs_.size() - displayed_.size();
    QString text = displayed_.size() == 1 ? tr("1 pair") : tr("%1 pairs").arg(displayed_.size());
    if (hidden) text += tr(", %1 marked not the same person").arg(hidden);
    text += '.';
    if (MyDocument* doc = document(); doc && doc->contentGeneration() != generation_)
        text += tr(" The document has changed since: choose Find Duplicate People again.");
    if (!notice_.isEmpty()) text += ' ' + notice_;
    countText->setText(text);
}

int DuplicatesWindow::numberOfRowsInTableView(TableView&) {
    return static_cast<int>(displayed_.size());
}

ObjectValue DuplicatesWindow::objectValueForTableColumn(TableView&, const TableColumn& column,
                                                        int row) {
    if (row < 0 || row >= static_cast<int>(displayed_.size())) return {};
    const DuplicatePair& pair = pairs_[displayed_[static_cast<size_t>(row)]];
    const std::string& id = column.identifier();
    if (id == "name1") return nameOf(pair.first);
    if (id == "life1") return pair.first.lifespan;
    if (id == "name2") return nameOf(pair.second);
    if (id == "life2") return pair.second.lifespan;
    // The remaining column is the score.
    return scoreText(pair.score);
}

// Also called directly, so the row is checked against displayed_ and not just for being selected.
void DuplicatesWindow::selectionDidChange(TableView& tableView) {
    const int row = tableView.selectedRow();
    const bool valid = row >= 0 && row < static_cast<int>(displayed_.size());
    notSameButton->setEnabled(valid);
    compareButton->setEnabled(valid && static_cast<bool>(compareHandler()));
}
