/*
 * Builds the main window's widgets in one pass and stores the ones used elsewhere in the
 * document's public pointers. Small helpers give the fields, counters, buttons and tables their
 * object names and shared settings, and one block per tab then fills a page. Signals are connected
 * once all tabs are in place. The sources list and the outline controller come last, because they
 * are handed widgets made earlier and have to hold them before awakeFromNib() is called.
 */
#include "MyDocumentWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ChartTab.h"
#include "Controls.h"
#include "MyDocument.h"
#include "OutlineView.h"
#include "PersonFinder.h"
#include "TableView.h"
#include "descOutlineController.h"
#include "famTableDataSource.h"
#include "indiTableDataSource.h"
#include "sourceTableDataSource.h"

namespace {

QLineEdit* makeSearchField(const QString& placeholder, const QString& name) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    return field;
}

QLabel* makeCounter(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    // Lets the user mark the counter's text with the mouse and copy it, which a plain label does
    // not allow.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* makeButton(const QString& title, const QString& name) {
    auto* button = new QPushButton(title);
    button->setObjectName(name);
    // Keeps Enter from pressing the button by way of a dialog's automatic default button.
    button->setAutoDefault(false);
    return button;
}

// The counter on the left, the buttons on the right.
QHBoxLayout* makeFooter(QLabel* counter, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // Stretch 1 against the buttons' default of 0 gives the counter all the spare width, and that
    // is what holds the buttons at the right edge.
    row->addWidget(counter, 1);
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

void setUpTable(TableView* table, const QString& name) {
    table->setObjectName(name);
    table->setAlternatingRowColors(true);
    // Tab leaves the table instead of moving from cell to cell. The tab order set further down
    // relies on this to get from a table to its search field.
    table->setTabKeyNavigation(false);
    table->setKeepsSelectionOnEmptyClick(true);
    // Row height follows the font: a font 16 pixels high gives rows of 24. It is computed once, so
    // a font set on the table later does not change it.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
}

}  // namespace

// Widgets start without a parent and get one from a layout, a splitter, addTab() or
// setCentralWidget(), so in the end the window owns the tree. The pointers stored in doc own
// nothing and must not be used after the window has deleted its widgets. The signal handlers
// capture doc by reference, so it has to stay alive as long as they can fire.
void loadMyDocumentWindow(MyDocument& doc, DocumentWindow& window) {
    auto* tabs = new QTabWidget;
    tabs->setObjectName("mainTabView");
    tabs->setDocumentMode(true);
    doc.mainTabView = tabs;

    // Individuals.
    {
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        doc.indiSearchField =
            makeSearchField(QObject::tr("Surname begins with"), "indiSearchField");
        doc.indiTable = new TableView;
        setUpTable(doc.indiTable, "indiTable");
        // Comes before the widths, because resizeSection() names a column by its index and the
        // column has to exist by then.
        indiTableDataSource::addTableColumns(*doc.indiTable);
        // Full given names are long; room for them, dates keep the rest.
        doc.indiTable->horizontalHeader()->resizeSection(0, 230);
        doc.indiTable->horizontalHeader()->resizeSection(1, 150);
        doc.indiMessageText = makeCounter("indiMessageText");
        doc.addIndiButton = makeButton(QObject::tr("Add Individual"), "addIndiButton");
        doc.deleteIndiButton = makeButton(QObject::tr("Delete Individual"), "deleteIndiButton");
        box->addWidget(doc.indiSearchField);
        // The table is the only item here with a stretch factor, so it takes the extra height when
        // the window grows.
        box->addWidget(doc.indiTable, 1);
        box->addLayout(makeFooter(doc.indiMessageText, {doc.addIndiButton, doc.deleteIndiButton}));
        tabs->addTab(page, QObject::tr("Individuals"));
    }

    // Families.
    {
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        doc.famSearchField = makeSearchField(QObject::tr("Husband's or wife's surname begins with"),
                                             "famSearchField");
        doc.famTable = new TableView;
        setUpTable(doc.famTable, "famTable");
        famTableDataSource::addTableColumns(*doc.famTable);
        // The two name columns get 640 pixels together, which leaves roughly 260 of the opening
        // width of 900 for whatever follows them.
        doc.famTable->horizontalHeader()->resizeSection(0, 320);
        doc.famTable->horizontalHeader()->resizeSection(1, 320);
        doc.famMessageText = makeCounter("famMessageText");
        doc.addFamButton = makeButton(QObject::tr("Add Family"), "addFamButton");
        doc.deleteFamButton = makeButton(QObject::tr("Delete Family"), "deleteFamButton");
        box->addWidget(doc.famSearchField);
        box->addWidget(doc.famTable, 1);
        box->addLayout(makeFooter(doc.famMessageText, {doc.addFamButton, doc.deleteFamButton}));
        tabs->addTab(page, QObject::tr("Families"));
    }

    // Sources: the list above, the selected source's full text below.
    {
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        doc.sourceSearchField =
            makeSearchField(QObject::tr("Author, title or text contains"), "sourceSearchField");
        doc.sourceTable = new TableView;
        // Unlike the two tables above, this one is given no columns or widths here.
        setUpTable(doc.sourceTable, "sourceTable");
        doc.sourceTextView = new TextView;
        doc.sourceTextView->setObjectName("sourceTextView");
        doc.sourceTextView->setPlaceholderText(QObject::tr("Text of the selected source"));
        auto* split = new QSplitter(Qt::Vertical);
        split->addWidget(doc.sourceTable);
        split->addWidget(doc.sourceTextView);
        // Favours the list over the text when height is shared out. Qt weighs these factors with
        // each pane's initial size, so the result is not an exact 3 to 1 split.
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 1);
        // Neither pane can be dragged down to nothing, so the list and the text both stay
        // reachable.
        split->setChildrenCollapsible(false);
        doc.sourceMessageText = makeCounter("sourceMessageText");
        doc.addSourceButton = makeButton(QObject::tr("Add Source"), "addSourceButton");
        doc.deleteSourceButton = makeButton(QObject::tr("Delete Source"), "deleteSourceButton");
        box->addWidget(doc.sourceSearchField);
        box->addWidget(split, 1);
        box->addLayout(
            makeFooter(doc.sourceMessageText, {doc.addSourceButton, doc.deleteSourceButton}));
        tabs->addTab(page, QObject::tr("Sources"));
    }

    // Descendants of the current individual.
    {
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        doc.descOutline = new OutlineView;
        doc.descOutline->setObjectName("descOutline");
        doc.descOutline->setHeaderHidden(true);
        doc.upButton = makeButton(QObject::tr("Up to Parent"), "upButton");
        auto* row = new QHBoxLayout;
        // The stretch fills the left side, where the other pages have their counter, and so keeps
        // the button on the right.
        row->addStretch(1);
        row->addWidget(doc.upButton);
        box->addWidget(doc.descOutline, 1);
        box->addLayout(row);
        tabs->addTab(page, QObject::tr("Descendants"));
    }

    // A family chart of the current individual.
    doc.chartTab = new ChartTab(doc);
    // The tab handler below recognises this page by its pointer, not its index, so moving the tab
    // would not break it.
    tabs->addTab(doc.chartTab, QObject::tr("Chart"));

    // Typing goes to the list first; Tab reaches the search field and the buttons.
    QWidget::setTabOrder(doc.indiTable, doc.indiSearchField);
    // setTabOrder() needs both widgets in the same window, which holds once their pages have been
    // added to the tabs. The Sources and Descendants pages keep Qt's default order.
    QWidget::setTabOrder(doc.famTable, doc.famSearchField);

    // The find field is above the tabs: it finds people whichever tab is shown.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // No side margins here, so the tabs reach the window's edges; the find row brings its own 8
    // pixels on each side.
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(4);
    doc.personFinder = new PersonFinder(doc);
    auto* findRow = new QHBoxLayout;
    findRow->setContentsMargins(8, 0, 8, 0);
    findRow->addWidget(doc.personFinder);
    column->addLayout(findRow);
    column->addWidget(tabs, 1);
    window.setCentralWidget(content);
    // Connected only now because adding the first tab to an empty QTabWidget already emits
    // currentChanged, which would call the document while the window is half built.
    QObject::connect(tabs, &QTabWidget::currentChanged, &window,
                     [&doc](int) { doc.handleSelectTab(); });
    // Qt runs slots in the order they were connected, so the document handles the new tab before
    // the chart does. With the chart as context object, the connection ends when the chart is
    // deleted.
    QObject::connect(tabs, &QTabWidget::currentChanged, doc.chartTab, [&doc, tabs](int) {
        if (tabs->currentWidget() == doc.chartTab) doc.chartTab->tabShown();
    });

    // The file's character set, for every encoding the program reads.
    doc.versionText = new QLabel;
    doc.versionText->setObjectName("versionText");
    // Permanent widgets sit at the right of the status bar and are not covered by temporary
    // messages. The first one added stands further left, so the version precedes the character
    // set.
    window.statusBar()->addPermanentWidget(doc.versionText);
    doc.encodingText = new QLabel;
    doc.encodingText->setObjectName("encodingText");
    window.statusBar()->addPermanentWidget(doc.encodingText);

    // Made after the widgets, so the window deletes it after the views that ask it.
    auto* sources = new sourceTableDataSource(&window, &doc);
    // All four pointers are set before awakeFromNib(), so that the call finds them in place.
    sources->sourceTable = doc.sourceTable;
    sources->sourceText = doc.sourceTextView;
    sources->sourceSearchField = doc.sourceSearchField;
    sources->sourceMessageText = doc.sourceMessageText;
    sources->awakeFromNib();
    doc.sourceDataSource = sources;

    // Relatives come from this document's store, also while another window is in front.
    auto* outline = new descOutlineController(&window, doc.ged(), &doc);
    outline->descOutline = doc.descOutline;
    outline->awakeFromNib();
    doc.descController = outline;
    window.resize(900, 620);
    window.setMinimumSize(560, 360);
}
