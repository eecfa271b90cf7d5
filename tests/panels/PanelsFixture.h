#pragma once
// Documents opened through the real framework with the real event, note, image and raw GEDCOM
// editors in the panel hub (the other two panels log), and the user's gestures on them.

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include "ImageViewer.h"
#include "NoteViewer.h"
#include "RawPanel.h"
#include "app/AppFixture.h"
#include "eventViewer.h"
#include "sourceSelectorController.h"

class PanelsFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AppController::shared().setQuitsWithLastWindow(false);
        events = std::make_unique<eventViewerController>();
        notes = std::make_unique<NoteViewerController>();
        images = std::make_unique<ImageViewerController>();
        raw = std::make_unique<RawPanelController>();
        PanelHub& hub = PanelHub::shared();
        hub.setAccessor(PanelKind::EventViewer, [this]() -> RecordPanel& { return *events; });
        hub.setAccessor(PanelKind::NoteViewer, [this]() -> RecordPanel& { return *notes; });
        hub.setAccessor(PanelKind::ImageViewer, [this]() -> RecordPanel& { return *images; });
        hub.setAccessor(PanelKind::RawPanel, [this]() -> RecordPanel& { return *raw; });
    }
    void TearDown() override {
        AppFixture::TearDown();
        raw.reset();
        images.reset();
        notes.reset();
        events.reset();
    }

    // Opens the text as a document, brings its window to the front and shows the panel.
    MyDocument* open(const std::string& text, const std::string& name = "family.ged") {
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
    // Shows the panel and makes it the active window, as the Panels menu does.
    static void show(FloatingPanel& panel) {
        panel.makeKeyAndOrderFront();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
    }
    // The open editor of an outline, where the keys go.
    static QWidget* editorOf(OutlineView& outline) {
        return outline.isEditing() ? outline.indexWidget(outline.currentIndex()) : nullptr;
    }
    // Selects the person of that row in the main window, as a click on the row does.
    static void clickPerson(MyDocument* doc, int row) {
        TableView& table = *doc->indiTable;
        const QRect cell = table.visualRect(table.model()->index(row, 0));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void clickFamily(MyDocument* doc, int row) {
        doc->mainTabView->setCurrentIndex(1);
        TableView& table = *doc->famTable;
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          table.visualRect(table.model()->index(row, 0)).center());
    }

    // Table cells.
    static int columnIndex(TableView& table, const std::string& identifier) {
        for (int c = 0; c < table.numberOfColumns(); ++c)
            if (table.tableColumn(c).identifier() == identifier) return c;
        return -1;
    }
    static QPoint cellCentre(TableView& table, int row, const std::string& identifier) {
        return table.visualRect(table.model()->index(row, columnIndex(table, identifier))).center();
    }
    static void clickCell(TableView& table, int row, const std::string& identifier) {
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cellCentre(table, row, identifier));
    }
    // A double click that opens the cell's editor; the editor, or null when none opened.
    static QLineEdit* openCell(TableView& table, int row, const std::string& identifier) {
        clickCell(table, row, identifier);
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {},
                           cellCentre(table, row, identifier));
        auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(table.currentIndex()));
        return editor && table.isEditing() ? editor : nullptr;
    }
    // Types over the cell's text and presses Return.
    static bool typeIntoCell(TableView& table, int row, const std::string& identifier,
                             const QString& text, bool commit = true) {
        QLineEdit* editor = openCell(table, row, identifier);
        if (!editor) return false;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        if (commit) {
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        return true;
    }

    // Outline rows.
    static QRect rowRect(OutlineView& outline, int row) {
        const std::shared_ptr<void> item = outline.itemAtRow(row);
        for (QModelIndex i = outline.indexAt(QPoint(1, 1)); i.isValid(); i = outline.indexBelow(i))
            if (outline.adapter().itemForIndex(i) == item) return outline.visualRect(i);
        return {};
    }
    static void clickRow(OutlineView& outline, int row) {
        outline.scrollRowToVisible(row);
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, rowRect(outline, row).center());
    }
    // Double-clicks the cell, types over it and presses Return (or leaves the editor open).
    static bool typeIntoCell(OutlineView& outline, int row, int column, const QString& text,
                             bool commit = true) {
        outline.scrollRowToVisible(row);
        // The middle of the cell: the left of the first column holds the branch arrow.
        const QPoint at(outline.header()->sectionViewportPosition(column) +
                            outline.header()->sectionSize(column) / 2,
                        rowRect(outline, row).center().y());
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(outline.viewport(), Qt::LeftButton, {}, at);
        auto* editor = qobject_cast<QLineEdit*>(editorOf(outline));
        if (!editor) return false;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        if (commit) {
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        return true;
    }
    static std::vector<std::string> rows(OutlineView& outline) {
        std::vector<std::string> out;
        for (int r = 0; r < outline.numberOfRows(); ++r) {
            std::string text(static_cast<std::size_t>(outline.levelForRow(r)) * 2, ' ');
            for (int c = 0; c < outline.numberOfColumns(); ++c) {
                if (c) text += "|";
                text += outline.dataSource()
                            ->objectValueForTableColumn(outline, outline.tableColumn(c),
                                                        outline.itemAtRow(r))
                            .text;
            }
            out.push_back(text);
        }
        return out;
    }
    static void expandAll(OutlineView& outline) {
        for (int r = 0; r < outline.numberOfRows(); ++r)
            outline.expandItem(outline.itemAtRow(r).get());
    }

    // Picks an item of a pop-up from its list, as a click on it does.
    static void pick(QComboBox& popUp, const QString& title) {
        popUp.showPopup();
        QAbstractItemView* list = popUp.view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const int index = popUp.findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        const QModelIndex at = list->model()->index(index, 0);
        list->scrollTo(at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
        QCoreApplication::processEvents();
    }

    // The source chooser's answer: the row to select (-1: none) and OK or Cancel.
    static void answerChooser(int row, bool ok) {
        sourceSelectorController& chooser = sourceSelectorController::sharedSelector();
        if (row >= 0)
            QTest::mouseClick(chooser.sourceTable()->viewport(), Qt::LeftButton, {},
                              chooser.sourceTable()
                                  ->visualRect(chooser.sourceTable()->model()->index(row, 0))
                                  .center());
        else
            chooser.sourceTable()->deselectAll();
        QTest::mouseClick(ok ? chooser.okButton() : chooser.cancelButton(), Qt::LeftButton);
    }

    std::string saved(MyDocument* doc) {
        EXPECT_TRUE(doc->saveDocument());
        return testsupport::slurp(doc->fileName());
    }
    static std::string lines(const FieldPtr& field) {
        return field ? field->dataForFile() : "none";
    }

    std::unique_ptr<eventViewerController> events;
    std::unique_ptr<NoteViewerController> notes;
    std::unique_ptr<ImageViewerController> images;
    std::unique_ptr<RawPanelController> raw;
};
