#pragma once
// Documents opened through the real framework with the real individual and family panels behind
// the hub (the four other panels stay logging doubles), and the user's gestures on them.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include "Application.h"
#include "app/AppFixture.h"
#include "famDetailPanel.h"
#include "indiDetailPanel.h"
#include "indiTableDataSource.h"

// Ann and Bob Smith marry between 1875 and 1876 and have Cal; Bob's father is Abe. Dora Jones has
// no SEX line. Family F2 names a husband nobody is, F3 has no children, F9 exists nowhere.
inline const char* kPanelsText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE abt 1920\n"
    "1 FAMS @F1@\n1 SOUR @S1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F9@\n1 FAMS @F3@\n"
    "1 FAMC @F0@\n1 SOUR @S2@\n"
    "0 @I3@ INDI\n1 NAME Cal /Smith/\n1 SEX M\n1 FAMC @F1@\n1 SOUR A letter from Cal\n"
    "0 @I4@ INDI\n1 NAME Dora /Jones/\n1 FAMS @F2@\n1 SOUR @S9@\n"
    "0 @I5@ INDI\n1 NAME Eve /Brown/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1852\n1 FAMS @F3@\n"
    "0 @I6@ INDI\n1 NAME Abe /Smith/\n1 SEX M\n1 FAMS @F0@\n"
    "0 @I7@ INDI\n1 NAME Ida /Adams/\n1 SEX m\n"
    "0 @F0@ FAM\n1 HUSB @I6@\n1 CHIL @I2@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE BET 1875 AND 1876\n"
    "1 CHIL @I3@\n1 SOUR @S2@\n"
    "0 @F2@ FAM\n1 HUSB @I99@\n1 WIFE @I4@\n"
    "0 @F3@ FAM\n1 HUSB @I2@\n1 WIFE @I5@\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n1 AUTH Rev. Hale\n"
    "0 @S2@ SOUR\n1 AUTH County clerk\n"
    "0 TRLR\n";

// Shares no label with the first file.
inline const char* kOtherPanelsText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @X1@ INDI\n1 NAME Xena /Other/\n1 SEX F\n1 FAMS @XF@\n"
    "0 @X2@ INDI\n1 NAME Yves /Other/\n1 SEX M\n1 FAMS @XF@\n"
    "0 @XF@ FAM\n1 HUSB @X2@\n1 WIFE @X1@\n"
    "0 @XS@ SOUR\n1 TITL Other register\n"
    "0 TRLR\n";

class DetailPanelsFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AppController::shared().setQuitsWithLastWindow(false);
        indiPanel = std::make_unique<indiDetailPanelController>();
        famPanel = std::make_unique<famDetailPanelController>();
        PanelHub::shared().setAccessor(PanelKind::IndiDetail,
                                       [this]() -> RecordPanel& { return *indiPanel; });
        PanelHub::shared().setAccessor(PanelKind::FamDetail,
                                       [this]() -> RecordPanel& { return *famPanel; });
    }
    void TearDown() override {
        AppFixture::TearDown();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        famPanel.reset();
        indiPanel.reset();
    }

    // Opens the text as the user would and brings its window to the front.
    MyDocument* open(const std::string& text, const std::string& name) {
        MyDocument* doc = openText(text, name);
        if (doc) activate(doc);
        return doc;
    }
    static void activate(MyDocument* doc) {
        doc->window()->show();
        doc->window()->raise();
        doc->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(doc->window()));
    }
    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static QPoint rowCentre(QAbstractItemView& view, const QModelIndex& index) {
        return view.visualRect(index).center();
    }
    static void clickRow(TableView& table, int row) {
        table.scrollTo(table.model()->index(row, 0));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          rowCentre(table, table.model()->index(row, 0)));
    }
    // The index shown at that row of the outline, counting expanded children.
    static QModelIndex outlineIndex(OutlineView& outline, int row) {
        QModelIndex index = outline.model()->index(0, 0);
        for (int r = 0; r < row && index.isValid(); ++r) index = outline.indexBelow(index);
        return index;
    }
    static void clickRow(OutlineView& outline, int row) {
        const QModelIndex index = outlineIndex(outline, row);
        outline.scrollTo(index);
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, rowCentre(outline, index));
    }
    static void doubleClickRow(OutlineView& outline, int row) {
        clickRow(outline, row);
        QTest::mouseDClick(outline.viewport(), Qt::LeftButton, {},
                           rowCentre(outline, outlineIndex(outline, row)));
    }
    // The outline's rows as "level:text".
    static std::vector<std::string> outlineRows(OutlineView& outline) {
        std::vector<std::string> out;
        for (int r = 0; r < outline.numberOfRows(); ++r)
            out.push_back(std::to_string(outline.levelForRow(r)) + ":" +
                          outline.dataSource()
                              ->objectValueForTableColumn(outline, outline.tableColumn(0),
                                                          outline.itemAtRow(r))
                              .text);
        return out;
    }
    // Clicks the person's row in the document's individuals list.
    static void selectPerson(MyDocument* doc, const std::string& label) {
        doc->mainTabView->setCurrentIndex(0);
        const int row = doc->indiDataSource()->indexOfIndi(doc->ged().indiWithLabel(label));
        ASSERT_GE(row, 0) << label;
        clickRow(*doc->indiTable, row);
    }
    static void selectFamily(MyDocument* doc, const std::string& label);
    // Waits until the family panel's chooser lists are built and installed.
    void waitForChoosers() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !famPanel->isRebuildingChoosers(); }, 5000));
    }
    static std::vector<std::string> rows(SelectionDataSource& chooser) {
        std::vector<std::string> out;
        TableView& table = *chooser.table();
        for (int r = 0; r < table.numberOfRows(); ++r)
            out.push_back(
                table.dataSource()->objectValueForTableColumn(table, table.tableColumn(0), r).text);
        return out;
    }
    static std::string text(const TextField* field) { return field->stringValue(); }

    std::unique_ptr<indiDetailPanelController> indiPanel;
    std::unique_ptr<famDetailPanelController> famPanel;
};

#include "famTableDataSource.h"
#include "indiTableDataSource.h"

inline void DetailPanelsFixture::selectFamily(MyDocument* doc, const std::string& label) {
    doc->mainTabView->setCurrentIndex(1);
    const int row = doc->famDataSource()->indexOfFam(doc->ged().famWithLabel(label));
    ASSERT_GE(row, 0) << label;
    clickRow(*doc->famTable, row);
}
