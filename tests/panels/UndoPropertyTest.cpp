// Undo and redo against a seeded random run of a thousand edits made through the window's and the
// six panels' own controls, merges included: undoing everything gives back the file saved before
// the edits byte for byte, and redoing everything the file saved after them.

#include <QHeaderView>
#include <QThreadPool>
#include <QUndoStack>
#include <atomic>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>

#include "Application.h"
#include "ChangeJournal.h"
#include "MergeController.h"
#include "PanelsFixture.h"
#include "ReportCommands.h"
#include "famDetailPanel.h"
#include "indiDetailPanel.h"

namespace {

// Ann and Bob Smith with their son Cal and Bob's father Abe; Dora's husband is nobody. Events,
// notes (inline and a NOTE record), image links and a submitter whose date each save rewrites.
const char* const kUndoFamilyText =
    "0 HEAD\n1 SOUR Kinloom\n1 SUBM @U1@\n1 CHAR UTF-8\n"
    "0 @U1@ SUBM\n1 NAME Una Submitter\n1 CHAN\n2 DATE 1 JAN 2000\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n2 GIVN Ann\n2 SURN Smith\n1 SEX F\n"
    "1 BIRT\n2 DATE 3 MAR 1850\n2 PLAC York\n2 SOUR @S1@\n1 EVEN\n2 TYPE Graduation\n"
    "1 NOTE First note\n2 CONT second line\n1 NOTE @N1@\n1 OBJE\n2 FILE /photos/ann.jpg\n"
    "1 FAMS @F1@\n1 SOUR @S1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F0@\n"
    "0 @I3@ INDI\n1 NAME Cal /Smith/\n1 SEX M\n1 FAMC @F1@\n1 DEAT\n2 DATE 1920\n"
    "0 @I4@ INDI\n1 NAME Dora /Jones/\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Abe /Smith/\n1 SEX M\n1 FAMS @F0@\n"
    "0 @F0@ FAM\n1 HUSB @I5@\n1 CHIL @I2@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE 1875\n2 OBJE\n3 FILE /photos/w.png\n"
    "1 CHIL @I3@\n1 SOUR @S2@\n"
    "0 @F2@ FAM\n1 HUSB @I99@\n1 WIFE @I4@\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n1 AUTH Rev. Hale\n1 TEXT Baptisms\n2 CONT and burials\n"
    "0 @S2@ SOUR\n1 AUTH County clerk\n"
    "0 @N1@ NOTE A shared note\n1 CONT with a second line\n"
    "0 TRLR\n";

constexpr int kEdits = 1000;

// One second later on every reading, from local midnight of 1 June 2026: each new label finds its
// second free at once, and a whole run stays within that day, so every save writes the same date.
class AdvancingClock : public Clock {
public:
    explicit AdvancingClock(std::int64_t first) : next_(first) {}
    std::int64_t secondsSince1970() const override { return next_.fetch_add(1); }
    std::int64_t peek() const { return next_.load(); }

private:
    mutable std::atomic<std::int64_t> next_;
};

std::int64_t localMidnight(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

// Where two texts part, as "line N: expected ... got ...".
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0, line = 1;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        if (expected[at++] == '\n') ++line;
    auto lineAround = [&](const std::string& text) {
        const std::size_t start = text.rfind('\n', at ? at - 1 : 0);
        const std::size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
        return text.substr(from, std::min<std::size_t>(text.find('\n', from), text.size()) - from);
    };
    return "line " + std::to_string(line) + ": expected \"" + lineAround(expected) + "\", got \"" +
           lineAround(actual) + "\" (sizes " + std::to_string(expected.size()) + " and " +
           std::to_string(actual.size()) + ")";
}

struct Scenario {
    const char* file;  // a sample's name, or nullptr for the hand-written family
    unsigned seed;
};

std::string runName(const ::testing::TestParamInfo<Scenario>& info) {
    std::string name = info.param.file ? info.param.file : "family";
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_seed" + std::to_string(info.param.seed);
}

class UndoProperty : public PanelsFixture, public ::testing::WithParamInterface<Scenario> {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        indiPanel = std::make_unique<indiDetailPanelController>();
        famPanel = std::make_unique<famDetailPanelController>();
        PanelHub::shared().setAccessor(PanelKind::IndiDetail,
                                       [this]() -> RecordPanel& { return *indiPanel; });
        PanelHub::shared().setAccessor(PanelKind::FamDetail,
                                       [this]() -> RecordPanel& { return *famPanel; });
        Alerts::setScript([](const AlertRequest&) { return int(AlertDefaultReturn); });
        clock = std::make_shared<AdvancingClock>(localMidnight(2026, 6, 1));
        setClock(clock);
    }
    void TearDown() override {
        PanelsFixture::TearDown();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        famPanel.reset();
        indiPanel.reset();
        setClock(nullptr);
    }

    // Opens the scenario's file as the user would. The panels stay hidden: shown, they take the
    // same records and make the same edits, only with the painting on top.
    MyDocument* openScenario(const Scenario& run) {
        std::string text = kUndoFamilyText, name = "family.ged";
        if (run.file) {
            text = testsupport::slurp(testsupport::samplesDir() / run.file);
            name = run.file;
        }
        MyDocument* opened = open(text, name);
        if (!opened) return nullptr;
        activate(opened);
        return opened;
    }

    // Random choices, all from the run's seed.
    int below(int n) { return n <= 0 ? -1 : static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <std::size_t N>
    const char* oneOf(const char* const (&list)[N]) {
        return list[below(static_cast<int>(N))];
    }

    // ----- Gestures on the main window.

    // Brings the tab forward and selects a random row of its list, as a click does; the row, or
    // -1 for an empty list.
    int clickRow(int tab, TableView& table) {
        doc->mainTabView->setCurrentIndex(tab);
        const int row = below(table.numberOfRows());
        if (row >= 0) {
            table.scrollRowToVisible(row);
            table.selectRow(row);
        }
        return row;
    }
    // Double-clicks the cell, replaces the editor's text and presses Return; nothing when the
    // cell opens no editor.
    static void editCell(TableView& table, int row, const std::string& identifier,
                         const std::string& text) {
        const int column = columnIndex(table, identifier);
        if (row < 0 || column < 0) return;
        table.setCurrentIndex(table.model()->index(row, column));
        if (!table.editColumn(column, row) || !table.isEditing()) return;
        finishEditor(qobject_cast<QLineEdit*>(table.indexWidget(table.currentIndex())), text);
    }
    static void editCell(OutlineView& outline, int row, int column, const std::string& text) {
        if (row < 0 || !outline.editColumn(column, row) || !outline.isEditing()) return;
        finishEditor(qobject_cast<QLineEdit*>(editorOf(outline)), text);
    }
    static void finishEditor(QLineEdit* editor, const std::string& text) {
        if (!editor) return;
        editor->setText(QString::fromStdString(text));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the editor ends from the event loop
    }
    // Lines typed into a text view, then the view is left.
    static void typeText(TextView& view, const std::string& text) {
        view.setPlainText(QString::fromStdString(text));
        view.endEditing();
    }

    void addIndividual() { doc->addIndiButton->click(); }
    void deleteIndividual() {
        if (chance(90)) clickRow(0, *doc->indiTable);  // else the one deleted last, again
        doc->deleteIndiButton->click();
    }
    void addFamily() { doc->addFamButton->click(); }
    void deleteFamily() {
        clickRow(1, *doc->famTable);
        doc->deleteFamButton->click();
    }
    void addSource() {
        doc->mainTabView->setCurrentIndex(2);
        doc->addSourceButton->click();
    }
    void deleteSource() {
        clickRow(2, *doc->sourceTable);
        doc->deleteSourceButton->click();
    }
    void editNameCell() {
        static const char* const columns[] = {"givenName", "surname", "nameSuffix"};
        static const char* const names[] = {"Ann", "Robert", "",         "O'Neil", "van Dyke",
                                            "Jr.", "Zed",    "Mary Ann", "?"};
        const int row = clickRow(0, *doc->indiTable);
        editCell(*doc->indiTable, row, oneOf(columns), oneOf(names));
    }
    // Through real clicks and keys; slower, so a small share.
    void typeNameCell() {
        static const char* const columns[] = {"givenName", "surname"};
        static const char* const names[] = {"Typed", "Keyed in", ""};
        const int row = clickRow(0, *doc->indiTable);
        if (row < 0) return;
        activate(doc);
        typeIntoCell(*doc->indiTable, row, oneOf(columns), oneOf(names));
    }
    void toggleSex() {
        TableView& table = *doc->indiTable;
        const int row = clickRow(0, table);
        const int column = columnIndex(table, "sex");
        if (row < 0) return;
        table.setCurrentIndex(table.model()->index(row, column));
        table.editColumn(column, row);
    }
    void editSourceCell() {
        static const char* const columns[] = {"AUTHOR", "TITLE"};
        static const char* const values[] = {"Vicar", "Census 1851", "", "Clerk of the court"};
        const int row = clickRow(2, *doc->sourceTable);
        editCell(*doc->sourceTable, row, oneOf(columns), oneOf(values));
    }
    void editSourceText() {
        static const char* const texts[] = {"Baptisms", "", "First line\nSecond line",
                                            "One\n\nThree"};
        if (clickRow(2, *doc->sourceTable) >= 0) typeText(*doc->sourceTextView, oneOf(texts));
    }
    void filterList() {
        static const char* const prefixes[] = {"", "", "", "s", "J", "br"};
        QLineEdit* field = chance(50) ? doc->indiSearchField : doc->famSearchField;
        field->setText(oneOf(prefixes));
    }
    void sortList() {
        TableView* tables[] = {doc->indiTable, doc->famTable, doc->sourceTable};
        TableView& table = *tables[below(3)];
        emit table.horizontalHeader()->sectionClicked(below(table.numberOfColumns()));
    }

    // ----- The individual and family panels.

    void jumpToRelative() {
        clickRow(0, *doc->indiTable);
        switch (below(3)) {
            case 0:
                indiPanel->fatherButton->click();
                break;
            case 1:
                indiPanel->motherButton->click();
                break;
            default:
                if (const int row = below(indiPanel->spouseTable->numberOfRows()); row >= 0) {
                    indiPanel->spouseTable->selectRow(row);
                    indiPanel->spouseButton->click();
                }
        }
    }
    // The source chooser, when a panel opened it: a random row or none, then OK or Cancel.
    void answerSourceChooser() {
        sourceSelectorController& chooser = sourceSelectorController::sharedSelector();
        if (!Application::sharedApplication().isSheet(chooser.panel())) return;
        TableView& table = *chooser.sourceTable();
        if (chance(85) && table.numberOfRows() > 0)
            table.selectRow(below(table.numberOfRows()));
        else if (chance(50))
            table.deselectAll();
        (chance(85) ? chooser.okButton() : chooser.cancelButton())->click();
    }
    void personSource() {
        if (chance(80)) clickRow(0, *doc->indiTable);
        indiPanel->changeSourceButton->click();
        answerSourceChooser();
    }
    // One of the family panel's person choosers, opened with its button and answered.
    void answerPersonChooser(QPushButton* button, SelectionDataSource& chooser) {
        clickRow(1, *doc->famTable);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !famPanel->isRebuildingChoosers(); }, 5000));
        button->click();
        if (!Application::sharedApplication().isSheet(chooser.sheet())) return;
        TableView& table = *chooser.table();
        if (chance(90) && table.numberOfRows() > 0) table.selectRow(below(table.numberOfRows()));
        (chance(85) ? chooser.okButton() : chooser.cancelButton())->click();
    }
    void replaceSpouse() {
        if (chance(50))
            answerPersonChooser(famPanel->changeHusbandButton, famPanel->husbandDataSource());
        else
            answerPersonChooser(famPanel->changeWifeButton, famPanel->wifeDataSource());
    }
    void addChild() { answerPersonChooser(famPanel->addChildButton, famPanel->childDataSource()); }
    void deleteChild() {
        clickRow(1, *doc->famTable);
        TableView& children = *famPanel->childrenTable;
        if (const int row = below(children.numberOfRows()); row >= 0) children.selectRow(row);
        famPanel->deleteChildButton->click();
    }
    void familySource() {
        clickRow(1, *doc->famTable);
        famPanel->changeSourceButton->click();
        answerSourceChooser();
    }

    // ----- The event, note, image and raw panels, which show the person or the family of the
    // tab in front.

    void followRandomRecord() {
        if (chance(60))
            clickRow(0, *doc->indiTable);
        else
            clickRow(1, *doc->famTable);
    }
    // A random row of the outline (or none), its lines unfolded or not.
    int selectOutlineRow(OutlineView& outline) {
        if (chance(50)) expandAll(outline);
        const int row = chance(85) ? below(outline.numberOfRows()) : -1;
        if (row >= 0)
            outline.selectRow(row);
        else
            outline.deselectAll();
        return row;
    }
    void addEvent() {
        followRandomRecord();
        events->addButton->click();
        PopUpButton& menu = *events->addEventMenu;
        const int item = below(menu.numberOfItems());
        menu.setCurrentIndex(item);
        emit menu.activated(item);  // the user's pick
    }
    void deleteEvent() {
        followRandomRecord();
        TableView& table = *events->eventTable;
        if (const int row = chance(90) ? below(table.numberOfRows()) : -1; row >= 0)
            table.selectRow(row);
        else
            table.deselectAll();
        events->deleteButton->click();
    }
    void editEventCell() {
        static const char* const columns[] = {"eventName", "eventDate", "eventDate", "eventPlace"};
        static const char* const names[] = {"party", "Graduation", ""};
        static const char* const dates[] = {"5 mar 1901",        "ABT 1850",    "1850",         "",
                                            "BET 1850 AND 1860", "31 FEB 1850", "March 5, 1901"};
        static const char* const places[] = {"York", "Leeds, Yorkshire", ""};
        followRandomRecord();
        const std::string column = oneOf(columns);
        const char* value = column == "eventName"   ? oneOf(names)
                            : column == "eventDate" ? oneOf(dates)
                                                    : oneOf(places);
        editCell(*events->eventTable, below(events->eventTable->numberOfRows()), column, value);
    }
    void eventSource() {
        followRandomRecord();
        TableView& table = *events->eventTable;
        if (const int row = below(table.numberOfRows()); row >= 0) table.selectRow(row);
        events->sourceButton->click();
        answerSourceChooser();
    }
    void addNote() {
        followRandomRecord();
        selectOutlineRow(*notes->note_outline);
        notes->buttonPlus->click();
    }
    void deleteNote() {
        followRandomRecord();
        selectOutlineRow(*notes->note_outline);
        notes->buttonMinus->click();
    }
    void editNote() {
        static const char* const texts[] = {"A note", "", "Two\nlines", "Three\nshort\nlines"};
        followRandomRecord();
        selectOutlineRow(*notes->note_outline);
        typeText(*notes->noteText, oneOf(texts));
    }
    void noteSource() {
        followRandomRecord();
        selectOutlineRow(*notes->note_outline);
        notes->sourceButton->click();
        answerSourceChooser();
    }
    void addImage() {
        static const char* const files[] = {"/photos/a.jpg", "/photos/b.PNG", "/scans/c.tif"};
        followRandomRecord();
        selectOutlineRow(*images->imageOutline);
        if (!images->buttonPlus->isEnabled()) return;
        FilePanel::scriptAnswers(
            {chance(85) ? FilePanelAnswer::ok(oneOf(files)) : FilePanelAnswer::cancel()});
        images->buttonPlus->click();
    }
    void removeImage() {
        followRandomRecord();
        selectOutlineRow(*images->imageOutline);
        images->buttonMinus->click();
    }
    void imageSource() {
        followRandomRecord();
        selectOutlineRow(*images->imageOutline);
        images->sourceButton->click();
        answerSourceChooser();
    }
    void newRawLine() {
        static const char* const tags[] = {"_UID", "OCCU", "NOTE", "TITL"};
        followRandomRecord();
        OutlineView& outline = *raw->raw_outline;
        selectOutlineRow(outline);
        raw->newFieldButton->click();
        // The new line is a step of its own; the tag typed into it is the next.
        takeStep(", the new line");
        if (!outline.isEditing()) return;
        if (chance(85))
            finishEditor(qobject_cast<QLineEdit*>(editorOf(outline)), oneOf(tags));
        else
            outline.commitEditing();  // left without a tag
    }
    void deleteRawLine() {
        followRandomRecord();
        selectOutlineRow(*raw->raw_outline);
        raw->deleteFieldButton->click();
    }
    void editRawCell() {
        static const char* const tags[] = {"_MEMO", "OCCU", "FAMS", "", "NA ME"};
        static const char* const values[] = {"A1B2", "some text", "", "@I1@", "@F9@"};
        followRandomRecord();
        OutlineView& outline = *raw->raw_outline;
        const int row = selectOutlineRow(outline);
        const int column = below(2);
        editCell(outline, row, column, column == 0 ? oneOf(tags) : oneOf(values));
    }

    // ----- A whole merge: some of the document's own records (some changed), new ones and a
    // header, every conflict answered with one of the merge window's buttons.

    std::string mergeText() {
        std::string text = "0 HEAD\n1 SOUR Elsewhere\n1 CHAR UTF-8\n";
        GCFile& ged = doc->ged();
        std::vector<FieldPtr> records;
        for (const IndiPtr& r : ged.individuals()) records.push_back(r);
        for (const FamPtr& r : ged.families()) records.push_back(r);
        for (const FieldPtr& r : ged.sources()) records.push_back(r);
        std::vector<std::string> taken;
        for (int i = 1 + below(4); i > 0 && !records.empty(); --i) {
            const FieldPtr& record = records[static_cast<std::size_t>(below(int(records.size())))];
            if (std::find(taken.begin(), taken.end(), record->fieldValue()) != taken.end())
                continue;
            taken.push_back(record->fieldValue());
            text += record->dataForFile();
            if (chance(70)) text += "1 NOTE changed elsewhere\n";
        }
        const std::string n = std::to_string(++merges);
        text += "0 @M" + n + "@ INDI\n1 NAME Newcomer" + n + " /Merged/\n1 FAMS @MF" + n + "@\n";
        text += "0 @MF" + n + "@ FAM\n1 HUSB @M" + n + "@\n";
        if (!taken.empty()) text += "1 CHIL " + taken.front() + "\n";
        return text + "0 TRLR\n";
    }
    void mergeFile() {
        const std::string file = path("incoming" + std::to_string(merges % 3) + ".ged");
        testsupport::spit(file, mergeText());
        FilePanel::scriptAnswers({FilePanelAnswer::ok(file)});
        ReportCommands::handleMergeFile(*doc);
        MergeController& merge = MergeController::sharedMerge();
        QPushButton* answers[] = {merge.keepBothButton, merge.keepOriginalButton,
                                  merge.replaceOriginalButton};
        for (int turns = 0; merge.isMerging() && turns < 10000; ++turns) {
            if (merge.merge_window->isVisible())
                answers[below(3)]->click();
            else
                QCoreApplication::processEvents();
        }
        ASSERT_FALSE(merge.isMerging());
    }

    // Ctrl+Z a few times, then Ctrl+Y as often: the records are as before.
    void undoThenRedo() {
        QUndoStack& stack = doc->undoStack();
        const std::string before = doc->ged().fileText();
        const int times = std::min(1 + below(3), stack.index());
        for (int i = 0; i < times; ++i) doc->handleUndo();
        for (int i = 0; i < times; ++i) doc->handleRedo();
        EXPECT_TRUE(doc->ged().fileText() == before)
            << "undo and redo of " << times
            << " steps: " << firstDifference(before, doc->ged().fileText());
    }

    struct Operation {
        const char* name;
        int weight;
        bool edit;  // counts as one of the run's edits (the others only look and select)
        void (UndoProperty::*gesture)();
    };
    static const std::vector<Operation>& operations() {
        static const std::vector<Operation> all = {
            {"add individual", 4, true, &UndoProperty::addIndividual},
            {"delete individual", 3, true, &UndoProperty::deleteIndividual},
            {"add family", 3, true, &UndoProperty::addFamily},
            {"delete family", 2, true, &UndoProperty::deleteFamily},
            {"add source", 2, true, &UndoProperty::addSource},
            {"delete source", 1, true, &UndoProperty::deleteSource},
            {"edit a name cell", 6, true, &UndoProperty::editNameCell},
            {"type into a name cell", 1, true, &UndoProperty::typeNameCell},
            {"toggle sex", 3, true, &UndoProperty::toggleSex},
            {"edit a source cell", 2, true, &UndoProperty::editSourceCell},
            {"edit a source's text", 2, true, &UndoProperty::editSourceText},
            {"person's source", 2, true, &UndoProperty::personSource},
            {"replace a spouse", 4, true, &UndoProperty::replaceSpouse},
            {"add a child", 3, true, &UndoProperty::addChild},
            {"delete a child", 2, true, &UndoProperty::deleteChild},
            {"family's source", 1, true, &UndoProperty::familySource},
            {"add an event", 4, true, &UndoProperty::addEvent},
            {"delete an event", 2, true, &UndoProperty::deleteEvent},
            {"edit an event cell", 4, true, &UndoProperty::editEventCell},
            {"event's source", 1, true, &UndoProperty::eventSource},
            {"add a note", 3, true, &UndoProperty::addNote},
            {"delete a note", 2, true, &UndoProperty::deleteNote},
            {"edit a note", 3, true, &UndoProperty::editNote},
            {"note's source", 1, true, &UndoProperty::noteSource},
            {"add an image", 2, true, &UndoProperty::addImage},
            {"remove an image", 2, true, &UndoProperty::removeImage},
            {"image's source", 1, true, &UndoProperty::imageSource},
            {"new raw line", 3, true, &UndoProperty::newRawLine},
            {"delete a raw line", 2, true, &UndoProperty::deleteRawLine},
            {"edit a raw cell", 4, true, &UndoProperty::editRawCell},
            {"merge a file", 1, true, &UndoProperty::mergeFile},
            {"jump to a relative", 2, false, &UndoProperty::jumpToRelative},
            {"filter a list", 1, false, &UndoProperty::filterList},
            {"sort a list", 1, false, &UndoProperty::sortList},
            {"undo then redo", 1, false, &UndoProperty::undoThenRedo},
        };
        return all;
    }
    const Operation& chooseOperation() {
        int total = 0;
        for (const Operation& op : operations()) total += op.weight;
        int at = below(total);
        for (const Operation& op : operations())
            if ((at -= op.weight) < 0) return op;
        return operations().back();
    }

    // The state after each step as the file's text, and what made the step.
    std::size_t fingerprint() { return std::hash<std::string>{}(doc->ged().fileText()); }

    // The run's edits. Each gesture that changed something is one step, recorded with its state.
    void makeEdits() {
        QUndoStack& stack = doc->undoStack();
        for (int edits = 0, n = 0; edits < kEdits; ++n) {
            const Operation& op = chooseOperation();
            const int before = stack.index();
            edits += op.edit;
            where = "operation " + std::to_string(n) + " (" + op.name + ", edit " +
                    std::to_string(edits) + ")";
            (this->*op.gesture)();
            QCoreApplication::processEvents();
            if (HasFatalFailure()) return;
            ASSERT_NO_FATAL_FAILURE(takeStep(""));
            ASSERT_TRUE(op.edit || stack.index() == before) << where << " made a step";
        }
    }
    // Takes note of the step the last gesture made, if any: never more than one.
    void takeStep(const std::string& gesture) {
        const int index = doc->undoStack().index();
        const int taken = static_cast<int>(states.size()) - 1;
        ASSERT_TRUE(ChangeJournal::current() && ChangeJournal::current()->empty())
            << where << gesture << " changed records without a content change";
        ASSERT_LE(index, taken + 1) << where << gesture << " made " << index - taken << " steps";
        if (index == taken) {
            ASSERT_EQ(fingerprint(), states.back())
                << where << gesture << " changed the file without making a step";
            return;
        }
        EXPECT_TRUE(doc->isDocumentEdited()) << where << gesture;
        madeBy.push_back(where + gesture);
        states.push_back(fingerprint());
    }

    std::string madeByStep(int step) const {
        return step >= 1 && step <= int(madeBy.size()) ? madeBy[std::size_t(step - 1)] : "?";
    }

    std::unique_ptr<indiDetailPanelController> indiPanel;
    std::unique_ptr<famDetailPanelController> famPanel;
    std::shared_ptr<AdvancingClock> clock;
    std::mt19937 rng;
    MyDocument* doc = nullptr;
    int merges = 0;
    std::string where;                // the operation being made
    std::vector<std::string> madeBy;  // step k was made by madeBy[k - 1]
    std::vector<std::size_t> states;  // the state after step k is states[k]
};

TEST_P(UndoProperty, UndoingEveryEditGivesBackTheSavedFileAndRedoingGivesTheEditedOne) {
    const Scenario run = GetParam();
    if (run.file && !std::filesystem::exists(testsupport::samplesDir() / run.file)) {
        const bool any = std::filesystem::exists(testsupport::samplesDir() / "royal92.ged") ||
                         std::filesystem::exists(testsupport::samplesDir() / "555SAMPLE.GED") ||
                         std::filesystem::exists(testsupport::samplesDir() / "kennedy.ged");
        if (!any) GTEST_SKIP() << "no sample files";
        FAIL() << run.file << " is missing from the samples";
    }
    SCOPED_TRACE(std::string("seed ") + std::to_string(run.seed) + " on " +
                 (run.file ? run.file : "the hand-written family"));
    rng.seed(run.seed);
    doc = openScenario(run);
    ASSERT_TRUE(doc);
    const std::int64_t firstSecond = clock->peek();
    QUndoStack& stack = doc->undoStack();

    const std::string original = saved(doc);
    states.push_back(fingerprint());
    ASSERT_NO_FATAL_FAILURE(makeEdits());
    ASSERT_GT(stack.index(), 0);
    const int steps = stack.index();
    const std::string edited = saved(doc);
    EXPECT_FALSE(doc->isDocumentEdited());

    // Undo all, checking each step against the state before it: the first one that fails is
    // the newest step whose undo is wrong.
    std::string firstBadUndo;
    while (stack.canUndo()) {
        const int step = stack.index();
        doc->handleUndo();
        ASSERT_EQ(stack.index(), step - 1);
        if (firstBadUndo.empty() && fingerprint() != states[std::size_t(step - 1)])
            firstBadUndo = "undoing step " + std::to_string(step) + ", made by " + madeByStep(step);
    }
    EXPECT_EQ(firstBadUndo, "");
    // The file on disk holds the edits: the document differs from it until saved.
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_FALSE(stack.isClean());
    const std::string undone = saved(doc);
    EXPECT_TRUE(undone == original) << firstDifference(original, undone);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_TRUE(stack.isClean());

    std::string firstBadRedo;
    while (stack.canRedo()) {
        const int step = stack.index() + 1;
        doc->handleRedo();
        ASSERT_EQ(stack.index(), step);
        if (firstBadRedo.empty() && fingerprint() != states[std::size_t(step)])
            firstBadRedo = "redoing step " + std::to_string(step) + ", made by " + madeByStep(step);
    }
    EXPECT_EQ(firstBadRedo, "");
    EXPECT_EQ(stack.index(), steps);
    EXPECT_TRUE(doc->isDocumentEdited());
    const std::string redone = saved(doc);
    EXPECT_TRUE(redone == edited) << firstDifference(edited, redone);
    EXPECT_FALSE(doc->isDocumentEdited());

    // The run stayed within its day, so every save wrote the same date.
    EXPECT_LT(clock->peek() - firstSecond, 24 * 3600);
}

const Scenario kRuns[] = {
    {nullptr, 1},       {nullptr, 2},         {nullptr, 3},         {nullptr, 4},
    {nullptr, 5},       {"555SAMPLE.GED", 1}, {"555SAMPLE.GED", 2}, {"kennedy.ged", 1},
    {"kennedy.ged", 2}, {"royal92.ged", 1},
};

INSTANTIATE_TEST_SUITE_P(UndoEdits, UndoProperty, ::testing::ValuesIn(kRuns), runName);

}  // namespace
