#pragma once
// The undo property test's fixture: a document opened through the real framework with all six real
// record panels behind the hub, a clock that advances, and the user's gestures on the window, the
// panels, their sheets and the merge window, each chosen from a seeded generator.

#include <QHeaderView>
#include <QThreadPool>
#include <QUndoStack>
#include <atomic>
#include <ctime>
#include <random>

#include "Application.h"
#include "MergeController.h"
#include "PanelsFixture.h"
#include "ReportCommands.h"
#include "famDetailPanel.h"
#include "indiDetailPanel.h"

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

inline std::int64_t localMidnight(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

// Where two texts part, as "line N: expected ... got ...".
inline std::string firstDifference(const std::string& expected, const std::string& actual) {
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

class UndoGesturesFixture : public PanelsFixture {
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

    // Called between the two gestures of an operation that makes two steps.
    virtual void betweenGestures(const std::string& gesture) {}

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
        if (chance(90))
            clickRow(0, *doc->indiTable);  // else the current one, maybe deleted already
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

    // The person or family whose events, notes, images and lines the panels are to show: a row
    // of either list, or one edited lately, as a user comes back to them; with a tag, mostly one
    // of those that holds a line of that tag.
    void followRandomRecord(std::string_view tag = {}) {
        std::vector<FieldPtr> candidates;
        for (const FieldPtr& record : recent)
            if (doc->ged().holdsRecord(record) && (tag.empty() || holdsLine(*record, tag)))
                candidates.push_back(record);
        if (!candidates.empty() && chance(tag.empty() ? 30 : 80)) {
            const FieldPtr& record = candidates[std::size_t(below(int(candidates.size())))];
            if (auto indi = std::dynamic_pointer_cast<INDI>(record)) {
                doc->mainTabView->setCurrentIndex(0);
                doc->selectIndi(indi);
                return;
            }
            if (auto fam = std::dynamic_pointer_cast<FAM>(record)) {
                doc->mainTabView->setCurrentIndex(1);
                doc->selectFam(fam);
                return;
            }
        }
        if (chance(60))
            clickRow(0, *doc->indiTable);
        else
            clickRow(1, *doc->famTable);
    }
    static bool holdsLine(const GCField& line, std::string_view tag) {
        for (const FieldPtr& f : line.subfields())
            if (f->fieldType() == tag || holdsLine(*f, tag)) return true;
        return false;
    }
    // Remembers the record the panels show, after an edit that changed something.
    void rememberShownRecord() {
        if (FieldPtr record = doc->followedRecord()) recent.push_back(record);
        if (recent.size() > 40) recent.erase(recent.begin());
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
    // Mostly a row showing a line of that tag (NOTE, OBJE), unfolded to be seen; else any row.
    int selectLineRow(OutlineView& outline, std::string_view tag) {
        expandAll(outline);
        std::vector<int> rows;
        for (int r = 0; r < outline.numberOfRows(); ++r)
            if (panels::fieldOf(outline.itemAtRow(r))->fieldType() == tag) rows.push_back(r);
        if (rows.empty() || chance(15)) return selectOutlineRow(outline);
        const int row = rows[static_cast<std::size_t>(below(int(rows.size())))];
        outline.selectRow(row);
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
        followRandomRecord("NOTE");
        selectLineRow(*notes->note_outline, "NOTE");
        notes->buttonMinus->click();
    }
    void editNote() {
        static const char* const texts[] = {"A note", "", "Two\nlines", "Three\nshort\nlines"};
        followRandomRecord("NOTE");
        selectLineRow(*notes->note_outline, "NOTE");
        typeText(*notes->noteText, oneOf(texts));
    }
    void noteSource() {
        followRandomRecord("NOTE");
        selectLineRow(*notes->note_outline, "NOTE");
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
        followRandomRecord("OBJE");
        selectLineRow(*images->imageOutline, "OBJE");
        images->buttonMinus->click();
    }
    void imageSource() {
        followRandomRecord("OBJE");
        selectLineRow(*images->imageOutline, "OBJE");
        images->sourceButton->click();
        answerSourceChooser();
    }
    void newRawLine() {
        static const char* const tags[] = {"_UID", "OCCU", "NOTE", "TITL"};
        followRandomRecord();
        OutlineView& outline = *raw->raw_outline;
        selectOutlineRow(outline);
        raw->newFieldButton->click();
        // The button adds nothing yet: the new line is a step once its tag is typed.
        betweenGestures(", the new line");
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

    std::unique_ptr<indiDetailPanelController> indiPanel;
    std::unique_ptr<famDetailPanelController> famPanel;
    std::shared_ptr<AdvancingClock> clock;
    std::mt19937 rng;
    MyDocument* doc = nullptr;
    int merges = 0;
    std::vector<FieldPtr> recent;  // records edited lately, oldest first
};
