// The individual detail panel on real documents: what it shows, its jumps through real clicks,
// attaching a source through the shared chooser, and two documents open.

#include "DetailPanelsFixture.h"
#include "sourceSelectorController.h"

namespace {

class IndiDetailPanelTest : public DetailPanelsFixture {
protected:
    void SetUp() override {
        DetailPanelsFixture::SetUp();
        doc = open(kPanelsText, "family.ged");
        ASSERT_TRUE(doc);
        PanelHub::shared().toggle(PanelKind::IndiDetail);
        ASSERT_TRUE(indiPanel->isVisible());
    }
    std::string shown() const {
        const indiDetailPanelController& p = *indiPanel;
        return text(p.nameText) + "|" + text(p.birthDateText) + "|" + text(p.deathDateText) + "|" +
               text(p.fatherText) + "|" + text(p.motherText) + "|" + text(p.sourceText);
    }
    // Picks the source of that row in the open chooser sheet and presses `button`. OK with no
    // row highlighted is off and leaves the sheet up, to be cancelled.
    static void chooseSource(int row, const char* button) {
        sourceSelectorController& chooser = sourceSelectorController::sharedSelector();
        ASSERT_TRUE(chooser.panel()->isVisible());
        if (row >= 0) clickRow(*chooser.sourceTable(), row);
        const bool ok = std::string(button) == "OK";
        click(ok ? chooser.okButton() : chooser.cancelButton());
        if (ok && chooser.sourceTable()->selectedRow() < 0) {
            EXPECT_FALSE(chooser.okButton()->isEnabled());
            EXPECT_TRUE(chooser.panel()->isVisible());
            click(chooser.cancelButton());
        }
        EXPECT_FALSE(chooser.panel()->isVisible());
    }
    MyDocument* doc = nullptr;
};

TEST_F(IndiDetailPanelTest, ShowsThePersonClickedInTheList) {
    struct Case {
        const char* label;
        const char* shown;
    } cases[] = {
        // A year alone or a qualified date as written; only an exact day as a date.
        {"@I1@", "Ann Smith|1850|abt 1920|||Parish register"},
        {"@I2@", "Bob Smith|||Abe Smith||County clerk"},  // a source with an author only
        {"@I3@", "Cal Smith|||Bob Smith|Ann Smith|A letter from Cal"},
        {"@I4@", "Dora Jones|||||"},  // a source label that names no record
        {"@I5@", "Eve Brown|Mar 03, 1852||||No source"},
    };
    for (const Case& c : cases) {
        selectPerson(doc, c.label);
        EXPECT_EQ(indiPanel->currentIndi(), doc->ged().indiWithLabel(c.label));
        EXPECT_EQ(shown(), c.shown) << c.label;
    }
}

TEST_F(IndiDetailPanelTest, OutlineShowsTheOtherSpouseBySexWithTheChildren) {
    struct Case {
        const char* label;
        std::vector<std::string> rows;
    } cases[] = {
        // A man sees the wives; F9 exists nowhere and adds no row; F3 has no children.
        {"@I2@", {"0:Ann Smith", "1:Cal Smith", "0:Eve Brown"}},
        {"@I1@", {"0:Bob Smith", "1:Cal Smith"}},  // a woman sees the husband
        {"@I4@", {"0:"}},                          // no SEX line: the husband, who is nobody here
        {"@I3@", {}},
    };
    for (const Case& c : cases) {
        selectPerson(doc, c.label);
        EXPECT_EQ(outlineRows(*indiPanel->spouseTable), c.rows) << c.label;
    }
    selectPerson(doc, "@I2@");
    OutlineView& outline = *indiPanel->spouseTable;
    EXPECT_TRUE(outline.dataSource()->isItemExpandable(outline, outline.itemAtRow(0)));
    EXPECT_FALSE(outline.dataSource()->isItemExpandable(outline, outline.itemAtRow(2)));
}

TEST_F(IndiDetailPanelTest, JumpsToParentsSpousesAndChildrenThroughTheDocument) {
    selectPerson(doc, "@I3@");
    click(indiPanel->fatherButton);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I2@");
    EXPECT_EQ(text(indiPanel->nameText), "Bob Smith") << "the panel follows the jump";
    EXPECT_EQ(labelOf(doc->indiDataSource()->indiAtIndex(doc->indiTable->selectedRow())), "@I2@");

    doubleClickRow(*indiPanel->spouseTable, 2);  // Eve, wife in F3
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I5@");
    doubleClickRow(*indiPanel->spouseTable, 0);  // back to Bob
    clickRow(*indiPanel->spouseTable, 1);        // Cal, by keyboard
    QTest::keyClick(indiPanel->spouseTable, Qt::Key_Return);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I3@");
    click(indiPanel->motherButton);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I1@");

    // Nothing to jump to: no parents, a family row whose husband is nobody, no selected row.
    for (const char* label : {"@I1@", "@I4@"}) {
        selectPerson(doc, label);
        click(indiPanel->fatherButton);
        click(indiPanel->motherButton);
        if (std::string(label) == "@I4@") doubleClickRow(*indiPanel->spouseTable, 0);
        click(indiPanel->spouseButton);
        EXPECT_EQ(labelOf(doc->currentIndi()), label);
    }
    EXPECT_FALSE(doc->isDocumentEdited());
}

TEST_F(IndiDetailPanelTest, AttachingASourceReplacesTheFirstSourceLineOnOKOnly) {
    selectPerson(doc, "@I1@");  // SOUR @S1@
    click(indiPanel->changeSourceButton);
    chooseSource(1, "Cancel");  // County clerk, then Cancel
    EXPECT_EQ(doc->ged().indiWithLabel("@I1@")->valueOfSubfieldWithType("SOUR"), "@S1@");
    EXPECT_FALSE(doc->isDocumentEdited());

    click(indiPanel->changeSourceButton);
    chooseSource(1, "OK");
    const IndiPtr ann = doc->ged().indiWithLabel("@I1@");
    EXPECT_EQ(ann->subfieldsWithType("SOUR").size(), 1u) << "replaced, not added";
    EXPECT_EQ(ann->valueOfSubfieldWithType("SOUR"), "@S2@");
    EXPECT_TRUE(ann->subfieldWithType("SOUR")->ownNeedSave());
    EXPECT_EQ(text(indiPanel->sourceText), "County clerk");
    EXPECT_TRUE(doc->isDocumentEdited());

    // A person without a SOUR line gets one appended, at the end.
    selectPerson(doc, "@I5@");
    click(indiPanel->changeSourceButton);
    chooseSource(0, "OK");
    const IndiPtr eve = doc->ged().indiWithLabel("@I5@");
    EXPECT_EQ(eve->lastField()->fieldType(), "SOUR");
    EXPECT_EQ(eve->lastField()->fieldValue(), "@S1@");
}

TEST_F(IndiDetailPanelTest, ASourceOfAnotherDocumentOrNoneIsNeverAttached) {
    MyDocument* other = open(kOtherPanelsText, "other.ged");
    ASSERT_TRUE(other);
    click(indiPanel->changeSourceButton);  // Xena
    chooseSource(0, "OK");                 // @XS@, of the other document
    ASSERT_EQ(labelOf(sourceSelectorController::sharedSelector().selectedSource()), "@XS@");
    EXPECT_EQ(other->ged().indiWithLabel("@X1@")->valueOfSubfieldWithType("SOUR"), "@XS@");

    activate(doc);
    selectPerson(doc, "@I1@");
    click(indiPanel->changeSourceButton);
    chooseSource(-1, "OK");  // no row highlighted; the chooser still remembers @XS@
    EXPECT_EQ(doc->ged().indiWithLabel("@I1@")->valueOfSubfieldWithType("SOUR"), "@S1@");
    EXPECT_FALSE(doc->isDocumentEdited());

    // Nor a source of this document highlighted earlier and no longer selected at OK: the
    // reopened chooser highlights County clerk again, and a Ctrl+click takes the highlight away.
    click(indiPanel->changeSourceButton);
    chooseSource(1, "Cancel");
    click(indiPanel->changeSourceButton);
    TableView& sources = *sourceSelectorController::sharedSelector().sourceTable();
    ASSERT_EQ(sources.selectedRow(), 1);
    QTest::mouseClick(sources.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      sources.visualRect(sources.model()->index(1, 0)).center());
    ASSERT_EQ(sources.selectedRow(), -1);
    chooseSource(-1, "OK");
    EXPECT_EQ(doc->ged().indiWithLabel("@I1@")->valueOfSubfieldWithType("SOUR"), "@S1@");
    EXPECT_FALSE(doc->isDocumentEdited());
}

TEST_F(IndiDetailPanelTest, FollowsTheFrontDocumentAndClearsWhenItCloses) {
    selectPerson(doc, "@I3@");
    MyDocument* other = open(kOtherPanelsText, "other.ged");
    ASSERT_TRUE(other);
    EXPECT_EQ(text(indiPanel->nameText), "Xena Other");
    activate(doc);
    EXPECT_EQ(text(indiPanel->nameText), "Cal Smith");
    EXPECT_EQ(text(indiPanel->fatherText), "Bob Smith") << "relatives from its own store";

    // A source sheet open when the other window comes to the front is cancelled.
    click(indiPanel->changeSourceButton);
    clickRow(*sourceSelectorController::sharedSelector().sourceTable(), 1);
    activate(other);
    EXPECT_FALSE(sourceSelectorController::sharedSelector().panel()->isVisible());
    EXPECT_EQ(doc->ged().indiWithLabel("@I3@")->valueOfSubfieldWithType("SOUR"),
              "A letter from Cal");
    EXPECT_FALSE(doc->isDocumentEdited());

    // An edit after switching windows marks the document in front, and only it.
    click(indiPanel->changeSourceButton);
    chooseSource(0, "OK");
    EXPECT_EQ(other->ged().indiWithLabel("@X1@")->valueOfSubfieldWithType("SOUR"), "@XS@");
    EXPECT_TRUE(other->isDocumentEdited());
    EXPECT_FALSE(doc->isDocumentEdited());

    Alerts::pressButton("Don't Save");
    ASSERT_TRUE(other->close());
    EXPECT_EQ(text(indiPanel->nameText), "Cal Smith")
        << "the remaining document comes to the front";
    ASSERT_TRUE(doc->close());
    EXPECT_EQ(indiPanel->currentIndi(), nullptr);
    EXPECT_EQ(shown(), "|||||No source");
    EXPECT_EQ(indiPanel->spouseTable->numberOfRows(), 0);
}

}  // namespace
