// The Chart tab, driven as a user would: Ctrl+5, clicks and double-clicks on boxes, the zoom keys
// and the wheel, edits and undo redrawing it, printing and exporting with the panels scripted.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include "AppFixture.h"
#include "ChartPainter.h"
#include "ChartTab.h"
#include "ChartView.h"
#include "Controls.h"
#include "Edits.h"
#include "PrintPanel.h"
#include "indiTableDataSource.h"

namespace {

// Counts the times a widget is drawn.
class PaintCounter : public QObject {
public:
    // Qt drops an event filter when the filter object is destroyed, so a counter can be a local
    // variable of a test.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Counted before the widget handles the event; returning false then passes it on, so the
        // widget still draws itself.
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Opens the five-person family in a shown, active window and keeps shortcuts to its chart tab and
// view. Tests reach a chart through chartOf, then turn a person's label into a box and the box
// into a widget position with boxOf and pointOf, so clicks land where the current layout, zoom and
// pan put that person. Results are read back from the tab, the document and the list's selection,
// all of which should agree.
class ChartTabTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        doc = openText(kFamilyText);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use the three
        // pointers without checking them.
        ASSERT_NE(doc, nullptr);
        // A fixed size keeps the fitted zoom and the box positions from depending on the window's
        // default size.
        doc->window()->resize(1000, 700);
        doc->window()->show();
        doc->window()->activateWindow();
        // Qt delivers shortcuts such as Ctrl+5 to the active window, so the key presses of the
        // tests have to wait for activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
        tab = doc->chartTab;
        ASSERT_NE(tab, nullptr);
        view = tab->view;
    }

    // Null when the store holds no such individual, which the deletion test relies on.
    IndiPtr person(const char* label) { return doc->ged().indiWithLabel(label); }

    // Clicks the person's row in the Individuals list, then shows the chart with Ctrl+5.
    void chartOf(const char* label) {
        // The list has to be in front before one of its rows can be clicked, and a test may call
        // chartOf again while the chart is showing.
        doc->mainTabView->setCurrentIndex(0);
        // The row is the person's place in the list as it is now filtered and sorted, so someone
        // hidden by the search field stops the helper here.
        const int row = doc->indiDataSource()->indexOfIndi(person(label));
        ASSERT_GE(row, 0);
        const QModelIndex cell = doc->indiTable->model()->index(row, 0);
        // visualRect gives viewport coordinates, and item views take their mouse events there, so
        // the click goes to the viewport and not to the table.
        QTest::mouseClick(doc->indiTable->viewport(), Qt::LeftButton, {},
                          doc->indiTable->visualRect(cell).center());
        QTest::keyClick(doc->indiTable, Qt::Key_5, Qt::ControlModifier);
        // A failed ASSERT leaves this helper but not the test that called it; the test goes on and
        // is still reported as failed.
        ASSERT_EQ(doc->mainTabView->currentWidget(), tab);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(doc->window()));
        // Lets events already queued by the tab change run before a test reads positions from the
        // view.
        QApplication::processEvents();
    }

    int boxOf(const char* label) {
        // Fetched anew on each call, because an edit or a new root can replace the layout. Without
        // a chart the answer is -1, the same as for a person who is not in it.
        const chart::Layout* shown = tab->chart();
        if (!shown) return -1;
        for (size_t i = 0; i < shown->boxes.size(); ++i)
            if (shown->boxes[i].label == label) return static_cast<int>(i);
        return -1;
    }
    // A point of the person's box on the view: its middle, or `inset` from its top-left corner.
    QPoint pointOf(const char* label, QPointF inset = {-1, -1}) {
        const int index = boxOf(label);
        // An absent person gives a point outside the view, so a click aimed at them hits no box.
        if (index < 0) return {-1, -1};
        const chart::Box& box = tab->chart()->boxes[static_cast<size_t>(index)];
        // A fan segment's bounding box can have its middle outside the segment, so the point is
        // taken halfway along the angle and halfway between the radii. A segment from 0 spanning
        // 90 degrees with radii 100 and 200 gives 45 degrees at radius 150. An inner radius of 0
        // means the disc in the middle, where the centre itself is used. The inset plays no part
        // here.
        if (box.ring) {
            const chart::Ring& r = *box.ring;
            const double a = (r.startAngle + r.spanAngle / 2) * M_PI / 180;
            const double radius = r.innerRadius <= 0 ? 0 : (r.innerRadius + r.outerRadius) / 2;
            const chart::Point c = tab->chart()->center;
            return view->toWidget({c.x + radius * std::cos(a), c.y + radius * std::sin(a)})
                .toPoint();
        }
        // A negative x in the inset asks for the middle. A box at (10, 20) measuring 100 by 40
        // gives (60, 40) by default, and (18, 26) for an inset of {8, 6}. Both are chart
        // coordinates until toWidget applies zoom and pan.
        const QPointF at = inset.x() < 0 ? QPointF(box.x + box.width / 2, box.y + box.height / 2)
                                         : QPointF(box.x, box.y) + inset;
        return view->toWidget(at).toPoint();
    }
    void click(const char* label) { QTest::mouseClick(view, Qt::LeftButton, {}, pointOf(label)); }
    // A user's double click: QTest's double click alone lacks the first press and release.
    void doubleClick(const char* label) {
        // Worked out once, so both clicks land on the same spot even if the first one changes the
        // chart.
        const QPoint at = pointOf(label);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    }
    // Relies on the layout putting the root's box first and on a chart having at least one box.
    std::string rootLabel() { return tab->chart() ? tab->chart()->boxes.front().label : "none"; }
    std::string selectedInList() {
        const int row = doc->indiTable->selectedRow();
        return row < 0 ? "none" : labelOf(doc->indiDataSource()->indiAtIndex(row));
    }

    MyDocument* doc = nullptr;
    ChartTab* tab = nullptr;
    ChartView* view = nullptr;
};

TEST_F(ChartTabTest, CtrlFiveShowsTheCurrentPersonsPedigreeDrawnWhereItsBoxesAre) {
    chartOf("@I3@");
    ASSERT_TRUE(view->isVisible());
    // Ctrl+5 also moves the focus to the view, so the zoom and arrow keys work without a click
    // first.
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(rootLabel(), "@I3@");
    EXPECT_GE(boxOf("@I2@"), 0);
    EXPECT_GE(boxOf("@I1@"), 0);
    EXPECT_EQ(boxOf("@I4@"), -1);  // no relation of Cal's
    EXPECT_EQ(tab->chart()->boxes.front().name, "Cal Smith");

    // Bob's box is drawn, in the men's fill, where a click would find it.
    const QImage shown = view->grab().toImage();
    // Near the corner and not the middle, to read the plain fill and not the lettering of the box.
    const QPoint inside = pointOf("@I2@", {8, 6});
    EXPECT_EQ(shown.pixelColor(inside), chart::fillColour(tab->chart()->boxes[boxOf("@I2@")]));
}

TEST_F(ChartTabTest, AClickSelectsThePersonTheListFollowsAndTheChartKeepsItsRoot) {
    chartOf("@I3@");
    click("@I2@");
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I2@");
    EXPECT_EQ(selectedInList(), "@I2@");
    // Selecting moves the current person and the list together but leaves the chart's root alone,
    // so the boxes do not shift under the pointer.
    EXPECT_EQ(rootLabel(), "@I3@");
    EXPECT_EQ(doc->mainTabView->currentWidget(), tab);

    // A click beside every box changes nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I2@");
}

TEST_F(ChartTabTest, AClickOnSomeoneTheListsFilterHidesClearsTheFilter) {
    // Leaves Dora Jones in the list, so chartOf can still click her, and hides Ed, whose surname
    // is small.
    QTest::keyClicks(doc->indiSearchField, "Jones");
    chartOf("@I4@");
    tab->kindMenu->setFocus();
    QTest::keyClick(tab->kindMenu, Qt::Key_Down);  // Descendants: Dora and her husband Ed Small
    ASSERT_GE(boxOf("@I5@"), 0);
    // Grabbing draws the view at once, so the click is aimed after the new kind of chart has been
    // drawn.
    view->grab();
    click("@I5@");
    // The list can select only a row it shows, so the search text has to go before Ed can be
    // selected.
    EXPECT_EQ(doc->indiSearchField->text(), "");
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I5@");
    EXPECT_EQ(selectedInList(), "@I5@");
}

TEST_F(ChartTabTest, ADoubleClickMakesThePersonTheRootUntilTheListChoosesAnother) {
    chartOf("@I3@");
    doubleClick("@I1@");
    EXPECT_EQ(rootLabel(), "@I1@");
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I1@");
    EXPECT_EQ(selectedInList(), "@I1@");

    // Ann's chart: her own box and nobody else's (her parents are not recorded).
    EXPECT_EQ(tab->chart()->boxes.size(), 1u);
    // Clicking another person in the list ends the root set by the double click.
    chartOf("@I5@");
    EXPECT_EQ(rootLabel(), "@I5@");
}

TEST_F(ChartTabTest, ZoomKeysTheWheelAndFitAndTheArrowKeysPan) {
    chartOf("@I3@");
    // The zoom a chart gets when first shown is the fit, and the later steps are measured against
    // it.
    const double fitted = view->zoom();
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->zoom(), fitted * 1.25);
    // Ctrl and the equals key zoom in as well, as plus shares that key on many keyboards and would
    // otherwise need Shift.
    QTest::keyClick(view, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->zoom(), fitted * 1.25 * 1.25);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    // Two steps in and three out leave one step out: 1.25 squared divided by 1.25 cubed is 0.8 of
    // the fit.
    EXPECT_DOUBLE_EQ(view->zoom(), fitted / 1.25);
    // The label shows whole percents: a fit of 1.0 would now read 80%.
    EXPECT_EQ(tab->zoomText->text(), QStringLiteral("%1%").arg(std::lround(fitted / 1.25 * 100)));

    // Ctrl+wheel zooms about the pointer: the box under it stays under it.
    const QPoint at = pointOf("@I2@");
    // An angle delta of 120 is one notch of an ordinary wheel, and one notch equals one key step,
    // which brings the zoom back to the fit.
    QWheelEvent wheel(at, view->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_DOUBLE_EQ(view->zoom(), fitted);
    // Positions are rounded to whole pixels, so a difference of one is allowed.
    EXPECT_LE((pointOf("@I2@") - at).manhattanLength(), 1);

    // The keys work while a control of the tab has the focus, too.
    tab->generationsField->setFocus();
    QTest::keyClick(tab->generationsField, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->zoom(), fitted / 1.25);
    QTest::keyClick(tab->generationsField, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->zoom(), fitted);

    // Right shows more of the right: the chart moves left.
    view->setFocus();
    // Taken after the focus is set and at the fitted zoom, so the arrow keys are the one cause of
    // any movement.
    const QPoint before = pointOf("@I3@");
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_LT(pointOf("@I3@").x(), before.x());
    EXPECT_LT(pointOf("@I3@").y(), before.y());
    // A drag moves it with the pointer, and selects no one.
    const IndiPtr current = doc->currentIndi();
    const QPoint from = pointOf("@I2@");
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // Far enough from the press to count as a drag; a shorter move could pass for a click and
    // select Bob.
    QTest::mouseMove(view, from + QPoint(30, 20));
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(30, 20));
    EXPECT_EQ(pointOf("@I2@"), from + QPoint(30, 20));
    EXPECT_EQ(doc->currentIndi(), current);
}

TEST_F(ChartTabTest, AnEditRedrawsTheBoxAndUndoPutsItBack) {
    chartOf("@I3@");
    PaintCounter paints(view);
    {
        // The store is edited directly, so the document has to be told of the change by hand
        // before the chart can follow.
        const IndiPtr cal = person("@I3@");
        ASSERT_TRUE(edit::setNamePart(doc->ged(), *cal, edit::NamePart::Given, "Carl"));
        doc->handleContentChange(ContentChange::changed(cal));
    }
    // Qt queues repaints for the event loop, so the check keeps processing events until one
    // arrives or the time runs out.
    QTRY_VERIFY(paints.count > 0);
    EXPECT_EQ(tab->chart()->boxes.front().name, "Carl Smith");

    // Remembered so that the undo must cause a repaint of its own; those of the edit do not count.
    const int drawn = paints.count;
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(paints.count > drawn);
    EXPECT_EQ(tab->chart()->boxes.front().name, "Cal Smith");
}

TEST_F(ChartTabTest, TheKindGenerationsAndAngleControlsFollowTheKind) {
    chartOf("@I3@");
    EXPECT_EQ(tab->generationsField->value(), 4);
    EXPECT_FALSE(tab->angleMenu->isEnabled());
    tab->kindMenu->setFocus();
    QTest::keyClick(tab->kindMenu, Qt::Key_Down);  // Descendants
    EXPECT_EQ(tab->options().kind, chart::Kind::Descendants);
    // Changing the kind also resets the range of the generations field to the limits of that kind.
    EXPECT_EQ(tab->generationsField->minimum(), chart::minGenerations(chart::Kind::Descendants));
    EXPECT_EQ(tab->generationsField->maximum(), chart::maxGenerations(chart::Kind::Descendants));
    QTest::keyClick(tab->kindMenu, Qt::Key_Down);  // Fan
    // The angle applies to the fan, so its menu is enabled there and was disabled for the
    // pedigree.
    EXPECT_TRUE(tab->angleMenu->isEnabled());
    EXPECT_EQ(tab->options().angle, 240);
    // The clicks that follow are aimed from the layout, so queued work from the change of kind is
    // allowed to finish first.
    QApplication::processEvents();

    // A click on a fan's segment selects by the ring, not the segment's bounding box.
    click("@I1@");
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I1@");
    click("@I2@");
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I2@");
    EXPECT_EQ(rootLabel(), "@I3@");
}

TEST_F(ChartTabTest, PrintGoesToThePrinterTheUserChoseOnlyFromTheChartTab) {
    const std::string pdf = path("printed.pdf");
    // Plays the part of the print dialog: it sets the printer up to write a PDF file, and
    // returning true means the user accepted.
    PrintPanel::setScript([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    // The Individuals tab has no chart to print.
    QTest::keyClick(doc->indiTable, Qt::Key_P, Qt::ControlModifier);
    // Away from the chart the key must not even bring up the dialog.
    EXPECT_EQ(PrintPanel::requests(), 0);

    chartOf("@I3@");
    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(PrintPanel::requests(), 1);
    // The first four bytes of a PDF file show that the printer really wrote one.
    EXPECT_EQ(testsupport::slurp(pdf).substr(0, 4), "%PDF");
    EXPECT_TRUE(Alerts::shown().empty());

    // Cancelled: nothing printed.
    std::filesystem::remove(pdf);
    PrintPanel::setScript([](QPrinter&) { return false; });
    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    // The count runs on from the first print, so 2 means the dialog was asked again and its
    // refusal was respected.
    EXPECT_EQ(PrintPanel::requests(), 2);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ChartTabTest, ExportWritesSvgOrPdfByTheNameAndRefusesOtherNames) {
    chartOf("@I3@");
    struct Case {
        std::string chosen;
        std::string written;  // "" when nothing may be written
        std::string starts;
    };
    const Case cases[] = {
        {"chart.svg", "chart.svg", "<?xml"},
        {"Chart.PDF", "Chart.PDF", "%PDF"},
        {"plain", "plain.pdf", "%PDF"},
        {"picture.png", "", ""},
    };
    // The ending decides the format whatever its case, a name without one gets .pdf added, and any
    // other ending is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Each case counts its own alerts, so those of the case before are cleared.
        Alerts::clearShown();
        FilePanel::scriptAnswers({FilePanelAnswer::ok(path(c.chosen))});
        QTest::mouseClick(tab->exportButton, Qt::LeftButton);
        if (c.written.empty()) {
            EXPECT_FALSE(std::filesystem::exists(path(c.chosen)));
            ASSERT_EQ(Alerts::shown().size(), 1u);
            EXPECT_EQ(Alerts::shown().front().title, "The chart could not be written.");
            // The message has to tell the user which endings would work.
            EXPECT_NE(Alerts::shown().front().message.find(".svg or .pdf"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(Alerts::shown().empty());
        // Compares just the opening bytes, enough to tell SVG from PDF: for "%PDF" the first four.
        EXPECT_EQ(testsupport::slurp(path(c.written)).substr(0, c.starts.size()), c.starts);
    }
}

TEST_F(ChartTabTest, TheChartOfADeletedRootFallsBackToTheCurrentPerson) {
    chartOf("@I3@");
    // Makes Bob both the root and the current person, so the delete button below removes the very
    // person the chart hangs on.
    doubleClick("@I2@");
    ASSERT_EQ(rootLabel(), "@I2@");
    // Bob goes with Delete Individual; the chart shows someone still in the file.
    QTest::keyClick(view, Qt::Key_1, Qt::ControlModifier);
    QTest::mouseClick(doc->deleteIndiButton, Qt::LeftButton);
    ASSERT_EQ(person("@I2@"), nullptr);
    QTest::keyClick(doc->indiTable, Qt::Key_5, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(boxOf("@I2@"), -1);
    // Fails without a chart too: rootLabel then returns "none", which is no one's label.
    EXPECT_NE(person(rootLabel().c_str()), nullptr);
}

TEST_F(ChartTabTest, AFileWithoutIndividualsShowsNoChartAndPrintsNothing) {
    // A second document beside the one from SetUp, so everything below goes through its own window
    // and tab.
    MyDocument* empty = openText("0 HEAD\n1 CHAR UTF-8\n0 @S1@ SOUR\n0 TRLR\n", "empty.ged");
    ASSERT_NE(empty, nullptr);
    empty->window()->show();
    empty->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(empty->window()));
    QTest::keyClick(empty->indiTable, Qt::Key_5, Qt::ControlModifier);
    ASSERT_EQ(empty->mainTabView->currentWidget(), empty->chartTab);
    EXPECT_EQ(empty->chartTab->chart(), nullptr);
    empty->chartTab->view->grab();  // draws its message
    QTest::keyClick(empty->chartTab->view, Qt::Key_P, Qt::ControlModifier);
    // There is no box to hit and no layout to search, and the click still has to pass without
    // harm.
    QTest::mouseClick(empty->chartTab->view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(PrintPanel::requests(), 0);
}

}  // namespace

namespace {

TEST_F(ChartTabTest, TheFileMenuPrintsAndExportsTheChartOnlyWhileItIsShown) {
    QMenu* file = nullptr;
    // The raw titles are compared here, mnemonics included, so changing an access key also breaks
    // this test.
    for (QAction* menu : doc->window()->menuBar()->actions())
        if (menu->text() == "&File") file = menu->menu();
    ASSERT_NE(file, nullptr);
    std::vector<std::string> titles;
    QAction* print = nullptr;
    QAction* exportChart = nullptr;
    // Separators are noted as "-" so that the grouping can be checked, and submenus are searched
    // one level down, where the chart export sits.
    for (QAction* item : file->actions()) {
        titles.push_back(item->isSeparator() ? "-" : item->text().toStdString());
        if (item->text() == "&Print...") print = item;
        if (item->menu())
            for (QAction* inside : item->menu()->actions())
                if (inside->text() == "&Chart...") exportChart = inside;
    }
    ASSERT_NE(print, nullptr);
    ASSERT_NE(exportChart, nullptr);
    const auto at = std::find(titles.begin(), titles.end(), "&Print...");
    // Print has to follow a separator that comes right after Export; stepping back two places
    // relies on both being there.
    EXPECT_EQ(*(at - 2), "&Export");
    EXPECT_EQ(*(at - 1), "-");
    EXPECT_EQ(print->shortcut(), QKeySequence(QKeySequence::Print));

    // The window opens on the Individuals tab, where there is no chart to print.
    EXPECT_FALSE(print->isEnabled());
    chartOf("@I3@");
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(exportChart->isEnabled());
    // Leaving the chart tab has to disable the item again, not just leave it as the last visit set
    // it.
    QTest::keyClick(view, Qt::Key_2, Qt::ControlModifier);
    EXPECT_FALSE(print->isEnabled());
}

}  // namespace
