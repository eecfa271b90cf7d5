/*
 * Lets the user choose a second person, compares the two side by side and merges them. The chooser
 * hands two labels to the merge window, which looks the people up in the store and offers three
 * independent choices: record, primary name and sex. Merging passes these to the model; on success
 * the tables are refreshed, the document is told of the change and the survivor is selected, while
 * a refusal leaves the window open. Both dialogs are children of the document's window and delete
 * themselves on closing.
 */
#include "MergePeopleWindow.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Document.h"
#include "Edits.h"
#include "FAM.h"
#include "MyDocument.h"
#include "TableView.h"
#include "famTableDataSource.h"
#include "indiTableDataSource.h"

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Gives a person without a name a visible placeholder, so that no list row or button label is left
// blank.
QString nameOf(const INDI& person) {
    const std::string name = person.fullName();
    return name.empty() ? QObject::tr("(no name)") : text(name);
}

// What the user compares: every name, the sex, the events with date and place, the families.
QString summary(const GCFile& store, const INDI& person) {
    QStringList lines;
    for (const std::string& name : person.valuesOfSubfieldsWithType("NAME"))
        lines << QObject::tr("Name: %1").arg(text(name));
    lines << QObject::tr("Sex: %1").arg(person.sex().empty() ? QObject::tr("not recorded")
                                                             : text(person.sex()));
    for (const FieldPtr& line : person.subfields()) {
        // Other subfields are passed over; names, sex and family links have loops or lines of
        // their own here.
        if (!line->isEvent()) continue;
        // The tag comes first and missing parts are skipped: BIRT with the date "1900" and the
        // place "Leeds" gives "BIRT 1900, Leeds", without a date "BIRT, Leeds".
        QString event = text(line->fieldType());
        if (auto date = line->valueOfSubfieldWithType("DATE")) event += " " + text(*date);
        if (auto place = line->valueOfSubfieldWithType("PLAC")) event += ", " + text(*place);
        lines << event;
    }
    for (const FamPtr& family : person.spouseFamilies(store)) {
        // A family with no partner recorded is still listed, so the user sees the link.
        const IndiPtr partner = family->partnerByIdentity(person, store);
        lines << QObject::tr("Family %1 with %2")
                     .arg(text(family->fieldValue()),
                          partner ? nameOf(*partner) : QObject::tr("nobody recorded"));
    }
    for (const std::string& label : person.valuesOfSubfieldsWithType("FAMC"))
        lines << QObject::tr("Child in family %1").arg(text(label));
    return lines.join('\n');
}

// The individuals chooser: every other person of the file, filtered by what is typed.
class PersonChooser : public QDialog {
public:
    PersonChooser(MyDocument& document, const IndiPtr& first)
        : QDialog(document.window()), document_(document) {
        setObjectName("MergePeopleChooser");
        setWindowTitle(tr("Merge %1 With").arg(nameOf(*first)));
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        filter_ = new QLineEdit(this);
        filter_->setPlaceholderText(tr("Filter by name"));
        list_ = new QListWidget(this);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(filter_);
        layout->addWidget(list_);
        layout->addWidget(buttons);
        for (const IndiPtr& person : document.ged().individuals()) {
            // A person can't be merged with themselves, so the first one is left out.
            if (person == first) continue;
            auto* item = new QListWidgetItem(
                QStringLiteral("%1 %2 %3")
                    .arg(nameOf(*person), text(person->lifespan()), text(person->fieldValue())));
            // The label is kept apart from the row's text, so accept() needn't take it out of a
            // string made for reading.
            item->setData(Qt::UserRole, text(person->fieldValue()));
            list_->addItem(item);
        }
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        ok_ = buttons->button(QDialogButtonBox::Ok);
        // Stays disabled until a row is chosen.
        ok_->setEnabled(false);
        connect(list_, &QListWidget::currentRowChanged, this, [this] {
            ok_->setEnabled(list_->currentItem() && !list_->currentItem()->isHidden());
        });
        // The match runs over the whole row, label included, so "i12" finds "@I12@" as well as
        // names. An empty filter shows every row again.
        connect(filter_, &QLineEdit::textChanged, this, [this](const QString& typed) {
            for (int i = 0; i < list_->count(); ++i)
                list_->item(i)->setHidden(
                    !list_->item(i)->text().contains(typed, Qt::CaseInsensitive));
        });
        connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        firstLabel_ = first->fieldValue();
    }

    // The OK button and a double click both end here. Filtering hides rows without moving the
    // current one, so a hidden choice is refused here too.
    void accept() override {
        QListWidgetItem* item = list_->currentItem();
        if (!item || item->isHidden()) return;
        const std::string second = item->data(Qt::UserRole).toString().toStdString();
        // The chooser closes before the merge window opens. Its deletion on close is deferred to
        // the event loop, so the members used on the next line are still there.
        QDialog::accept();
        MergePeopleWindow::show(document_, firstLabel_, second);
    }

private:
    MyDocument& document_;
    std::string firstLabel_;
    QLineEdit* filter_;
    QListWidget* list_;
    QPushButton* ok_;
};

}  // namespace

void MergePeopleWindow::chooseAndShow(MyDocument& document) {
    const IndiPtr first = document.currentIndi();
    // The command does nothing without a selected person or a window to attach the chooser to.
    if (!first || !document.window()) return;
    auto* chooser = new PersonChooser(document, first);
    // open() returns at once, so the chooser must live on the heap; it deletes itself when closed.
    chooser->open();
}

void MergePeopleWindow::show(MyDocument& document, const std::string& keepLabel,
                             const std::string& otherLabel) {
    if (!document.window()) return;
    auto* window = new MergePeopleWindow(document, keepLabel, otherLabel);
    window->open();
}

// Takes labels rather than records. They are resolved here for display and again by the merge, so
// the window holds no pointer to a person while it waits.
MergePeopleWindow::MergePeopleWindow(MyDocument& document, const std::string& first,
                                     const std::string& second)
    : QDialog(document.window()), document_(document), labels_{first, second} {
    setObjectName("MergePeopleWindow");
    setWindowTitle(tr("Merge People"));
    setAttribute(Qt::WA_DeleteOnClose);
    const GCFile& store = document.ged();
    auto* grid = new QGridLayout;
    auto* keepGroup = new QButtonGroup(this);
    auto* nameGroup = new QButtonGroup(this);
    auto* sexGroup = new QButtonGroup(this);
    for (int side = 0; side < 2; ++side) {
        // Null when the label no longer names a person; the column then says so and its buttons
        // are made with fallback texts.
        const IndiPtr person = store.indiWithLabel(labels_[side]);
        auto* box = new QGroupBox(text(labels_[side]), this);
        auto* column = new QVBoxLayout(box);
        auto* details =
            new QLabel(person ? summary(store, *person)
                              : tr("%1 is not a person in this file.").arg(text(labels_[side])),
                       box);
        details->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        column->addWidget(details, 1);
        keep_[side] = new QRadioButton(tr("Keep this record"), box);
        name_[side] =
            new QRadioButton(tr("Primary name: %1").arg(person ? nameOf(*person) : QString()), box);
        sex_[side] = new QRadioButton(
            tr("Sex: %1").arg(person && !person->sex().empty() ? text(person->sex())
                                                               : tr("not recorded")),
            box);
        for (QRadioButton* b : {keep_[side], name_[side], sex_[side]}) column->addWidget(b);
        // Radio buttons exclude each other within one parent by default. These groups instead pair
        // the buttons across the two boxes, so the name can come from one person and the sex from
        // the other.
        keepGroup->addButton(keep_[side]);
        nameGroup->addButton(name_[side]);
        sexGroup->addButton(sex_[side]);
        grid->addWidget(box, 0, side);
    }
    // The first person is the default for all three choices, so exactly one button of each pair is
    // always checked.
    keep_[0]->setChecked(true);
    name_[0]->setChecked(true);
    sex_[0]->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    merge_ = buttons->addButton(tr("Merge"), QDialogButtonBox::AcceptRole);
    merge_->setDefault(true);
    // Connected to handleMerge() and not to accept(), so the window closes only after a merge that
    // succeeded.
    connect(buttons, &QDialogButtonBox::accepted, this, &MergePeopleWindow::handleMerge);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons);
}

void MergePeopleWindow::handleMerge() {
    // The name and sex choices are put to the model relative to the record kept. With side 1 kept,
    // other is 0, and otherName is true when the name button of side 0 is checked.
    const int kept = keep_[0]->isChecked() ? 0 : 1;
    const int other = 1 - kept;
    edit::MergeChoices choices;
    choices.otherName = name_[other]->isChecked();
    choices.otherSex = sex_[other]->isChecked();
    GCFile& store = document_.ged();
    const edit::Result merged = edit::mergePeople(store, labels_[kept], labels_[other], choices);
    // The alert is a child of this window, which stays open so the user can choose differently or
    // cancel.
    if (!merged) {
        auto* alert = new QMessageBox(QMessageBox::Warning, tr("Cannot Merge"), text(merged.reason),
                                      QMessageBox::Ok, this);
        alert->setObjectName("MergePeopleRefusal");
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
        return;
    }
    // The data sources are refreshed before the tables reload, since the tables draw their rows
    // from them. Families are included because their rows can name the people merged.
    if (indiTableDataSource* people = document_.indiDataSource()) people->refresh();
    if (famTableDataSource* families = document_.famDataSource()) families->refresh();
    if (document_.indiTable) document_.indiTable->reloadData();
    if (document_.famTable) document_.famTable->reloadData();
    // Looked up again by label after the merge, as no record was held across it.
    const IndiPtr survivor = store.indiWithLabel(labels_[kept]);
    // Ends the undo step, notifies listeners and refreshes the views. The selection comes after
    // it, so the row is found in the refreshed list and the survivor becomes the current person; a
    // null survivor is ignored.
    document_.handleContentChange(ContentChange::reloaded());
    document_.selectIndi(survivor);
    accept();
}
