// The descendants outline behind a real outline view: its rows, partners and disclosure.

#include <QApplication>
#include <map>

#include "ListsFixture.h"
#include "OutlineView.h"
#include "descOutlineController.h"

namespace {

// Lines of descent that meet: a two-person cycle (each the other's father), and generations of
// double first cousins marrying, where a person of generation g is reached by 2^(g-3) paths.
std::string cycleFile() {
    return "0 HEAD\n1 CHAR UTF-8\n"
           "0 @I1@ INDI\n1 NAME One /Loop/\n1 SEX M\n1 FAMC @F2@\n1 FAMS @F1@\n"
           "0 @I2@ INDI\n1 NAME Two /Loop/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
           "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
           "0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 TRLR\n";
}

// Each generation g has the couples Ag x Dg (family Xg) and Cg x Bg (family Yg); Xg's children
// are the next Ag and Bg, Yg's the next Cg and Dg.
std::string cousinsFile(int generations) {
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int g = 1; g <= generations; ++g) {
        const std::string n = std::to_string(g), up = std::to_string(g - 1);
        auto person = [&](char who, const char* sex, char fams, char famc) {
            text += "0 @" + std::string(1, who) + n + "@ INDI\n1 NAME " + who + n + " /Gen/\n" +
                    "1 SEX " + sex + "\n1 FAMS @" + fams + n + "@\n";
            if (g > 1) text += "1 FAMC @" + std::string(1, famc) + up + "@\n";
        };
        person('A', "M", 'X', 'X');
        person('B', "F", 'Y', 'X');
        person('C', "M", 'Y', 'Y');
        person('D', "F", 'X', 'Y');
        auto family = [&](char fam, char husband, char wife, char son, char daughter) {
            text += "0 @" + std::string(1, fam) + n + "@ FAM\n1 HUSB @" + husband + n +
                    "@\n1 WIFE @" + wife + n + "@\n";
            if (g == generations) return;
            const std::string next = std::to_string(g + 1);
            text +=
                "1 CHIL @" + std::string(1, son) + next + "@\n1 CHIL @" + daughter + next + "@\n";
        };
        family('X', 'A', 'D', 'A', 'B');
        family('Y', 'C', 'B', 'C', 'D');
    }
    return text + "0 TRLR\n";
}

class DescOutlineTest : public ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        ged = fixture("lists-descendants.ged");
        outline = std::make_unique<descOutlineController>(nullptr, *ged);
        outline->descOutline = &view;
        outline->awakeFromNib();
        tester = std::make_unique<QAbstractItemModelTester>(
            view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    IndiPtr person(const std::string& label) { return ged->indiWithLabel(label); }
    // Every shown row, indented two blanks per level.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (int r = 0; r < view.numberOfRows(); ++r) {
            const std::string text =
                outline->objectValueForTableColumn(view, view.tableColumn(0), view.itemAtRow(r))
                    .text;
            out.push_back(std::string(2 * view.levelForRow(r), ' ') + text);
        }
        return out;
    }
    void expandAll() { view.expandItem(view.itemAtRow(0).get(), true); }
    void open(const std::string& text, const std::string& top) {
        outline.reset();
        ged = testsupport::storeFromText(text);
        outline = std::make_unique<descOutlineController>(nullptr, *ged);
        outline->descOutline = &view;
        outline->awakeFromNib();
        outline->updateWithIndi(person(top));
    }
    // "*" on the top row, typed into the focused outline.
    void pressExpandAll() {
        view.setFocus();
        ASSERT_EQ(QApplication::focusWidget(), &view);
        view.selectRow(0);
        QTest::keyClick(&view, Qt::Key_Asterisk);
    }

    std::unique_ptr<GCFile> ged;
    OutlineView view;
    std::unique_ptr<descOutlineController> outline;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DescOutlineTest, ShowsFamiliesByTheirOwnersPartnerAndChildrenBelow) {
    EXPECT_EQ(view.numberOfRows(), 0) << "no current individual, no rows";
    outline->updateWithIndi(person("@P@"));
    EXPECT_EQ(shown(), std::vector<std::string>{"Paul Pater (1870-)"});
    expandAll();
    EXPECT_EQ(shown(),
              (std::vector<std::string>{
                  "Paul Pater (1870-)", "  + Wilma West (-)", "    Karl Pater (1900-)",
                  "      + Kim Pater (1902-)",  // a man's family shows his wife
                  "    Kim Pater (1902-)",
                  "      + Karl Pater (1900-)",  // the same family, under the woman
                  "      + Hank Hill (-)",
                  "    Kit Pater (1904-)",  // no sex: treated like a woman
                  "      + Xaver Xu (-)",
                  "  + Wendy Wood (-1950)",  // the second family, after the first's children
              }));
    // A family without children shows no disclosure triangle.
    const QModelIndex paul = view.model()->index(0, 0);
    EXPECT_TRUE(view.model()->hasChildren(view.model()->index(0, 0, paul)));
    EXPECT_FALSE(view.model()->hasChildren(view.model()->index(1, 0, paul)));

    outline->updateWithIndi(person("@P@"));  // a content change keeps what is expanded
    EXPECT_EQ(view.numberOfRows(), 10);
}

TEST_F(DescOutlineTest, AFamilyWithoutPartnerAndAPersonWithoutFamilies) {
    outline->updateWithIndi(person("@GM@"));
    expandAll();
    std::vector<std::string> top = shown();
    top.resize(4);
    EXPECT_EQ(top, (std::vector<std::string>{"Greta Pater (-)", "  + ---", "    Paul Pater (1870-)",
                                             "      + Wilma West (-)"}));
    outline->updateWithIndi(nullptr);
    EXPECT_EQ(view.numberOfRows(), 0);
    outline->handleUpButton();  // nothing to go up from
    EXPECT_EQ(outline->currentIndi(), nullptr);
    EXPECT_EQ(view.numberOfRows(), 0);
}

// Expand-all opens each person's families once: a person met again, along another line of
// descent or round a cycle, is shown folded, so the rows grow with the people, not the paths.
TEST_F(DescOutlineTest, ExpandAllOpensEachPersonOnce) {
    const int n = 40;
    struct Case {
        const char* name;
        std::string text;
        const char* top;
        int people, rows;
    };
    const Case cases[] = {
        {"cycle", cycleFile(), "@I1@", 2, 5},
        // One family row under each person; two children under the families of all but the
        // last generation.
        {"cousins", cousinsFile(n), "@A1@", 4 * n - 5, 1 + (4 * n - 5) + 2 * (4 * n - 9)},
    };
    InAWindow in(view);
    in.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&in.window));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.text, c.top);
        pressExpandAll();
        const int rows = view.numberOfRows();
        ASSERT_EQ(rows, c.rows);
        std::map<const GCField*, int> opened;  // each shown person, and how often unfolded
        for (int r = 0; r < rows; ++r) {
            const FieldPtr& record = descOutlineController::entryOf(view.itemAtRow(r)).record;
            if (!std::dynamic_pointer_cast<INDI>(record)) continue;
            const bool unfolded = r + 1 < rows && view.levelForRow(r + 1) > view.levelForRow(r);
            opened[record.get()] += unfolded ? 1 : 0;
        }
        EXPECT_EQ(static_cast<int>(opened.size()), c.people) << "every descendant is shown";
        for (const auto& [person, times] : opened)  // everyone here has a family
            EXPECT_EQ(times, 1) << person->fieldValue();
    }
}

TEST_F(DescOutlineTest, APersonMetAgainIsFoldedAndOpensOneLevelByHand) {
    InAWindow in(view);
    in.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&in.window));
    open(cycleFile(), "@I1@");
    pressExpandAll();
    std::vector<std::string> rows{"One Loop (-)", "  + ---", "    Two Loop (-)", "      + ---",
                                  "        One Loop (-)"};
    EXPECT_EQ(shown(), rows);

    // A click on the last row's disclosure triangle.
    QModelIndex again;
    for (int level = 0; level < 5; ++level) again = view.model()->index(0, 0, again);
    const QRect cell = view.visualRect(again);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(cell.left() - view.indentation() / 2, cell.center().y()));
    rows.push_back("          + ---");
    EXPECT_EQ(shown(), rows);
    EXPECT_FALSE(view.isExpanded(view.model()->index(0, 0, again))) << "one level";
    EXPECT_EQ(view.selectedRow(), 0) << "the triangle unfolds without moving to the person";
}

}  // namespace
