/*
 * Turns the text of a search field into a drop-down list of people and selects the one picked.
 * Typing, or switching the sounds-like box, leads to search(), which asks a name index for the
 * matches, keeps them in found_ and fills the list; arrow keys, Return and clicks then work on row
 * numbers. Row i of the list is entry i of found_, so both have to be filled in the same order.
 * The index is built on demand and dropped by contentChanged().
 */
#include "PersonFinder.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QResizeEvent>
#include <QTabWidget>

#include "MyDocument.h"
#include "NameSearch.h"
#include "TableView.h"
#include "indiTableDataSource.h"

namespace {

// More rows than anyone reads; the last row says how many more there are.
constexpr int kShownRows = 200;
constexpr int kVisibleRows = 12;

// A person with a blank name is shown by the record's field value instead. One known date is
// enough for the brackets: a birth of 1850 and no death gives "(1850 – )".
QString resultText(const INDI& person) {
    QString text = QString::fromStdString(person.fullName());
    if (text.trimmed().isEmpty()) text = QString::fromStdString(person.fieldValue());
    const auto birth = person.birthDateText(), death = person.deathDateText();
    if (birth || death)
        text += QStringLiteral("  (%1 \u2013 %2)")
                    .arg(QString::fromStdString(birth.value_or("")),
                         QString::fromStdString(death.value_or("")));
    return text;
}

}  // namespace

PersonFinder::PersonFinder(MyDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setObjectName("personFinder");
    field_ = new QLineEdit;
    field_->setObjectName("findPersonField");
    field_->setPlaceholderText(tr("Find a person by any part of a name"));
    field_->setClearButtonEnabled(true);
    soundsLike_ = new QCheckBox(tr("Sounds like"));
    soundsLike_->setObjectName("soundsLikeBox");
    // A click on it leaves the typing in the field.
    soundsLike_->setFocusPolicy(Qt::TabFocus);
    soundsLike_->setToolTip(tr("Also find surnames that sound alike (Daitch-Mokotoff Soundex)"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field_, 1);
    row->addWidget(soundsLike_);

    // The list has no parent until showResults() first puts it into the window, hence the QPointer
    // and the delete in the destructor.
    results_ = new QListWidget;
    results_->setObjectName("findResults");
    results_->setFocusPolicy(Qt::NoFocus);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->hide();

    // textEdited is not sent for text set from code, so only the user's own editing starts a
    // search here.
    connect(field_, &QLineEdit::textEdited, this, [this] { search(); });
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) hideResults();  // the clear button
    });
    connect(soundsLike_, &QCheckBox::toggled, this, [this] {
        if (!field_->text().isEmpty()) search();
    });
    connect(results_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(results_->row(item)); });
    field_->installEventFilter(this);
}

PersonFinder::~PersonFinder() {
    // The window may already have deleted the list (the pointer is then null).
    delete results_.data();
}

// Selecting the text lets the next key replace it. The search is run again because
// contentChanged() may have emptied found_ while the text stayed in the field.
void PersonFinder::focusField() {
    window()->activateWindow();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    if (!field_->text().isEmpty()) search();
}

// With found_ empty, step() and choose() do nothing until the next search, so no key can reach a
// record of the old content.
void PersonFinder::contentChanged() {
    hideResults();
    found_.clear();
    index_.reset();  // it holds the records
}

// Rebuilds the index when there is none or when the document's generation has moved on. The
// reference is good until the next rebuild or contentChanged().
const NameSearchIndex& PersonFinder::index() {
    if (!index_ || indexGeneration_ != document_.contentGeneration()) {
        index_ = std::make_unique<NameSearchIndex>(document_.ged());
        indexGeneration_ = document_.contentGeneration();
    }
    return *index_;
}

void PersonFinder::search() {
    results_->clear();
    found_.clear();
    if (field_->text().trimmed().isEmpty()) {
        hideResults();
        return;
    }
    found_ = index().find(field_->text().toStdString(), soundsLike_->isChecked());
    const int shown = std::min<int>(kShownRows, static_cast<int>(found_.size()));
    for (int i = 0; i < shown; ++i) results_->addItem(resultText(*found_[static_cast<size_t>(i)]));
    // The note goes below the people: with 230 matches, rows 0 to 199 are people and row 200 says
    // 30 more. choose() refuses that row, as it is not below kShownRows, and refuses "Nobody
    // found" because found_ is empty.
    if (found_.empty() || static_cast<int>(found_.size()) > shown) {
        auto* note =
            new QListWidgetItem(found_.empty() ? tr("Nobody found")
                                               : tr("%n more: type more of the name", nullptr,
                                                    static_cast<int>(found_.size()) - shown));
        note->setFlags(Qt::NoItemFlags);
        results_->addItem(note);
    }
    showResults();
}

void PersonFinder::showResults() {
    QWidget* top = window();
    // setParent() hides a widget, so the show() at the end is needed even if the list was visible
    // before.
    if (results_->parentWidget() != top) results_->setParent(top);
    const QPoint below = field_->mapTo(top, QPoint(0, field_->height()));
    const int rowHeight =
        results_->sizeHintForRow(0) > 0 ? results_->sizeHintForRow(0) : fontMetrics().height() + 4;
    const int rows = std::min(results_->count(), kVisibleRows);
    // Twelve rows at most are in view and the rest scroll: 200 rows of 18 pixels with a frame of 1
    // give 12 * 18 + 2 = 218, cut further where the window ends.
    const int height = rows * rowHeight + 2 * results_->frameWidth();
    results_->setGeometry(below.x(), below.y(), field_->width(),
                          std::min(height, top->height() - below.y()));
    results_->raise();
    results_->show();
}

void PersonFinder::hideResults() {
    results_->hide();
}

void PersonFinder::step(int by) {
    if (found_.empty()) return;
    if (!results_->isVisible()) showResults();
    // The last person, not the last row, is the limit, so the keys stop before the "more" note.
    // With no current row, Down starts at the first person and Up at the last; after that the ends
    // hold and do not wrap.
    const int last = std::min<int>(kShownRows, static_cast<int>(found_.size())) - 1;
    const int row = results_->currentRow() < 0 ? (by > 0 ? 0 : last)
                                               : std::clamp(results_->currentRow() + by, 0, last);
    results_->setCurrentRow(row);
    results_->scrollToItem(results_->item(row));
}

void PersonFinder::choose(int row) {
    if (row < 0 || row >= static_cast<int>(found_.size()) || row >= kShownRows) return;
    const IndiPtr person = found_[static_cast<size_t>(row)];
    hideResults();
    // A person who has left the store since the search is dropped without a selection.
    if (!document_.ged().holdsRecord(person)) return;
    document_.mainTabView->setCurrentIndex(0);
    // The surname filter may hide the person; the find asks for them, so the filter goes.
    if (document_.indiDataSource() && document_.indiDataSource()->indexOfIndi(person) < 0)
        document_.indiSearchField->clear();
    document_.selectIndi(person);
    document_.indiTable->setFocus(Qt::OtherFocusReason);
}

void PersonFinder::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (results_->isVisible()) showResults();
}

// Returning true keeps a key from the field. Return and Escape are taken only while the list is
// open; otherwise they go on to the field as usual.
bool PersonFinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_) return QWidget::eventFilter(watched, event);
    // A closed document's window lives on for a moment (it is deleted later) and may still be
    // activated; its field must not reach for the document then.
    if (!RecordDocument::isOpen(&document_)) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // The index is built as the user arrives, so that the keys typed next find at once.
        index();
    } else if (event->type() == QEvent::FocusOut) {
        // Switching to another window or opening a pop-up such as the field's context menu is no
        // real departure, so the list stays open for the return.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) hideResults();
    } else if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Down:
                step(1);
                return true;
            case Qt::Key_Up:
                step(-1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!results_->isVisible()) return false;
                // Return without a chosen row takes the first person, so typing a name and
                // pressing Return is enough.
                choose(results_->currentRow() < 0 ? 0 : results_->currentRow());
                return true;
            case Qt::Key_Escape:
                if (!results_->isVisible()) return false;
                hideResults();
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
