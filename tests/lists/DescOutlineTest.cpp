// The descendants outline behind a real outline view: its rows, partners and disclosure.

#include "ListsFixture.h"
#include "OutlineView.h"
#include "descOutlineController.h"

namespace {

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

}  // namespace
