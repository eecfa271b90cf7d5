/*
 * Builds the list of menu commands, once and on first use, and gives the title of each menu. Small
 * helpers turn a member function, a plain function or a submenu title into the parts of a row;
 * makeTable then lays down the fixed rows and adds the tab rows, the chart commands and one row
 * per panel. A row holds no document: its callbacks are handed one each time they are called. The
 * callbacks written here test it for null before using it, so a row can be run or asked for its
 * state when nothing is open.
 */
#include "CommandTable.h"

#include <QObject>
#include <QUndoStack>

#include "AppController.h"
#include "ChartCommands.h"
#include "DocumentController.h"
#include "DuplicatesWindow.h"
#include "HelpWindows.h"
#include "MergePeopleWindow.h"
#include "MyDocument.h"
#include "PanelHub.h"
#include "PersonFinder.h"
#include "ReportCommands.h"
#include "VerifyWindow.h"

namespace {

using Menu = Command::Menu;

// A platform may bind several keys to a standard command, and then the row gets them all. The
// fallback counts only when it binds none: if Preferences has no binding, for instance, the row
// gets Ctrl+, instead of no key.
QList<QKeySequence> standardOr(QKeySequence::StandardKey key, const char* fallback) {
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    return keys.isEmpty() ? QList<QKeySequence>{QKeySequence(QString::fromLatin1(fallback))} : keys;
}

// Gives a list of one shortcut. A text with several strokes separated by commas would be one chord
// to press in sequence, not several alternative shortcuts.
QList<QKeySequence> keys(const char* text) {
    return {QKeySequence(QString::fromLatin1(text))};
}

// A command of the document it is given (its result, if any, is the command's own business).
template <class R, class D>
std::function<void(MyDocument*)> onDocument(R (D::*command)()) {
    // The member pointer is copied into the closure, so nothing here needs to outlive the call. D
    // is deduced separately from MyDocument because the address of an inherited method has the
    // base class in its type; the call through a MyDocument pointer still works.
    return [command](MyDocument* document) {
        if (document) (document->*command)();
    };
}

// Serves as the enabled callback of rows that need an open document and nothing more.
bool hasDocument(MyDocument* document) {
    return document != nullptr;
}

// The empty title is what makes isSeparator() true. The run callback is empty and calling it would
// throw, while isEnabled() still answers true, so a user of the table has to test isSeparator()
// first.
Command separator(Menu menu) {
    return Command{menu, {}, {}, nullptr, nullptr, nullptr};
}

// The constructor of Command takes no submenu, so it is set afterwards on the copy received here.
// Rows meant for the same submenu must pass the same title.
Command inSubmenu(const QString& submenu, Command command) {
    command.submenu = submenu;
    return command;
}

// A command that hands the document it is given to a function.
std::function<void(MyDocument*)> withDocument(void (*command)(RecordDocument&)) {
    // The functions wrapped here take a reference, which cannot stand for "no document", so the
    // null test has to come before the dereference.
    return [command](MyDocument* document) {
        if (document) command(*document);
    };
}

// A separator has only its place among the rows to say where it belongs, so moving a row can also
// move it to another group. Leaving out the enabled callback makes a row available with no
// document open, as New, Open and Quit need.
std::vector<Command> makeTable() {
    // The closures below keep these references after the function has returned. That works because
    // they refer to the shared objects and not to locals.
    auto& app = AppController::shared();
    auto& documents = DocumentController::sharedDocumentController();
    std::vector<Command> table = {
        {Menu::File, QObject::tr("&New"), standardOr(QKeySequence::New, "Ctrl+N"),
         [&documents](MyDocument*) { documents.newDocument(); }},
        {Menu::File, QObject::tr("&Open..."), standardOr(QKeySequence::Open, "Ctrl+O"),
         [&documents](MyDocument*) { documents.openDocument(); }, nullptr, nullptr, true},
        separator(Menu::File),
        {Menu::File, QObject::tr("&Close"), standardOr(QKeySequence::Close, "Ctrl+W"),
         onDocument(&MyDocument::close), hasDocument},
        {Menu::File, QObject::tr("&Save"), standardOr(QKeySequence::Save, "Ctrl+S"),
         onDocument(&MyDocument::saveDocument), hasDocument},
        {Menu::File, QObject::tr("Save &As..."), standardOr(QKeySequence::SaveAs, "Ctrl+Shift+S"),
         onDocument(&MyDocument::saveDocumentAs), hasDocument},
        {Menu::File,
         QObject::tr("Re&vert to Saved"),
         {},
         onDocument(&MyDocument::revertDocumentToSaved),
         hasDocument},
        separator(Menu::File),
        {Menu::File,
         QObject::tr("&Merge File..."),
         {},
         [&app](MyDocument*) { app.handleMergeFile(); }},
        {Menu::File,
         QObject::tr("Export &Web Site..."),
         {},
         [&app](MyDocument*) { app.handleAllHTML(); }},
        inSubmenu(QObject::tr("&Export"), {Menu::File,
                                           QObject::tr("GEDCOM &7.0..."),
                                           {},
                                           withDocument(&ReportCommands::handleExportGedcom7),
                                           hasDocument}),
        inSubmenu(QObject::tr("&Export"), {Menu::File,
                                           QObject::tr("GEDCOM &5.5.1..."),
                                           {},
                                           withDocument(&ReportCommands::handleExportGedcom551),
                                           hasDocument}),
        inSubmenu(QObject::tr("&Export"), {Menu::File,
                                           QObject::tr("GEDZIP..."),
                                           {},
                                           withDocument(&ReportCommands::handleExportGedzip),
                                           hasDocument}),
        separator(Menu::File),
        {Menu::File, QObject::tr("&Quit"), standardOr(QKeySequence::Quit, "Ctrl+Q"),
         [](MyDocument*) { Application::sharedApplication().terminate(); }},

        {Menu::Edit, QObject::tr("Undo"), standardOr(QKeySequence::Undo, "Ctrl+Z"),
         onDocument(&MyDocument::handleUndo),
         [](MyDocument* d) { return d && d->undoStack().canUndo(); },
         [](MyDocument* d) {
             // The title is asked for on its own, not only when the command is enabled, so the
             // document and the stack are tested again. With a step called "Add Family" the result
             // is "Undo Add Family"; with nothing to undo it is the bare word.
             return d && d->undoStack().canUndo()
                        ? QObject::tr("Undo %1").arg(d->undoStack().undoText())
                        : QObject::tr("Undo");
         }},
        {Menu::Edit,
         QObject::tr("Redo"),
         {QKeySequence(QObject::tr("Ctrl+Shift+Z")), QKeySequence(QObject::tr("Ctrl+Y"))},
         onDocument(&MyDocument::handleRedo),
         [](MyDocument* d) { return d && d->undoStack().canRedo(); },
         [](MyDocument* d) {
             return d && d->undoStack().canRedo()
                        ? QObject::tr("Redo %1").arg(d->undoStack().redoText())
                        : QObject::tr("Redo");
         }},
        separator(Menu::Edit),
        {Menu::Edit, QObject::tr("Add &Individual"), keys("Ctrl+Shift+I"),
         onDocument(&MyDocument::handleAddIndi), hasDocument},
        {Menu::Edit, QObject::tr("Add &Family"), keys("Ctrl+Shift+F"),
         onDocument(&MyDocument::handleAddFam), hasDocument},
        {Menu::Edit, QObject::tr("Add &Source"), keys("Ctrl+Shift+U"),
         onDocument(&MyDocument::handleAddSource), hasDocument},
        separator(Menu::Edit),
        // No key equivalents: a delete is one keystroke from a slip.
        {Menu::Edit,
         QObject::tr("Delete Individual"),
         {},
         onDocument(&MyDocument::handleDeleteIndi),
         hasDocument},
        {Menu::Edit,
         QObject::tr("Delete Family"),
         {},
         onDocument(&MyDocument::handleDeleteFam),
         hasDocument},
        {Menu::Edit,
         QObject::tr("Delete Source"),
         {},
         onDocument(&MyDocument::handleDeleteSource),
         hasDocument},
        separator(Menu::Edit),
        {Menu::Edit, QObject::tr("&Find"), keys("Ctrl+L"),
         onDocument(&MyDocument::focusSearchField), hasDocument},
        {Menu::Edit, QObject::tr("Find Pe&rson..."), standardOr(QKeySequence::Find, "Ctrl+F"),
         [](MyDocument* d) {
             // The row is enabled by the document alone, so the finder is tested here as well;
             // without one the command does nothing.
             if (d && d->personFinder) d->personFinder->focusField();
         },
         hasDocument},
        separator(Menu::Edit),
        {Menu::Edit, QObject::tr("&Preferences..."),
         standardOr(QKeySequence::Preferences, "Ctrl+,"),
         [&app](MyDocument*) { app.handleShowPrefs(); }},

        {Menu::Reports,
         QObject::tr("&Descendants Report..."),
         {},
         [&app](MyDocument*) { app.handleDescendantReport(); }},
        {Menu::Reports,
         QObject::tr("&Ancestors Report..."),
         {},
         [&app](MyDocument*) { app.handleAncestorsReport(); }},
        separator(Menu::Reports),
        {Menu::Reports,
         QObject::tr("Descendants &GEDCOM..."),
         {},
         [&app](MyDocument*) { app.handleDescendantsGEDCOM(); }},
        {Menu::Reports,
         QObject::tr("Ancestors G&EDCOM..."),
         {},
         [&app](MyDocument*) { app.handleAncestorsGEDCOM(); }},

        {Menu::Tools,
         QObject::tr("&Verify..."),
         {},
         [](MyDocument* d) {
             if (d) VerifyWindow::showForDocument(*d);
         },
         hasDocument},
        {Menu::Tools,
         QObject::tr("Find &Duplicate People..."),
         {},
         [](MyDocument* d) {
             if (d) DuplicatesWindow::showForDocument(*d);
         },
         hasDocument},
        {Menu::Tools,
         QObject::tr("&Merge People..."),
         {},
         [](MyDocument* d) {
             // The enabled callback of this row is narrower than hasDocument: it also wants a
             // current person in the document.
             if (d) MergePeopleWindow::chooseAndShow(*d);
         },
         [](MyDocument* d) { return d && d->currentIndi(); }},

        {Menu::Help, QObject::tr("Kinloom &Help"), standardOr(QKeySequence::HelpContents, "F1"),
         [](MyDocument*) { help::showGuide(); }},
        {Menu::Help, QObject::tr("&About Kinloom"), {}, [](MyDocument*) { help::showAbout(); }},
    };

    // The order of these titles must be the order of the pages in mainTabView, because the
    // position is used as the page index.
    const QString tabs[] = {QObject::tr("&Individuals"), QObject::tr("F&amilies"),
                            QObject::tr("&Sources"), QObject::tr("&Descendants")};
    // One number gives the title, the key and the page: i = 0 is Individuals, Ctrl+1 and page 0,
    // and i = 3 is Descendants, Ctrl+4 and page 3. The bound must match the length of the array.
    for (int i = 0; i < 4; ++i)
        table.push_back({Menu::View,
                         tabs[i],
                         {QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1))},
                         [i](MyDocument* d) {
                             // The closure holds its own copy of i, as the loop variable is gone
                             // by the time the command runs. The tab view is tested too, since
                             // having a document does not prove that it is set.
                             if (d && d->mainTabView) d->mainTabView->setCurrentIndex(i);
                         },
                         hasDocument});
    // Called at this point so that whatever it appends follows the tab rows and comes before the
    // panels.
    addChartCommands(table);

    // The position in kPanels decides the key: the first panel gets Ctrl+Shift+1, the second
    // Ctrl+Shift+2. Inserting a panel in the middle therefore shifts the keys of those after it,
    // and past nine the number is no longer a single digit key. Each closure copies the kind
    // instead of referring to the descriptor.
    int n = 0;
    for (const PanelDescriptor& panel : kPanels)
        table.push_back(
            {Menu::Panels,
             QObject::tr(panel.title),
             {QKeySequence(QStringLiteral("Ctrl+Shift+%1").arg(++n))},
             [kind = panel.kind](MyDocument*) { PanelHub::shared().toggle(kind); },
             // A panel that is not built has nothing to show.
             [kind = panel.kind](MyDocument*) { return PanelHub::shared().exists(kind); }});
    return table;
}

}  // namespace

// The table is built by the first call and stays unchanged, so references to its rows remain good.
// Its titles are translated at that moment, which means that translators have to be installed
// before anything calls this; a later change of language does not reach them.
const std::vector<Command>& commandTable() {
    static const std::vector<Command> table = makeTable();
    return table;
}

// Translates on each call, unlike the titles stored in the table. With no default case, a compiler
// that checks switches over enums can point out a menu added without a title.
QString menuTitle(Command::Menu menu) {
    switch (menu) {
        case Menu::File:
            return QObject::tr("&File");
        case Menu::Edit:
            return QObject::tr("&Edit");
        case Menu::View:
            return QObject::tr("&View");
        case Menu::Reports:
            return QObject::tr("&Reports");
        case Menu::Tools:
            return QObject::tr("&Tools");
        case Menu::Panels:
            return QObject::tr("&Panels");
        case Menu::Help:
            return QObject::tr("&Help");
    }
    // Reached only with a value that is none of the enumerators.
    return {};
}
