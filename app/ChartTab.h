#pragma once
// The Chart tab of the main window: a pedigree, descendants or fan chart of one person, drawn by
// the chart painter from the chart layout.
//
//   [Kind v] Generations [4] Angle [240 v]        [-] 100% [+] [Fit] [Export...]
//   ChartView
//
// The chart's root follows the document's current person; a double-click makes another person
// the root until the current person changes elsewhere (the lists, the finder). A click selects
// the person through the document, so the lists and panels follow. The chart is laid out only
// when it is drawn or asked for and something it depends on changed: the document's content, the
// root, or the options.

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "ChartLayout.h"
#include "INDI.h"

class MyDocument;
class ChartView;
class PopUpButton;
class QSpinBox;
class QPushButton;
class QLabel;

class ChartTab : public QWidget {
    Q_OBJECT

public:
    explicit ChartTab(MyDocument& document);
    ~ChartTab() override;

    // The chart as it is now, laid out first if anything changed; null when no one can be
    // charted (an empty document).
    const chart::Layout* chart();
    // The chart's root person's label, "" when none.
    const std::string& rootLabel();
    chart::Options options() const;
    // Whether the tab is the one shown and has a chart: printing and exporting need both.
    bool isShownWithChart();

    // The document's current person changed (a selection): the chart follows when shown.
    void currentIndiChanged();
    // The tab became the selected one.
    void tabShown();

    // Asks for a file and writes the chart there, as SVG or PDF by the name's extension.
    void exportChart();
    // Asks for a printer and prints the chart fitted to one page.
    void printChart();

    ChartView* view = nullptr;
    PopUpButton* kindMenu = nullptr;
    QSpinBox* generationsField = nullptr;
    PopUpButton* angleMenu = nullptr;
    QPushButton* zoomOutButton = nullptr;
    QPushButton* zoomInButton = nullptr;
    QPushButton* fitButton = nullptr;
    QPushButton* exportButton = nullptr;
    QLabel* zoomText = nullptr;

signals:
    // Whether there is a chart to print or export may have changed.
    void chartChanged();

private:
    void initNib();
    void kindChanged();
    void optionsChanged();
    void contentChanged();
    void boxClicked(int index);
    void boxDoubleClicked(int index);
    // The person of a box of the current chart, while they are in the store.
    IndiPtr personOfBox(int index);
    // The index of the box to draw as selected: the current person's own box, else a reference.
    int highlightedBox() const;
    std::string chartTitle() const;
    void writeChart(const std::string& path);

    MyDocument& document_;
    std::string root_;
    IndiPtr seenCurrent_;  // the current person as last seen; a change moves the root to them
    std::optional<chart::Layout> layout_;
    bool laidOut_ = false;
    std::uint64_t laidGeneration_ = 0;
    std::string laidRoot_;
    chart::Options laidOptions_;
    bool hadChart_ = false;
};
