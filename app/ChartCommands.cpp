/*
 * Adds the chart's rows to the command table: one that selects the tab and two, export and print,
 * that act on the chart. Each row carries its action and a test that takes the document, and the
 * export and print rows share one test.
 */
#include "ChartCommands.h"

#include <QObject>
#include <QTabWidget>
#include <algorithm>

#include "ChartTab.h"
#include "MyDocument.h"

namespace {

using Menu = Command::Menu;

// Asking can lay the chart out, as isShownWithChart() does when the tab is the current one.
bool chartShown(MyDocument* document) {
    return document && document->chartTab && document->chartTab->isShownWithChart();
}

}  // namespace

void addChartCommands(std::vector<Command>& table) {
    table.push_back({Menu::View,
                     QObject::tr("&Chart"),
                     {QKeySequence(QStringLiteral("Ctrl+5"))},
                     [](MyDocument* d) {
                         if (d && d->mainTabView && d->chartTab)
                             d->mainTabView->setCurrentWidget(d->chartTab);
                     },
                     [](MyDocument* d) { return d != nullptr; }});

    Command exportChart{Menu::File,
                        QObject::tr("&Chart..."),
                        {},
                        [](MyDocument* d) {
                            if (chartShown(d)) d->chartTab->exportChart();
                        },
                        chartShown};
    exportChart.submenu = QObject::tr("&Export");
    Command print{Menu::File,
                  QObject::tr("&Print..."),
                  {QKeySequence(QKeySequence::Print)},
                  [](MyDocument* d) {
                      if (chartShown(d)) d->chartTab->printChart();
                  },
                  chartShown};
    // An empty standard key means the platform defines none.
    if (print.keys.front().isEmpty()) print.keys = {QKeySequence(QStringLiteral("Ctrl+P"))};

    // After the last row of the Export submenu; at the end of the File menu's rows without one.
    auto lastExport = std::find_if(table.rbegin(), table.rend(), [&](const Command& c) {
        return c.menu == Menu::File && c.submenu == exportChart.submenu;
    });
    // base() of a reverse iterator is the place just after its row: with the last export at index
    // 5, the new rows become 6, 7 and 8. The View row is appended before this search because
    // growing the table could invalidate the position.
    auto at = lastExport != table.rend() ? lastExport.base()
                                         : std::find_if(table.begin(), table.end(), [](auto& c) {
                                               return c.menu != Menu::File;
                                           });
    table.insert(at, {exportChart, Command{Menu::File, {}, {}, nullptr}, print});
}
