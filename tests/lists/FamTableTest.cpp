// The families list behind a real table view: rows, filter through either spouse, header sorts.

#include <algorithm>

#include "ListsFixture.h"
#include "famTableDataSource.h"

namespace {

// Checks the families list through a table view filled from the people fixture, which holds four
// families. Filters are applied to the data source and sorts come from header clicks or direct
// calls; the outcome is read back as cell text or as the labels of the displayed records. Both
// sorts and ties depend on the order the list had before, so tests call refresh() where they need
// to start from store order.
class FamTableTest : public TableListFixture<famTableDataSource> {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        setUpList(600, 300);
    }
    // Each label is followed by one space, so a family such as "@F1@ " takes five characters; the
    // filter test derives its row count from that.
    std::string labels() { return labelsOf(list->displayedFams()); }
};

TEST_F(FamTableTest, ShowsSpousesAndMarriageDatesAndNeverOpensACell) {
    EXPECT_EQ(rows(view), (std::vector<std::string>{
                              "John Smith|Anna Smith|1870",
                              "---|Mary SMALL|",
                              "Peter Jones Jr||",  // a wife without NAME line is not "---"
                              "Émile Éclair|---|ABT 1860",
                          }));
    EXPECT_EQ(list->numberTotal(), 4);
    EXPECT_FALSE(view.editColumn(0, 0));
    // A column whose identifier the data source does not know still gets a cell, with the text
    // "Error".
    view.addTableColumn({"children", "?"});
    EXPECT_EQ(rowText(view, 1), "---|Mary SMALL||Error");
    EXPECT_EQ(list->indexOfFam(ged->famAtIndex(3)), 3);
    // Index 4 is one past the last of the four families and gives null.
    EXPECT_EQ(list->famAtIndex(4), nullptr);
}

// Having a husband does not rule out the wife: @F3@ is found by "JO" through Jones and by "?"
// through his nameless wife. Given names do not count, so "mary" finds nothing.
TEST_F(FamTableTest, FilterMatchesTheHusbandsOrElseTheWifesSurname) {
    struct Case {
        std::string text, labels;
    } cases[] = {
        {"sm", "@F1@ @F2@ "},                  // F2 has no husband and matches through its wife
        {"JO", "@F3@ "},      {"?", "@F3@ "},  // the wife without a name reads "?"
        {"éc", "@F4@ "},      {"mary", ""},   {"", "@F1@ @F2@ @F3@ @F4@ "},
    };
    // Each filter starts from all families instead of narrowing the last result; otherwise "JO"
    // after "sm" would come up empty.
    for (const Case& c : cases) {
        list->filterWithString(c.text);
        EXPECT_EQ(labels(), c.labels) << c.text;
        // Two labels make 10 characters, and 10 / 5 = 2 rows; an empty string gives 0.
        EXPECT_EQ(list->numberDisplayed(), static_cast<int>(c.labels.size() / 5));
    }
}

TEST_F(FamTableTest, HeaderClicksSortPlainThenReverse) {
    clickHeader(view, "husband");
    // By husband's surname (byte order puts É after ASCII), families without husband last.
    EXPECT_EQ(labels(), "@F3@ @F1@ @F4@ @F2@ ");
    EXPECT_EQ(indicator(view, "husband"), SortIndicator::Descending);
    clickHeader(view, "husband");
    EXPECT_EQ(labels(), "@F2@ @F4@ @F1@ @F3@ ");
    EXPECT_EQ(indicator(view, "husband"), SortIndicator::Ascending);

    // Back to store order first, so that the undated @F2@ and @F3@, which tie in the date sort,
    // have a known order.
    list->refresh();
    clickHeader(view, "marriageDate");
    EXPECT_EQ(labels(), "@F4@ @F1@ @F2@ @F3@ ");
    EXPECT_EQ(indicator(view, "husband"), SortIndicator::None);
    EXPECT_EQ(indicator(view, "marriageDate"), SortIndicator::Descending);
    EXPECT_EQ(rowText(view, 0), "Émile Éclair|---|ABT 1860");
}

TEST_F(FamTableTest, SortsGiveTheOrderOfTheRecordsOwnComparisons) {
    using Cmp = std::function<int(const FAM&, const FAM&)>;
    const GCFile& g = *ged;
    struct Case {
        std::string identifier;
        Cmp plain, reverse;
    } cases[] = {
        {"husband", [&](const FAM& a, const FAM& b) { return a.compareHusbandSurname(b, g); },
         [&](const FAM& a, const FAM& b) { return a.compareHusbandSurnameReverse(b, g); }},
        {"wife", [&](const FAM& a, const FAM& b) { return a.compareWifeSurname(b, g); },
         [&](const FAM& a, const FAM& b) { return a.compareWifeSurnameReverse(b, g); }},
        {"marriageDate", [](const FAM& a, const FAM& b) { return a.compareMarriageDate(b); },
         [](const FAM& a, const FAM& b) { return a.compareMarriageDateReverse(b); }},
    };
    for (const Case& c : cases)
        for (bool flag : {true, false}) {
            // The expected order starts from store order, as the list does after refresh(). Both
            // sides must begin alike, since a stable sort leaves ties where they were.
            std::vector<FamPtr> expected = ged->families();
            // The reverse direction has its own comparison. Turning the plain result round would
            // also swap tied families, which a stable sort with the reverse comparison leaves in
            // store order.
            const Cmp& cmp = flag ? c.plain : c.reverse;
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const FamPtr& a, const FamPtr& b) { return cmp(*a, *b) < 0; });
            list->refresh();
            list->sortFamsUsingFieldId(c.identifier, flag);
            EXPECT_EQ(list->displayedFams(), expected) << c.identifier << " " << flag;
        }
}

}  // namespace
