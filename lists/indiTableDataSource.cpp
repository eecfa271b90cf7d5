/*
 * Keeps a list of people as the rows of a table and lets names and sex be edited in place. One
 * static column table holds, for each identifier, how to show, edit and sort a person. Refreshing
 * or filtering rebuilds the list from the store and loses an earlier sort; sorting reorders what
 * is displayed. An edit is written to the store inside a Change, then the view reloads and the
 * document, if there is one, is told. Sex does not go through a cell editor: the request to edit
 * it toggles the value and is then refused.
 */
#include "indiTableDataSource.h"

#include "ChangeJournal.h"
#include "Edits.h"
#include "TextCase.h"

namespace {

// What a sort compares, made once per person: up to three texts, then a date. The columns fill
// them so that the generic comparison below gives INDI's orderings (compareLastName: surname,
// given name, birth; compareSex: sex, then compareLastName's keys; ...); unused texts stay equal.
struct SortKey {
    std::string a, b, c;
    DateOrderKey date;
};

// Texts are compared in order and the date last, so a column ranks its criteria by the slot it
// puts them in. For two people with equal surnames, the surname column goes on to the given name
// in b, finds c empty on both sides, and ends with the birth date.
int compareKeys(const SortKey& x, const SortKey& y) {
    if (int r = compareText(x.a, y.a)) return r;
    if (int r = compareText(x.b, y.b)) return r;
    if (int r = compareText(x.c, y.c)) return r;
    return x.date.compare(y.date);
}

// A missing date is treated as empty text.
ObjectValue dateCell(const std::optional<std::string>& text) {
    return dateAsWritten(text.value_or(""));
}

struct Column {
    const char* identifier;
    const char* title;
    int width;
    ObjectValue (*value)(const INDI&);
    void (*edit)(GCFile&, INDI&, const std::string&);  // null: the edit writes nothing
    SortKey (*sortKey)(const INDI&);
};

const Column kColumns[] = {
    {"givenName", "Given name", 140, [](const INDI& p) -> ObjectValue { return p.firstName(); },
     [](GCFile& g, INDI& p, const std::string& v) {
         edit::setNamePart(g, p, edit::NamePart::Given, v);
     },
     [](const INDI& p) {
         // The surname takes no part here: two people with the same given name are ordered by
         // birth alone.
         return SortKey{p.firstName(), {}, {}, p.birthOrderKey()};
     }},
    {"surname", "Surname", 140, [](const INDI& p) -> ObjectValue { return p.lastName(); },
     [](GCFile& g, INDI& p, const std::string& v) {
         edit::setNamePart(g, p, edit::NamePart::Surname, v);
     },
     [](const INDI& p) {
         return SortKey{p.lastName(), p.firstName(), {}, p.birthOrderKey()};
     }},
    {"nameSuffix", "Suffix", 60, [](const INDI& p) -> ObjectValue { return p.nameSuffix(); },
     [](GCFile& g, INDI& p, const std::string& v) {
         edit::setNamePart(g, p, edit::NamePart::Suffix, v);
     },
     [](const INDI& p) {
         return SortKey{p.nameSuffix(), p.lastName(), p.firstName(), p.birthOrderKey()};
     }},
    {"sex", "Sex", 40,
     [](const INDI& p) -> ObjectValue {
         // Any other value, the empty one included, shows the question mark.
         const std::string sex = p.sex();
         return Image::imageNamed(sex == "M"   ? "male"
                                  : sex == "F" ? "female"
                                  : sex == "X" ? "otherSex"
                                               : "questionMark");
     },
     // Only m, M, f and F upper-case to exactly "M" or "F"; the rest writes nothing.
     [](GCFile& g, INDI& p, const std::string& v) { edit::setSex(g, p, v); },
     [](const INDI& p) {
         // Sorts on the stored sex, not on the image name shown in the cell.
         return SortKey{p.sex(), p.lastName(), p.firstName(), p.birthOrderKey()};
     }},
    {"birthDate", "Born", 110, [](const INDI& p) { return dateCell(p.birthDateText()); }, nullptr,
     [](const INDI& p) {
         return SortKey{{}, {}, {}, p.birthOrderKey()};
     }},
    {"deathDate", "Died", 110, [](const INDI& p) { return dateCell(p.deathDateText()); }, nullptr,
     [](const INDI& p) {
         return SortKey{{}, {}, {}, p.deathOrderKey()};
     }},
};

// Null for an unknown identifier, which callers must test. The pointer leads into the static
// table, so it stays valid.
const Column* columnFor(const std::string& identifier) {
    for (const Column& c : kColumns)
        if (identifier == c.identifier) return &c;
    return nullptr;
}

}  // namespace

indiTableDataSource::indiTableDataSource(GCFile& ged, RecordDocument* document)
    : ged_(&ged), document_(document) {
    refresh();
}

void indiTableDataSource::addTableColumns(TableView& tableView) {
    for (const Column& c : kColumns) {
        TableColumn& column = tableView.addTableColumn({c.identifier, c.title, c.width});
        // Dates are computed from events; their cells have nothing to edit.
        column.setEditable(c.edit != nullptr);
        // The view makes this a comparison of characters; two plain char pointers would compare
        // addresses.
        if (std::string_view(c.identifier) == "sex")
            column.setDataCell(TableColumn::DataCell::Image);
    }
}

void indiTableDataSource::setGED(GCFile& ged) {
    ged_ = &ged;
    // Unlike a bare pointer change, this also replaces the rows, so that later edits do not pair
    // people of the old store with the new one.
    refresh();
}

void indiTableDataSource::refresh() {
    displayedIndividuals_ = ged_->individuals();
}

void indiTableDataSource::filterWithString(const std::string& text) {
    const std::string prefix = lowerCaseText(text);
    if (prefix.empty()) {
        refresh();
        return;
    }
    // Refilled from the whole store, so a new text is not limited to the matches of the previous
    // one.
    displayedIndividuals_.clear();
    for (const IndiPtr& indi : ged_->individuals())
        if (lists::beginsIgnoringCase(indi->lastName(), prefix))
            displayedIndividuals_.push_back(indi);
}

void indiTableDataSource::sortIndisUsingFieldId(const std::string& identifier, bool descending) {
    const Column* column = columnFor(identifier);
    // An unknown column leaves the order as it is.
    if (!column || displayedIndividuals_.empty()) return;
    lists::sortByKey(displayedIndividuals_, column->sortKey, compareKeys, descending);
}

IndiPtr indiTableDataSource::indiAtIndex(int row) const {
    if (row < 0 || row >= numberDisplayed()) return nullptr;
    return displayedIndividuals_[static_cast<size_t>(row)];
}

int indiTableDataSource::indexOfIndi(const IndiPtr& indi) const {
    // Compares the pointers, not the contents, so two people with equal names remain distinct.
    for (size_t i = 0; i < displayedIndividuals_.size(); ++i)
        if (displayedIndividuals_[i] == indi) return static_cast<int>(i);
    return -1;
}

int indiTableDataSource::numberOfRowsInTableView(TableView&) {
    return numberDisplayed();
}

ObjectValue indiTableDataSource::objectValueForTableColumn(TableView&, const TableColumn& column,
                                                           int row) {
    const Column* c = columnFor(column.identifier());
    IndiPtr indi = indiAtIndex(row);
    if (!c || !indi) return "Error";
    return c->value(*indi);
}

void indiTableDataSource::setObjectValue(TableView& tableView, const std::string& value,
                                         const TableColumn& column, int row) {
    const Column* c = columnFor(column.identifier());
    // Three conditions guard the write: the row exists, the column is known, and it has an edit
    // function, which the two date columns lack.
    if (IndiPtr indi = indiAtIndex(row); indi && c && c->edit) {
        // The label comes from the column title, for example "Edit Surname". The Change must exist
        // before the edit runs, and it ends with this block, before the view and the document are
        // refreshed.
        Change change(*ged_, std::string("Edit ") + c->title);
        c->edit(*ged_, *indi, value);
    }
    // Even an edit that wrote nothing refreshes the views and counts as a change.
    tableView.reloadData();
    changed();
}

bool indiTableDataSource::shouldEditTableColumn(TableView& tableView, const TableColumn& column,
                                                int row) {
    // True here even for the date columns; those are held back by the editable flag set when the
    // columns are added.
    if (column.identifier() != "sex") return true;
    if (IndiPtr indi = indiAtIndex(row)) {
        Change change(*ged_, std::string("Edit ") + column.title());
        // "M" becomes "F", and everything else becomes "M", so a person with "X" or no sex gets
        // "M" first and "F" on the next toggle.
        edit::setSex(*ged_, *indi, indi->sex() == "M" ? "F" : "M");
    }
    tableView.reloadData();
    changed();
    // The toggle has already done the edit, so no cell editor may open.
    return false;
}

void indiTableDataSource::didClickTableColumn(TableView& tableView, const TableColumn& column) {
    // Gives the direction that the sort needs, hence the order of these calls.
    const bool descending = header_.click(tableView, column);
    sortIndisUsingFieldId(column.identifier(), descending);
    tableView.reloadData();
}

void indiTableDataSource::selectionDidChange(TableView&) {
    if (document_) document_->handleSelectIndi();
}

int indiTableDataSource::rowToSelectAfterReload(TableView&, int previousRow) {
    // The row is searched anew because a sort or filter may have moved the person; -1 results when
    // they are not displayed.
    return document_ ? indexOfIndi(document_->currentIndi()) : previousRow;
}

void indiTableDataSource::changed() {
    if (document_) document_->handleContentChange();
}
