/*
 * Shows a store's source records as rows that can be searched, sorted and edited, beside a text
 * view with one record's full text. refreshWithGED binds the store and fills displayedSources_; a
 * search rebuilds that list and a header click reorders it, and the table's call-backs turn row
 * numbers into records through sourceAt. currentSource_ is kept apart from the rows, so the text
 * view stays tied to its record when a filter hides it. Edits are written to the store first and
 * announced to the document afterwards.
 */
#include "sourceTableDataSource.h"

#include "ChangeJournal.h"
#include "Edits.h"
#include "TextCase.h"

namespace {

// Ties a table column to the record line behind it, so display, sorting and editing all find their
// tag through columnFor.
struct Column {
    const char* identifier;
    const char* title;
    const char* tag;  // the line the column shows and edits
};

const Column kColumns[] = {
    {"AUTHOR", "Author", "AUTH"},
    {"TITLE", "Title", "TITL"},
};

const Column* columnFor(const std::string& identifier) {
    for (const Column& c : kColumns)
        if (identifier == c.identifier) return &c;
    return nullptr;
}

// A source has a line first, then by value (GCField::compareAuthor and compareTitle).
int compareLineValues(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // The result is for ascending order: "Adams" against a missing line gives -1, so records
    // without the line come last, and two missing lines compare equal.
    if (a && b) return compareText(*a, *b);
    if (a) return -1;
    if (b) return 1;
    return 0;
}

// Only the text is lowered here; the needle must already be lower case or it can't match.
bool containsLower(const std::string& text, const std::string& lowerNeedle) {
    return lowerCaseText(text).find(lowerNeedle) != std::string::npos;
}

}  // namespace

namespace lists {

void addSourceColumns(TableView& tableView, bool editable) {
    for (const Column& c : kColumns)
        tableView.addTableColumn({c.identifier, c.title, 220}).setEditable(editable);
}

std::string sourceCellText(const GCField& source, const std::string& identifier) {
    const Column* c = columnFor(identifier);
    if (!c) return "---";
    auto value = source.valueOfSubfieldWithType(c->tag);
    return value && !value->empty() ? *value : "---";
}

std::string sourceFullText(const GCField& source) {
    FieldPtr text = source.subfieldWithType("TEXT");
    return text ? text->textValue() : std::string();
}

}  // namespace lists

sourceTableDataSource::sourceTableDataSource(QObject* parent, RecordDocument* document)
    : QObject(parent), document_(document) {}

// The outlets are QPointers, so a view destroyed earlier reads as null. The table is released only
// while it still points here, which leaves a later owner's registration in place.
sourceTableDataSource::~sourceTableDataSource() {
    if (sourceTable && sourceTable->dataSource() == this) sourceTable->setDataSource(nullptr);
    if (sourceTable && sourceTable->delegate() == this) sourceTable->setDelegate(nullptr);
    if (sourceText) sourceText->setTextDidEndEditing(nullptr);
}

void sourceTableDataSource::awakeFromNib() {
    if (sourceTable) {
        if (sourceTable->numberOfColumns() == 0) lists::addSourceColumns(*sourceTable, true);
        sourceTable->setDelegate(this);
        sourceTable->setDataSource(this);
    }
    // The call-back captures this, which is why the destructor has to clear it. The search field's
    // connection needs no such step, since Qt drops it with its context object.
    if (sourceText) sourceText->setTextDidEndEditing([this] { textDidEndEditing(); });
    if (sourceSearchField)
        connect(sourceSearchField, &QLineEdit::textChanged, this,
                [this] { handleFilterSources(); });
}

void sourceTableDataSource::refreshWithGED(GCFile& ged) {
    ged_ = &ged;
    // The rows are a list of their own, so sorting them leaves the store's order unchanged.
    displayedSources_ = ged.sources();
    writeCounter();
    if (sourceTable) sourceTable->reloadData();
}

void sourceTableDataSource::refresh() {
    // Cleared here because handleFilterSources returns early when there is no store, and old rows
    // would otherwise remain.
    displayedSources_.clear();
    handleFilterSources();
}

void sourceTableDataSource::handleFilterSources() {
    if (!ged_) return;
    const std::string query =
        lowerCaseText(sourceSearchField ? sourceSearchField->text().toStdString() : std::string());
    displayedSources_.clear();
    for (const FieldPtr& source : ged_->sources()) {
        // An empty query accepts every source. Otherwise author, title and text are tried in turn
        // and the later ones are skipped after a hit: "smi" found in the author "Smith" never
        // reads the text.
        bool match = query.empty();
        if (!match)
            if (auto author = source->valueOfSubfieldWithType("AUTH"))
                match = containsLower(*author, query);
        if (!match)
            if (auto title = source->valueOfSubfieldWithType("TITL"))
                match = containsLower(*title, query);
        if (!match)
            if (FieldPtr text = source->subfieldWithType("TEXT"))
                match = containsLower(text->textValue(), query);
        if (match) displayedSources_.push_back(source);
    }
    writeCounter();
    if (sourceTable) sourceTable->reloadData();
}

// Counts the rows shown against the whole store, as in "3 of 12 sources", so it has to run after
// displayedSources_ is rebuilt.
void sourceTableDataSource::writeCounter() {
    if (!sourceMessageText || !ged_) return;
    sourceMessageText->setText(
        QStringLiteral("%1 of %2 sources").arg(displayedSources_.size()).arg(ged_->numSources()));
}

// Looks for the same record object, not equal contents. A source that the filter hides leaves the
// selection as it was.
void sourceTableDataSource::selectSource(const FieldPtr& source) {
    if (!sourceTable) return;
    for (size_t i = 0; i < displayedSources_.size(); ++i)
        if (displayedSources_[i] == source) {
            sourceTable->selectRow(static_cast<int>(i));
            return;
        }
}

FieldPtr sourceTableDataSource::selectedSource() const {
    return sourceTable ? sourceAt(sourceTable->selectedRow()) : nullptr;
}

FieldPtr sourceTableDataSource::sourceAt(int row) const {
    // A negative row, such as -1 for no selection, is refused before the cast to size_t could turn
    // it into a huge index.
    if (row < 0 || row >= static_cast<int>(displayedSources_.size())) return nullptr;
    return displayedSources_[static_cast<size_t>(row)];
}

int sourceTableDataSource::numberOfRowsInTableView(TableView&) {
    return static_cast<int>(displayedSources_.size());
}

ObjectValue sourceTableDataSource::objectValueForTableColumn(TableView&, const TableColumn& column,
                                                             int row) {
    FieldPtr source = sourceAt(row);
    return source ? lists::sourceCellText(*source, column.identifier()) : "---";
}

void sourceTableDataSource::setObjectValue(TableView&, const std::string& value,
                                           const TableColumn& column, int row) {
    FieldPtr source = sourceAt(row);
    // Clearing a cell is ignored, so the old author or title stays.
    if (value.empty() || !source) return;
    if (const Column* c = columnFor(column.identifier()); c && ged_) {
        // The scope names the undo step, "Edit Author" for instance, and ends with this block, so
        // the step is closed before changed() tells the document.
        Change change(*ged_, std::string("Edit ") + c->title);
        edit::setSourceField(*ged_, *source, c->tag, value);
    }
    changed();
}

void sourceTableDataSource::selectionDidChange(TableView& tableView) {
    FieldPtr source = sourceAt(tableView.selectedRow());
    if (!source) return;  // an emptied selection keeps the source and its text
    currentSource_ = source;
    if (sourceText) sourceText->setString(lists::sourceFullText(*source));
}

void sourceTableDataSource::didClickTableColumn(TableView& tableView, const TableColumn& column) {
    // The click is registered even when there are no rows to sort, so the header's state follows
    // each click.
    const bool descending = header_.click(tableView, column);
    if (const Column* c = columnFor(column.identifier()); c && !displayedSources_.empty()) {
        const char* tag = c->tag;
        lists::sortByKey(
            displayedSources_, [tag](const GCField& s) { return s.valueOfSubfieldWithType(tag); },
            compareLineValues, descending);
    }
    tableView.reloadData();
}

int sourceTableDataSource::rowToSelectAfterReload(TableView&, int) {
    // Matches by record, so the row is found again after its number changed; -1 means the filter
    // has hidden it.
    for (size_t i = 0; i < displayedSources_.size(); ++i)
        if (displayedSources_[i] == currentSource_) return static_cast<int>(i);
    return -1;
}

void sourceTableDataSource::commitEditing() {
    if (sourceTable) sourceTable->commitEditing();
    if (sourceText) sourceText->endEditing();
}

void sourceTableDataSource::changed() {
    if (document_) document_->handleContentChange();
}

void sourceTableDataSource::textDidEndEditing() {
    // Writes to currentSource_ and not to the selected row, so typed text reaches the record it
    // was shown for even after the selection was emptied.
    if (currentSource_ && ged_)
        edit::setSourceText(*ged_, *currentSource_,
                            sourceText ? sourceText->string() : std::string());
    if (sourceTable) sourceTable->reloadData();
    changed();
}
