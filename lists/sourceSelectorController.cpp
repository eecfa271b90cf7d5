/*
 * Builds a panel with a table of sources and a text view, and runs it as a sheet that ends with OK
 * or Cancel. Rows are read directly from a store, either the one given at construction or that of
 * the front document at the moment of the call. Two sources are remembered: the one selected last,
 * which restores the highlight after a reload, and the one chosen by the button that ended the
 * sheet. The choice is recorded before the sheet ends, so the opener's call-back can already read
 * it.
 */
#include "sourceSelectorController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include "Application.h"
#include "RecordDocument.h"
#include "sourceTableDataSource.h"

// Made without a store, so it follows whichever document is in front.
sourceSelectorController& sourceSelectorController::sharedSelector() {
    // Never destroyed: its widgets must not outlive the application object at exit.
    static auto* shared = new sourceSelectorController();
    return *shared;
}

sourceSelectorController::sourceSelectorController(GCFile* ged) : ged_(ged) {
    initNib();
}

sourceSelectorController::~sourceSelectorController() {
    // If the panel is already gone, so are its child widgets, and the raw table pointer must not
    // be touched. Otherwise the table is detached first, so that deleting it does not call back
    // into this object.
    if (panel_) {
        sourceTable_->setDataSource(nullptr);
        sourceTable_->setDelegate(nullptr);
        delete panel_;
    }
}

// The "sourceSelector" layout: the table above the selected source's text, OK and Cancel below.
void sourceSelectorController::initNib() {
    panel_ = new QWidget();
    panel_->setWindowTitle(QStringLiteral("Choose a Source"));
    panel_->resize(520, 420);
    auto* layout = new QVBoxLayout(panel_);
    layout->addWidget(new QLabel(QStringLiteral("Source to attach:")));
    auto* splitter = new QSplitter(Qt::Vertical);
    sourceTable_ = new TableView();
    lists::addSourceColumns(*sourceTable_, false);
    sourceText_ = new TextView();
    sourceText_->setReadOnly(true);
    splitter->addWidget(sourceTable_);
    splitter->addWidget(sourceText_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"));
    okButton_ = new QPushButton(QStringLiteral("OK"));
    okButton_->setDefault(true);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(okButton_);
    layout->addLayout(buttons);
    // These connections last as long as the buttons, which the destructor deletes with the panel
    // while this object still exists.
    QObject::connect(okButton_, &QPushButton::clicked, [this] { handleOK(); });
    QObject::connect(cancelButton_, &QPushButton::clicked, [this] { handleCancel(); });
    sourceTable_->setDelegate(this);
    sourceTable_->setDataSource(this);
    addSheetKeys(
        *panel_, [this] { handleOK(); }, [this] { handleCancel(); });
    showChoosable();
    sourceTable_->setFocus();
}

// Looked up on every call and not cached: the result can differ between two calls, and is null
// when no store was given and no document is open.
GCFile* sourceSelectorController::store() const {
    if (ged_) return ged_;
    RecordDocument* document = RecordDocument::front();
    return document ? &document->ged() : nullptr;
}

bool sourceSelectorController::beginSheet(QWidget* window, SourceSheetDelegate& opener) {
    // The front document may have changed since the last content change.
    sourceTable_->reloadData();
    showChoosable();
    QPointer<QWidget> sheet = panel_;
    // The guarded pointer skips the call-back if the panel was destroyed meanwhile. The opener is
    // held by reference, so it must outlive the sheet.
    return Application::sharedApplication().beginSheet(panel_, window, [sheet, &opener](int code) {
        if (sheet) opener.changeSourceSheetDidEnd(*sheet, code);
    });
}

void sourceSelectorController::refresh() {
    sourceTable_->reloadData();
    showChoosable();
}

void sourceSelectorController::showChoosable() {
    okButton_->setEnabled(sourceAt(sourceTable_->selectedRow()) != nullptr);
}

void sourceSelectorController::handleOK() {
    // With no source highlighted there is nothing to choose: the sheet stays up.
    chosen_ = sourceAt(sourceTable_->selectedRow());
    // The assignment above has by now cleared any earlier choice, even though the sheet stays
    // open.
    if (!chosen_) return;
    Application::sharedApplication().endSheet(panel_, ModalResponseOK);
    Application::orderOut(panel_);
}

void sourceSelectorController::handleCancel() {
    // Cleared before the sheet ends, so the call-back cannot pick up the choice of an earlier use.
    chosen_ = nullptr;
    Application::sharedApplication().endSheet(panel_, ModalResponseCancel);
    Application::orderOut(panel_);
}

FieldPtr sourceSelectorController::chosenSource(const GCFile& store) const {
    return store.holdsRecord(chosen_) ? chosen_ : nullptr;
}

FieldPtr sourceSelectorController::sourceAt(int row) const {
    GCFile* ged = store();
    // Checked against the store's present count, because the row may come from a view last loaded
    // from a longer list.
    if (!ged || row < 0 || row >= ged->numSources()) return nullptr;
    return ged->sourceAtIndex(row);
}

int sourceSelectorController::numberOfRowsInTableView(TableView&) {
    GCFile* ged = store();
    return ged ? ged->numSources() : 0;
}

ObjectValue sourceSelectorController::objectValueForTableColumn(TableView&,
                                                                const TableColumn& column,
                                                                int row) {
    // The row count is the view's as of its last reload; another document may be in front now.
    FieldPtr source = sourceAt(row);
    return source ? lists::sourceCellText(*source, column.identifier()) : "---";
}

void sourceSelectorController::selectionDidChange(TableView& tableView) {
    showChoosable();
    FieldPtr source = sourceAt(tableView.selectedRow());
    // Losing the highlight keeps the remembered source and its text, which lets a later reload
    // select that row again.
    if (!source) return;
    currentSource_ = source;
    sourceText_->setString(lists::sourceFullText(*source));
}

int sourceSelectorController::rowToSelectAfterReload(TableView&, int) {
    GCFile* ged = store();
    // Without a store or a remembered source there is nothing to highlight.
    if (!ged || !currentSource_) return -1;
    const auto& sources = ged->sources();
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i] == currentSource_) return static_cast<int>(i);
    // The remembered source is not in this store, for instance because another document is in
    // front; it stays remembered and is found again once its own store is listed.
    return -1;
}
