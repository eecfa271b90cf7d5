// The family detail panel on real documents: what it shows, its jumps, and its edits through the
// chooser sheets driven by mouse and keyboard, with two documents open.

#include "ChangeJournal.h"
#include "DetailPanelsFixture.h"

namespace {

class FamDetailPanelTest : public DetailPanelsFixture {
protected:
    void SetUp() override {
        DetailPanelsFixture::SetUp();
        doc = open(kPanelsText, "family.ged");
        ASSERT_TRUE(doc);
        PanelHub::shared().toggle(PanelKind::FamDetail);
        ASSERT_TRUE(famPanel->isVisible());
    }
    std::string shown() const {
        const famDetailPanelController& p = *famPanel;
        std::string out = text(p.husbandText) + "|" + text(p.wifeText) + "|" +
                          text(p.marriageDateText) + "|" + text(p.sourceText) + "|";
        TableView& children = *p.childrenTable;
        for (int r = 0; r < children.numberOfRows(); ++r)
            out += (r ? "," : "") +
                   children.dataSource()
                       ->objectValueForTableColumn(children, children.tableColumn(0), r)
                       .text;
        return out;
    }
    IndiPtr person(const char* label) const { return doc->ged().indiWithLabel(label); }
    FamPtr family(const char* label) const { return doc->ged().famWithLabel(label); }
    // Opens a chooser with its button, once its list is built; the user's click brings the
    // panel to the front first.
    void openChooser(QPushButton* button, SelectionDataSource& chooser) {
        waitForChoosers();
        famPanel->panel().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&famPanel->panel()));
        click(button);
        ASSERT_TRUE(chooser.sheet()->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return chooser.filterField()->hasFocus(); }))
            << "typing goes to the filter";
    }
    // Types a filter, moves down `downs` rows and presses Return, all in the filter field.
    static void chooseByKeyboard(SelectionDataSource& chooser, const char* filter, int downs) {
        QTest::keyClicks(chooser.filterField(), filter);
        for (int i = 0; i < downs; ++i) QTest::keyClick(chooser.filterField(), Qt::Key_Down);
        QTest::keyClick(chooser.filterField(), Qt::Key_Return);
    }
    MyDocument* doc = nullptr;
};

TEST_F(FamDetailPanelTest, ShowsTheFamilyClickedInTheList) {
    struct Case {
        const char* label;
        const char* shown;
    } cases[] = {
        {"@F1@", "Bob Smith|Ann Smith|BET 1875 AND 1876|County clerk|Cal Smith"},
        {"@F2@", "|Dora Jones||No source|"},  // HUSB names nobody
        {"@F3@", "Bob Smith|Eve Brown||No source|"},
    };
    for (const Case& c : cases) {
        selectFamily(doc, c.label);
        EXPECT_EQ(shown(), c.shown) << c.label;
    }
    // F2's husband is nobody: the jump does nothing; the wife's jump works.
    selectFamily(doc, "@F2@");
    click(famPanel->husbandButton);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I1@");
    click(famPanel->wifeButton);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I4@");
    selectFamily(doc, "@F1@");
    clickRow(*famPanel->childrenTable, 0);
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I3@") << "a child row jumps to the child";
    EXPECT_FALSE(doc->isDocumentEdited());
}

TEST_F(FamDetailPanelTest, ChoosersListCandidatesBySexInLastNameOrder) {
    selectFamily(doc, "@F1@");
    waitForChoosers();
    // Ida's SEX is "m": not exactly "M", so only a child candidate; Dora has no SEX line.
    EXPECT_EQ(rows(famPanel->childDataSource()),
              (std::vector<std::string>{
                  "Ida Adams (-)", "Eve Brown (Mar 03, 1852-)", "Dora Jones (-)", "Abe Smith (-)",
                  "Ann Smith (1850-abt 1920)", "Bob Smith (-)", "Cal Smith (-)"}));
    EXPECT_EQ(rows(famPanel->husbandDataSource()),
              (std::vector<std::string>{"Abe Smith (-)", "Bob Smith (-)", "Cal Smith (-)"}));
    EXPECT_EQ(rows(famPanel->wifeDataSource()),
              (std::vector<std::string>{"Eve Brown (Mar 03, 1852-)", "Ann Smith (1850-abt 1920)"}));

    // The filter: surname begins with, ignoring case.
    openChooser(famPanel->addChildButton, famPanel->childDataSource());
    QTest::keyClicks(famPanel->childDataSource().filterField(), "SM");
    EXPECT_EQ(rows(famPanel->childDataSource()).size(), 4u);
    QTest::keyClick(famPanel->childDataSource().filterField(), Qt::Key_Escape);
    EXPECT_FALSE(famPanel->childSheet()->isVisible());
    EXPECT_FALSE(doc->isDocumentEdited());
}

TEST_F(FamDetailPanelTest, ReplacingTheHusbandMovesTheFamilyLinks) {
    selectFamily(doc, "@F1@");
    openChooser(famPanel->changeHusbandButton, famPanel->husbandDataSource());
    chooseByKeyboard(famPanel->husbandDataSource(), "smi", 1);  // Abe Smith
    EXPECT_FALSE(famPanel->husbandSheet()->isVisible());

    EXPECT_EQ(text(famPanel->husbandText), "Abe Smith") << "shown at once";
    EXPECT_EQ(family("@F1@")->valueOfSubfieldWithType("HUSB"), "@I6@");
    EXPECT_EQ(person("@I2@")->valuesOfSubfieldsWithType("FAMS"),
              (std::vector<std::string>{"@F9@", "@F3@"}));
    EXPECT_EQ(person("@I6@")->lastField()->dataForFile(), "1 FAMS @F1@\n") << "listed last";
    EXPECT_TRUE(doc->isDocumentEdited());

    // A wife where there was none: the WIFE line is appended; a double click is OK.
    selectFamily(doc, "@F0@");
    openChooser(famPanel->changeWifeButton, famPanel->wifeDataSource());
    QTest::keyClicks(famPanel->wifeDataSource().filterField(), "brown");
    TableView& wives = *famPanel->wifeDataSource().table();
    clickRow(wives, 0);
    QTest::mouseDClick(wives.viewport(), Qt::LeftButton, {},
                       rowCentre(wives, wives.model()->index(0, 0)));
    EXPECT_EQ(family("@F0@")->lastField()->dataForFile(), "1 WIFE @I5@\n");
    EXPECT_EQ(person("@I5@")->lastField()->dataForFile(), "1 FAMS @F0@\n");
}

TEST_F(FamDetailPanelTest, OKWithoutAPersonOfTheFrontStoreChangesNothing) {
    selectFamily(doc, "@F1@");

    // Nothing highlighted yet: OK is off and leaves the sheet up.
    openChooser(famPanel->changeHusbandButton, famPanel->husbandDataSource());
    EXPECT_FALSE(famPanel->husbandDataSource().okButton()->isEnabled());
    click(famPanel->husbandDataSource().okButton());
    EXPECT_TRUE(famPanel->husbandSheet()->isVisible());
    click(famPanel->husbandDataSource().cancelButton());
    EXPECT_FALSE(famPanel->husbandSheet()->isVisible());

    // The highlighted person was deleted before OK.
    openChooser(famPanel->changeWifeButton, famPanel->wifeDataSource());
    clickRow(*famPanel->wifeDataSource().table(), 0);  // Eve
    ASSERT_EQ(labelOf(famPanel->wifeDataSource().selectedIndi()), "@I5@");
    {
        Change change(doc->ged(), "Delete Individual");
        doc->ged().removeRecord(person("@I5@"));
    }
    click(famPanel->wifeDataSource().okButton());
    EXPECT_EQ(family("@F1@")->valueOfSubfieldWithType("WIFE"), "@I1@");
    EXPECT_EQ(family("@F1@")->subfieldsWithType("WIFE").size(), 1u);
    EXPECT_FALSE(doc->isDocumentEdited());
}

TEST_F(FamDetailPanelTest, AddingAndRemovingChildren) {
    selectFamily(doc, "@F1@");
    // Cal is listed already: the alert, and nothing changes.
    Alerts::pressButton("OK");
    openChooser(famPanel->addChildButton, famPanel->childDataSource());
    chooseByKeyboard(famPanel->childDataSource(), "smith", 4);  // Cal
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_EQ(Alerts::shown()[0].title, "Error");
    EXPECT_EQ(Alerts::shown()[0].message, "The selected person is already a child of this family");
    EXPECT_FALSE(famPanel->childSheet()->isVisible());
    EXPECT_EQ(family("@F1@")->subfieldsWithType("CHIL").size(), 1u);
    EXPECT_FALSE(doc->isDocumentEdited());

    // Eve: one CHIL line for the family, one FAMC line for her.
    openChooser(famPanel->addChildButton, famPanel->childDataSource());
    chooseByKeyboard(famPanel->childDataSource(), "bro", 0);  // Return highlights the first row
    QTest::keyClick(famPanel->childDataSource().filterField(), Qt::Key_Return);
    EXPECT_EQ(family("@F1@")->lastField()->dataForFile(), "1 CHIL @I5@\n");
    EXPECT_EQ(person("@I5@")->lastField()->dataForFile(), "1 FAMC @F1@\n");
    EXPECT_EQ(famPanel->childrenTable->numberOfRows(), 2);
    EXPECT_TRUE(doc->isDocumentEdited());

    // Removing Cal takes every CHIL line of his and every FAMC line of the family.
    {
        Change change(doc->ged(), "Add Links Twice");
        family("@F1@")->addSubfield("CHIL", "@I3@");
        person("@I3@")->addSubfield("FAMC", "@F1@");
    }
    doc->handleContentChange();
    selectFamily(doc, "@F1@");
    clickRow(*famPanel->childrenTable, 0);
    click(famPanel->deleteChildButton);
    EXPECT_EQ(family("@F1@")->subfieldWithType("CHIL", "@I3@"), nullptr);
    EXPECT_TRUE(person("@I3@")->subfieldsWithType("FAMC").empty());
    EXPECT_EQ(family("@F1@")->valuesOfSubfieldsWithType("CHIL"), std::vector<std::string>{"@I5@"});
}

TEST_F(FamDetailPanelTest, FollowsTheFrontDocumentAndCancelsItsSheets) {
    selectFamily(doc, "@F1@");
    MyDocument* other = open(kOtherPanelsText, "other.ged");
    ASSERT_TRUE(other);
    EXPECT_EQ(famPanel->currentFam(), nullptr) << "the other document has no current family";
    selectFamily(other, "@XF@");
    EXPECT_EQ(text(famPanel->husbandText), "Yves Other");
    waitForChoosers();
    EXPECT_EQ(rows(famPanel->childDataSource()),
              (std::vector<std::string>{"Xena Other (-)", "Yves Other (-)"}));

    activate(doc);
    EXPECT_EQ(text(famPanel->husbandText), "Bob Smith");
    openChooser(famPanel->changeHusbandButton, famPanel->husbandDataSource());
    EXPECT_EQ(rows(famPanel->husbandDataSource()).size(), 3u) << "the front document's people";
    clickRow(*famPanel->husbandDataSource().table(), 0);
    activate(other);
    EXPECT_FALSE(famPanel->husbandSheet()->isVisible()) << "cancelled";
    EXPECT_EQ(family("@F1@")->valueOfSubfieldWithType("HUSB"), "@I2@");

    // An edit after switching windows lands in the front document.
    openChooser(famPanel->changeWifeButton, famPanel->wifeDataSource());
    chooseByKeyboard(famPanel->wifeDataSource(), "", 1);
    EXPECT_EQ(other->ged().famWithLabel("@XF@")->valueOfSubfieldWithType("WIFE"), "@X1@");
    EXPECT_TRUE(other->isDocumentEdited());
    EXPECT_FALSE(doc->isDocumentEdited());

    ASSERT_TRUE(doc->close());
    EXPECT_EQ(text(famPanel->husbandText), "Yves Other");
    Alerts::pressButton("Don't Save");
    ASSERT_TRUE(other->close());
    EXPECT_EQ(famPanel->currentFam(), nullptr);
    EXPECT_EQ(shown(), "|||No source|");
    waitForChoosers();
    EXPECT_TRUE(rows(famPanel->childDataSource()).empty()) << "no person of a closed document";
}

TEST_F(FamDetailPanelTest, SelectingFamiliesReusesOneSnapshotUntilTheStoreChanges) {
    selectFamily(doc, "@F1@");
    waitForChoosers();
    const int taken = famPanel->chooserSnapshotsTaken();
    for (const char* label : {"@F2@", "@F3@", "@F0@", "@F1@"}) selectFamily(doc, label);
    EXPECT_EQ(famPanel->chooserSnapshotsTaken(), taken);

    // A name edited in the individuals list: the lists follow.
    doc->mainTabView->setCurrentIndex(0);
    TableModelAdapter& model = doc->indiTable->adapter();
    model.setData(model.index(doc->indiDataSource()->indexOfIndi(person("@I7@")), 1),
                  QStringLiteral("Zeller"), Qt::EditRole);
    waitForChoosers();
    EXPECT_EQ(famPanel->chooserSnapshotsTaken(), taken + 1);
    EXPECT_EQ(rows(famPanel->childDataSource()).back(), "Ida Zeller (-)");
}

}  // namespace
