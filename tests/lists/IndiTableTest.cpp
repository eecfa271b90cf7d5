// The individuals list behind a real table view: rows, filter, header sorts, edits, sex toggle.

#include <QApplication>
#include <QLineEdit>
#include <algorithm>

#include "ListsFixture.h"
#include "indiTableDataSource.h"

namespace {

// Exercises the individuals list behind a table view: what its cells show, how filters and header
// sorts reorder it, and what edits write into the person's record. Display and sorting run on the
// shared eight-person fixture, with order compared through record labels. The edit tests instead
// point the same view at a temporary one-person store, compare the record's exact file text, and
// point the view back before that store goes away.
class IndiTableTest : public TableListFixture<indiTableDataSource> {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        setUpList(800, 400);
    }
    std::string labels() { return labelsOf(list->displayedIndividuals()); }
};

TEST_F(IndiTableTest, ShowsEveryPersonInStoreOrderAsWholeRows) {
    EXPECT_EQ(list->numberDisplayed(), 8);
    EXPECT_EQ(list->numberTotal(), 8);
    EXPECT_EQ(rows(view), (std::vector<std::string>{
                              // Only an exact day shows as a date; the rest as written.
                              "John|Smith||M|Mar 07, 1850|1920",
                              "Mary|SMALL||F|1855|",
                              "Peter|Jones|Jr|M||",
                              "Anna|Smith||F|abt 1840|",
                              "?|?||?||",  // no NAME and no SEX line
                              "Émile|Éclair||M||",
                              "John|Smith||M|1850?|",  // unreadable
                              "Ann|smith||F|1850|",
                          }));
    // An unknown column identifier yields "Error" in the cell, added here as a seventh field of
    // the row.
    view.addTableColumn({"nickname", "?"});
    EXPECT_EQ(rowText(view, 0), "John|Smith||M|Mar 07, 1850|1920|Error");
    EXPECT_EQ(list->indiAtIndex(2)->fieldValue(), "@I3@");
    // The eight people have indexes 0 to 7, so 8 is the first index out of range and gives null.
    EXPECT_EQ(list->indiAtIndex(8), nullptr);
    EXPECT_EQ(list->indexOfIndi(ged->indiAtIndex(5)), 5);
}

TEST_F(IndiTableTest, FilterIsACaseInsensitivePrefixOfTheSurnameOnly) {
    struct Case {
        std::string text, labels;
    } cases[] = {
        {"sm", "@I1@ @I2@ @I4@ @I7@ @I8@ "},  // Smith, SMALL, smith; not Jones
        {"SMI", "@I1@ @I4@ @I7@ @I8@ "},
        {"?", "@I5@ "},   // no surname reads "?"
        {"éC", "@I6@ "},  // Unicode case mapping
        {"john", ""},     // given names are not searched
        {"", "@I1@ @I2@ @I3@ @I4@ @I5@ @I6@ @I7@ @I8@ "},
    };
    // A filter replaces the one before it and leaves the total at 8, even when no row is
    // displayed.
    for (const Case& c : cases) {
        list->filterWithString(c.text);
        EXPECT_EQ(labels(), c.labels) << c.text;
        EXPECT_EQ(list->numberTotal(), 8);
    }
    // Sorting by given name would put Ann (@I8@) ahead of John (@I1@); the filter below gives the
    // matches in store order again.
    list->sortIndisUsingFieldId("givenName", true);
    list->filterWithString("smi");
    EXPECT_EQ(labels(), "@I1@ @I4@ @I7@ @I8@ ") << "a filter drops the sort order";
}

TEST_F(IndiTableTest, HeaderClicksSortPlainThenReverseAndMoveTheIndicator) {
    clickHeader(view, "surname");
    // "?" sorts before letters; equal surnames by given name, then birth (readable first).
    EXPECT_EQ(labels(), "@I5@ @I3@ @I2@ @I4@ @I1@ @I7@ @I8@ @I6@ ");
    EXPECT_EQ(rowText(view, 1), "Peter|Jones|Jr|M||");
    EXPECT_EQ(indicator(view, "surname"), SortIndicator::Descending) << "the reverse-sort image";
    EXPECT_EQ(view.highlightedTableColumn(), view.tableColumnWithIdentifier("surname"));
    // The flag agrees with the indicator, not with the order of the rows: it is true after the
    // plain sort and false after the reverse one.
    EXPECT_TRUE(list->sortDescending());

    // No two people tie in the surname sort, so the second click gives the exact mirror of the
    // first.
    clickHeader(view, "surname");
    EXPECT_EQ(labels(), "@I6@ @I8@ @I7@ @I1@ @I4@ @I2@ @I3@ @I5@ ");
    EXPECT_EQ(indicator(view, "surname"), SortIndicator::Ascending);
    EXPECT_FALSE(list->sortDescending());

    clickHeader(view, "birthDate");
    // Readable dates from the earliest, then the unreadable one, then no date; ties keep the
    // order of the surname sort before (stable).
    EXPECT_EQ(labels(), "@I4@ @I8@ @I1@ @I2@ @I7@ @I6@ @I3@ @I5@ ");
    EXPECT_EQ(indicator(view, "surname"), SortIndicator::None);
    EXPECT_EQ(indicator(view, "birthDate"), SortIndicator::Descending);
    clickHeader(view, "birthDate");
    // Not a mirror of the plain order: the undated @I6@, @I3@, @I5@ move to the front but keep
    // their order among themselves, because the sort is stable.
    EXPECT_EQ(labels(), "@I6@ @I3@ @I5@ @I7@ @I2@ @I1@ @I8@ @I4@ ");

    list->refresh();
    view.reloadData();
    EXPECT_EQ(labels(), "@I1@ @I2@ @I3@ @I4@ @I5@ @I6@ @I7@ @I8@ ");
    EXPECT_EQ(indicator(view, "birthDate"), SortIndicator::Ascending) << "the header stays";
    // A field the list cannot sort by leaves the order as it was.
    list->sortIndisUsingFieldId("nickname", true);
    EXPECT_EQ(labels(), "@I1@ @I2@ @I3@ @I4@ @I5@ @I6@ @I7@ @I8@ ");
}

// The sort computes its keys once; it must order exactly as the record's own comparisons do.
TEST_F(IndiTableTest, SortsGiveTheOrderOfTheRecordsOwnComparisons) {
    using Cmp = int (INDI::*)(const INDI&) const;
    // The comparisons are held as member pointers, so one loop can check each field in both
    // directions.
    struct Case {
        std::string identifier;
        Cmp plain, reverse;
    } cases[] = {
        {"givenName", &INDI::compareFirstName, &INDI::compareFirstNameReverse},
        {"surname", &INDI::compareLastName, &INDI::compareLastNameReverse},
        {"nameSuffix", &INDI::compareNameSuffix, &INDI::compareNameSuffixReverse},
        {"sex", &INDI::compareSex, &INDI::compareSexReverse},
        {"birthDate", &INDI::compareBirthdays, &INDI::compareBirthdaysReverse},
        {"deathDate", &INDI::compareDeathDates, &INDI::compareDeathDatesReverse},
    };
    for (const Case& c : cases)
        for (bool flag : {true, false}) {
            // Starts from store order to match the refresh() below; without that call, ties would
            // still carry the order of the preceding case.
            std::vector<IndiPtr> expected = ged->individuals();
            Cmp cmp = flag ? c.plain : c.reverse;
            // The records' comparisons return a negative, zero or positive number, while the
            // standard sort wants a "comes before" answer, hence the test against 0.
            std::stable_sort(
                expected.begin(), expected.end(),
                [&](const IndiPtr& a, const IndiPtr& b) { return ((*a).*cmp)(*b) < 0; });
            list->refresh();
            list->sortIndisUsingFieldId(c.identifier, flag);
            EXPECT_EQ(list->displayedIndividuals(), expected) << c.identifier << " " << flag;
        }
}

TEST_F(IndiTableTest, CellEditsWriteTheExactLines) {
    // Texts are the lines below the person's own line. A name edit rewrites its part of NAME and
    // also sets the matching sub-line, adding it if it is absent. Sex takes a single m or f in
    // either case and stores the capital; "x" and "female" are ignored, and so are edits of the
    // two dates.
    struct Case {
        std::string before, identifier, value, after;
    } cases[] = {
        // Both name parts are read while the new NAME value is still empty.
        {"", "surname", "Brown", "1 NAME ? /?/\n2 SURN Brown\n"},
        {"1 NAME ? /?/\n2 SURN Brown\n", "surname", "Green", "1 NAME ? /Green/\n2 SURN Green\n"},
        {"1 NAME John /Smith/\n", "surname", "Jones", "1 NAME John /Jones/\n2 SURN Jones\n"},
        {"1 NAME John /Smith/\n2 GIVN John\n2 SURN Smith\n", "givenName", "Jack",
         "1 NAME Jack /Smith/\n2 GIVN Jack\n2 SURN Smith\n"},
        {"1 NAME John /Smith/\n", "givenName", "", "1 NAME ? /Smith/\n2 GIVN \n"},
        {"1 NAME John /Smith/\n1 SEX M\n", "nameSuffix", "Sr",
         "1 NAME John /Smith/\n2 NSFX Sr\n1 SEX M\n"},
        {"1 SEX M\n", "sex", "f", "1 SEX F\n"},
        {"", "sex", "m", "1 SEX M\n"},
        {"1 SEX M\n", "sex", "x", "1 SEX M\n"},
        {"1 SEX M\n", "sex", "female", "1 SEX M\n"},
        {"1 BIRT\n2 DATE 1850\n", "birthDate", "1900", "1 BIRT\n2 DATE 1850\n"},
        {"1 DEAT\n2 DATE 1850\n", "deathDate", "1900", "1 DEAT\n2 DATE 1850\n"},
    };
    for (const Case& c : cases) {
        auto store = testsupport::storeFromText("0 @A@ INDI\n" + c.before);
        // Both the store and this data source live for one pass of the loop, so the view must be
        // handed back to the fixture's list before the pass ends.
        indiTableDataSource one(*store);
        view.setDataSource(&one);
        view.setDelegate(&one);
        editCell(view, c.identifier, 0, c.value);
        const IndiPtr& person = store->indiAtIndex(0);
        EXPECT_EQ(person->dataForFile(), "0 @A@ INDI\n" + c.after)
            << c.identifier << " " << c.value;
        // An ignored value must not mark the person as needing a save, so the flag has to agree
        // with whether the text changed.
        EXPECT_EQ(person->needSave(), c.before != c.after) << c.identifier << " " << c.value;
        view.setDataSource(list.get());
        view.setDelegate(list.get());
    }
}

// Asking to edit a sex cell flips the value instead of opening an editor. F becomes M, M becomes
// F, and anything else, including a missing line, becomes M.
TEST_F(IndiTableTest, TheSexCellTogglesAndNeverOpensWhileNameCellsOpen) {
    struct Case {
        std::string before, after;
    } cases[] = {
        {"1 SEX M\n", "1 SEX F\n"},
        {"1 SEX F\n", "1 SEX M\n"},
        {"1 SEX U\n", "1 SEX M\n"},
        {"", "1 SEX M\n"},
    };
    for (const Case& c : cases) {
        auto store = testsupport::storeFromText("0 @A@ INDI\n1 NAME Al /Ames/\n" + c.before);
        indiTableDataSource one(*store);
        view.setDataSource(&one);
        view.setDelegate(&one);
        // This call is the toggle itself, so it must run once per case; a second call would flip
        // the value back.
        EXPECT_FALSE(view.editColumn(columnIndex(view, "sex"), 0));
        EXPECT_FALSE(view.isEditing());
        EXPECT_EQ(store->indiAtIndex(0)->dataForFile(), "0 @A@ INDI\n1 NAME Al /Ames/\n" + c.after);
        // "Al|Ames||F" is 10 characters long: the cut keeps the name, the empty suffix and the
        // sex, and drops the date cells.
        EXPECT_EQ(rowText(view, 0).substr(0, 10),
                  c.after == "1 SEX F\n" ? "Al|Ames||F" : "Al|Ames||M");
        view.setDataSource(list.get());
        view.setDelegate(list.get());
    }

    // A name cell opens for typing; Return writes the typed text.
    view.show();
    // The editor is found through the keyboard focus below, which needs a window that is really on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.editColumn(columnIndex(view, "givenName"), 2));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Without selecting the old text, the typed letters could be added to "Peter" instead of
    // replacing it.
    editor->selectAll();
    QTest::keyClicks(editor, "Pete");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates commit on Return through a queued call, so pending events have to run
    // before the record holds the new name.
    QCoreApplication::processEvents();
    EXPECT_EQ(rowText(view, 2), "Pete|Jones|Jr|M||");
    EXPECT_EQ(ged->indiAtIndex(2)->subfieldWithType("NAME")->fieldValue(), "Pete /Jones/");
}

}  // namespace
