/*
 * Runs a chooser sheet from its widgets to the answer. Installing a list and editing the filter
 * text both end in filterWithString, which rebuilds displayed_ as positions into people_ and then
 * reloads the table. The table asks this object for its rows, and indiAtRow turns a row back into
 * a person through those positions. highlighted_ remembers a person rather than a row, so the
 * selection can follow that person through a reload. The buttons, keys and double clicks lead to
 * okAction_ and cancelAction_, which the subclasses bind to the family panel.
 */
#include "selectionDataSource.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "TextCase.h"
#include "famDetailPanel.h"

namespace {

// The sheet's keys, watched on the filter field and on the table.
class ChooserKeys : public QObject {
public:
    // These must be set before the filter is installed, because eventFilter calls them unchecked
    // and calling an empty std::function throws.
    std::function<void()> choose, cancel;
    std::function<void(int)> move;
    bool movesSelection = false;  // Up and Down, from the filter field

protected:
    // Returning true consumes the key, so the watched widget does not act on it as well. Any other
    // key passes through, and so do Up and Down when movesSelection is false, which leaves the
    // table its own arrow handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
        } else if (key == Qt::Key_Escape) {
            cancel();
        } else if (movesSelection && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            move(key == Qt::Key_Down ? 1 : -1);
        } else {
            return false;
        }
        return true;
    }
};

// The lifespan's bracket with each date as every other view shows it: the year alone would
// drop what a qualifier or range says ("abt 1808" is not "1808").
std::string datesAsWritten(const INDI& indi) {
    // A missing date goes in as empty text, so the parentheses and the hyphen are there even when
    // neither date is known.
    return "(" + dateAsWritten(indi.birthDateText().value_or("")) + "-" +
           dateAsWritten(indi.deathDateText().value_or("")) + ")";
}

}  // namespace

SelectionDataSource::SelectionDataSource(ChooserKind kind, const std::string& title,
                                         std::function<void()> okAction,
                                         std::function<void()> cancelAction)
    : kind_(kind), okAction_(std::move(okAction)), cancelAction_(std::move(cancelAction)) {
    initNib(title);
}

// The QPointer turns null if Qt has already deleted the sheet, and table_ dangles from then on, so
// it is touched only while the sheet lives. The table is detached first so that it cannot call
// back into this object while the sheet is torn down.
SelectionDataSource::~SelectionDataSource() {
    if (sheet_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
        delete sheet_;
    }
}

void SelectionDataSource::initNib(const std::string& title) {
    // Made without a parent, so this object owns it. The layouts hand the other widgets to the
    // sheet, and deleting the sheet deletes them too.
    sheet_ = new QWidget();
    sheet_->setWindowTitle(QString::fromStdString(title));
    sheet_->resize(420, 460);
    auto* layout = new QVBoxLayout(sheet_);
    auto* filterRow = new QHBoxLayout();
    auto* filterLabel = new QLabel(QStringLiteral("Surname &begins with:"));
    filterField_ = new TextField();
    filterField_->setPlaceholderText(QStringLiteral("all people"));
    filterField_->setClearButtonEnabled(true);
    // The buddy gives the label's "&b" its effect: the shortcut for B moves the focus to the
    // filter field.
    filterLabel->setBuddy(filterField_);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterField_, 1);
    layout->addLayout(filterRow);

    table_ = new TableView();
    TableColumn& column = table_->addTableColumn({"name", "Name (lifespan)", 360});
    column.setEditable(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"));
    okButton_ = new QPushButton(QStringLiteral("OK"));
    buttons->addWidget(cancelButton_);
    buttons->addWidget(okButton_);
    layout->addLayout(buttons);

    // The sheet is the context object of these connections, so they end when it is deleted.
    QObject::connect(okButton_, &QPushButton::clicked, sheet_, [this] {
        if (selectedIndi()) okAction_();
    });
    okButton_->setEnabled(false);
    QObject::connect(cancelButton_, &QPushButton::clicked, sheet_, [this] { cancelAction_(); });
    QObject::connect(filterField_, &QLineEdit::textChanged, sheet_,
                     [this](const QString& text) { filterWithString(text.toStdString()); });
    // Each widget gets its own filter object because movesSelection differs between them. The
    // widget is the filter's parent, so both go together.
    for (QObject* target : {static_cast<QObject*>(filterField_), static_cast<QObject*>(table_)}) {
        auto* keys = new ChooserKeys();
        keys->setParent(target);
        keys->choose = [this] { chooseFromKeyboard(); };
        keys->cancel = [this] { cancelAction_(); };
        keys->move = [this](int delta) { moveSelection(delta); };
        keys->movesSelection = target == filterField_;
        target->installEventFilter(keys);
    }
    table_->setDataSource(this);
    table_->setDelegate(this);
    // Focus given to the sheet lands in the filter field, so typing filters at once.
    sheet_->setFocusProxy(filterField_);
}

// The positions in the lists index the people, so both must come from the same snapshot and are
// replaced together. Filtering again then rebuilds displayed_, whose old positions may not fit the
// new people.
void SelectionDataSource::install(std::shared_ptr<const std::vector<IndiPtr>> people,
                                  std::shared_ptr<const ChooserLists> lists) {
    people_ = std::move(people);
    lists_ = std::move(lists);
    filterWithString(filterField_->text().toStdString());
}

void SelectionDataSource::filterWithString(const std::string& text) {
    prefix_ = lowerCaseText(text);
    displayed_.clear();
    if (lists_) {
        const std::vector<std::uint32_t>& order = lists_->order(kind_);
        if (prefix_.empty()) {
            displayed_ = order;
        } else {
            // lowerSurnames is indexed by person, not by row. With order {2, 0, 1}, surnames
            // {"smith", "jones", "smart"} and the text "Sm", displayed_ becomes {2, 0}, which
            // keeps the chooser's order.
            for (std::uint32_t i : order)
                if (lists_->lowerSurnames[i].starts_with(prefix_)) displayed_.push_back(i);
        }
    }
    table_->reloadData();
    // Worked out after the reload, because the selection may have changed along with the rows.
    okButton_->setEnabled(selectedIndi() != nullptr);
}

// Null for a row outside the displayed list, including a negative one, so callers can pass
// selectedRow() unchecked.
IndiPtr SelectionDataSource::indiAtRow(int row) const {
    if (!people_ || row < 0 || row >= numberDisplayed()) return nullptr;
    return (*people_)[displayed_[static_cast<std::size_t>(row)]];
}

IndiPtr SelectionDataSource::selectedIndi() const {
    return indiAtRow(table_->selectedRow());
}

int SelectionDataSource::numberOfRowsInTableView(TableView&) {
    return numberDisplayed();
}

ObjectValue SelectionDataSource::objectValueForTableColumn(TableView&, const TableColumn&,
                                                           int row) {
    IndiPtr indi = indiAtRow(row);
    return indi ? indi->fullName() + " " + datesAsWritten(*indi) : std::string();
}

// Losing the selection also clears highlighted_, so a later reload has nobody to restore.
void SelectionDataSource::selectionDidChange(TableView& tableView) {
    highlighted_ = indiAtRow(tableView.selectedRow());
    // OK chooses the highlighted person; with nobody highlighted there is nothing to choose.
    okButton_->setEnabled(highlighted_ != nullptr);
}

void SelectionDataSource::doubleAction(TableView&, int row) {
    if (row >= 0) okAction_();
}

// The old row number is ignored because filtering shifts rows: a person at row 5 of the full list
// may be at row 0 of the filtered one. The match is by object identity, and -1 means that nobody
// is to be selected.
int SelectionDataSource::rowToSelectAfterReload(TableView&, int) {
    if (!highlighted_ || !people_) return -1;
    for (std::size_t r = 0; r < displayed_.size(); ++r)
        if ((*people_)[displayed_[r]] == highlighted_) return static_cast<int>(r);
    return -1;
}

// With nothing selected, Return only highlights the first row, and it takes a second Return to
// choose that person.
void SelectionDataSource::chooseFromKeyboard() {
    if (table_->selectedRow() >= 0) {
        okAction_();
    } else if (numberDisplayed() > 0) {
        table_->selectRow(0);
        table_->scrollRowToVisible(0);
    }
}

void SelectionDataSource::moveSelection(int delta) {
    if (numberDisplayed() == 0) return;
    // The early return keeps the upper bound from falling below 0, which std::clamp does not
    // allow. From a selected row of -1, Down gives 0 and Up gives -2, clamped to 0; on the last
    // row Down stays put.
    const int row = std::clamp(table_->selectedRow() + delta, 0, numberDisplayed() - 1);
    table_->selectRow(row);
    table_->scrollRowToVisible(row);
}

// The actions hold the controller's address, so the controller must outlive the chooser.
childSelectionDataSource::childSelectionDataSource(famDetailPanelController& c)
    : SelectionDataSource(
          ChooserKind::Child, "Add a Child", [p = &c] { p->handleChildOK(); },
          [p = &c] { p->handleChildCancel(); }) {}

husbandSelectionDataSource::husbandSelectionDataSource(famDetailPanelController& c)
    : SelectionDataSource(
          ChooserKind::Husband, "Choose the Husband", [p = &c] { p->handleHusbOK(); },
          [p = &c] { p->handleHusbCancel(); }) {}

wifeSelectionDataSource::wifeSelectionDataSource(famDetailPanelController& c)
    : SelectionDataSource(
          ChooserKind::Wife, "Choose the Wife", [p = &c] { p->handleWifeOK(); },
          [p = &c] { p->handleWifeCancel(); }) {}
