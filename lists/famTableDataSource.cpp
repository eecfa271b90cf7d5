/*
 * Keeps a list of families as the rows of a table: a row number is an index into that list. One
 * static column table supplies the titles, the cell texts and the sort keys, so adding columns,
 * drawing cells and sorting all look a column up by its identifier. Filtering and refreshing
 * rebuild the list from the store, which drops an earlier sort, while sorting reorders the rows
 * already there. Selection lives in the document: it is told of a change and asked for its current
 * family after a reload.
 */
#include "famTableDataSource.h"

#include "INDI.h"
#include "TextCase.h"

namespace {

// What a sort compares, made once per family: two spouses' surnames (none when the spouse is
// missing), then the marriage date. The columns fill them so that the comparison below gives
// FAM's orderings; unused parts stay equal.
struct SortKey {
    // An empty optional means no spouse, which differs from a present spouse whose surname is
    // empty: that one still sorts ahead of a missing one.
    std::optional<std::string> first, second;
    DateOrderKey date;
};

// A present spouse comes before a missing one.
int compareSpouses(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a && b) return compareText(*a, *b);
    if (a) return -1;
    if (b) return 1;
    return 0;
}

// The first difference decides. The marriage column leaves both texts unset, so they tie and only
// the date counts; the spouse columns leave the dates equal.
int compareKeys(const SortKey& x, const SortKey& y) {
    if (int r = compareSpouses(x.first, y.first)) return r;
    if (int r = compareSpouses(x.second, y.second)) return r;
    return x.date.compare(y.date);
}

std::optional<std::string> surnameOf(const IndiPtr& spouse) {
    return spouse ? std::optional<std::string>(spouse->lastName()) : std::nullopt;
}

std::string nameOf(const IndiPtr& spouse) {
    return spouse ? spouse->fullName() : "---";
}

struct Column {
    const char* identifier;
    const char* title;
    int width;
    // Plain function pointers, so the lambdas in the table cannot capture; the store that resolves
    // a family's spouses comes in as an argument.
    ObjectValue (*value)(const FAM&, const GCFile&);
    SortKey (*sortKey)(const FAM&, const GCFile&);
};

const Column kColumns[] = {
    {"husband", "Husband", 200,
     [](const FAM& f, const GCFile& g) -> ObjectValue { return nameOf(f.husband(g)); },
     [](const FAM& f, const GCFile& g) {
         // The wife's surname separates families whose husbands share a surname; the wife column
         // mirrors this.
         return SortKey{surnameOf(f.husband(g)), surnameOf(f.wife(g)), {}};
     }},
    {"wife", "Wife", 200,
     [](const FAM& f, const GCFile& g) -> ObjectValue { return nameOf(f.wife(g)); },
     [](const FAM& f, const GCFile& g) {
         return SortKey{surnameOf(f.wife(g)), surnameOf(f.husband(g)), {}};
     }},
    {"marriageDate", "Married", 110,
     [](const FAM& f, const GCFile&) -> ObjectValue {
         return dateAsWritten(f.marriageDateText().value_or(""));
     },
     [](const FAM& f, const GCFile&) {
         return SortKey{{}, {}, DateOrderKey::ofEvent(f, "MARR")};
     }},
};

const Column* columnFor(const std::string& identifier) {
    for (const Column& c : kColumns)
        if (identifier == c.identifier) return &c;
    return nullptr;
}

}  // namespace

famTableDataSource::famTableDataSource(GCFile& ged, RecordDocument* document)
    : ged_(&ged), document_(document) {
    refresh();
}

void famTableDataSource::addTableColumns(TableView& tableView) {
    for (const Column& c : kColumns)
        tableView.addTableColumn({c.identifier, c.title, c.width}).setEditable(false);
}

void famTableDataSource::refresh() {
    displayedFams_ = ged_->families();
}

void famTableDataSource::filterWithString(const std::string& text) {
    const std::string prefix = lowerCaseText(text);
    if (prefix.empty()) {
        refresh();
        return;
    }
    // Starts again from the whole store, not from the rows shown, so shortening the search text
    // brings families back.
    displayedFams_.clear();
    for (const FamPtr& fam : ged_->families()) {
        IndiPtr husband = fam->husband(*ged_);
        bool match = husband && lists::beginsIgnoringCase(husband->lastName(), prefix);
        // The wife is looked up only when the husband did not match, and a family matching through
        // both is still listed once.
        if (!match) {
            IndiPtr wife = fam->wife(*ged_);
            match = wife && lists::beginsIgnoringCase(wife->lastName(), prefix);
        }
        if (match) displayedFams_.push_back(fam);
    }
}

void famTableDataSource::sortFamsUsingFieldId(const std::string& identifier, bool descending) {
    const Column* column = columnFor(identifier);
    if (!column || displayedFams_.empty()) return;
    const GCFile& store = *ged_;
    lists::sortByKey(
        displayedFams_, [&](const FAM& f) { return column->sortKey(f, store); }, compareKeys,
        descending);
}

FamPtr famTableDataSource::famAtIndex(int row) const {
    // The range test precedes the cast, since -1 would turn into a huge unsigned index.
    if (row < 0 || row >= numberDisplayed()) return nullptr;
    return displayedFams_[static_cast<size_t>(row)];
}

int famTableDataSource::indexOfFam(const FamPtr& fam) const {
    for (size_t i = 0; i < displayedFams_.size(); ++i)
        if (displayedFams_[i] == fam) return static_cast<int>(i);
    return -1;
}

int famTableDataSource::numberOfRowsInTableView(TableView&) {
    return numberDisplayed();
}

ObjectValue famTableDataSource::objectValueForTableColumn(TableView&, const TableColumn& column,
                                                          int row) {
    const Column* c = columnFor(column.identifier());
    FamPtr fam = famAtIndex(row);
    if (!c || !fam) return "Error";
    return c->value(*fam, *ged_);
}

void famTableDataSource::didClickTableColumn(TableView& tableView, const TableColumn& column) {
    // The click must come first because it yields the direction for the sort; the reload then
    // shows the new order.
    const bool descending = header_.click(tableView, column);
    sortFamsUsingFieldId(column.identifier(), descending);
    tableView.reloadData();
}

void famTableDataSource::selectionDidChange(TableView&) {
    if (document_) document_->handleSelectFam();
}

int famTableDataSource::rowToSelectAfterReload(TableView&, int previousRow) {
    // With a document, a current family that the filter hides gives -1; without one, the row
    // number stays even if another family now occupies it.
    return document_ ? indexOfFam(document_->currentFam()) : previousRow;
}
