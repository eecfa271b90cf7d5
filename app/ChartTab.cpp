/*
 * Ties one document to its chart: the controls give the options, the document gives the root
 * person, and chart() turns both into a cached layout that the view, the exporters and the printer
 * share. Changes to controls or content merely ask for a repaint; the paint calls back through the
 * view's source into chart(), which lays out again if its inputs differ from those recorded.
 * Clicks come back from the view as box indexes and become a selection or a new root. Code that
 * reads the layout or the title calls chart() first, so that both are current.
 */
#include "ChartTab.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "Alerts.h"
#include "ChartPdf.h"
#include "ChartSvg.h"
#include "ChartView.h"
#include "Controls.h"
#include "FileIO.h"
#include "FilePanels.h"
#include "MyDocument.h"
#include "PrintPanel.h"
#include "TableView.h"
#include "indiTableDataSource.h"

namespace {

// The order is that of the pop-up's items: options() uses the selected index to look up the kind
// here.
constexpr chart::Kind kKinds[] = {chart::Kind::Pedigree, chart::Kind::Descendants,
                                  chart::Kind::Fan};
// Indexed by the angle pop-up in the same way, so items and values must stay in step.
constexpr int kAngles[] = {180, 240, 360};

const char* kindTitle(chart::Kind kind) {
    switch (kind) {
        case chart::Kind::Pedigree:
            return "Pedigree";
        case chart::Kind::Descendants:
            return "Descendants";
        case chart::Kind::Fan:
            return "Fan";
    }
    // Reached when the value is none of the enumerators.
    return "";
}

bool writeChartSvg(const chart::Layout& layout, const std::string& path, std::string* error) {
    return writeFileAtomically(path, chart::svgDocument(layout), error);
}

// Decides whether a cached layout still fits. An option that affects the layout but is not
// compared here would change without the chart following.
bool sameOptions(const chart::Options& a, const chart::Options& b) {
    return a.kind == b.kind && a.generations == b.generations && a.angle == b.angle;
}

QPushButton* makeButton(const QString& title, const char* name, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    // Keeps Return from pressing the button when the tab sits inside a dialog.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

ChartTab::ChartTab(MyDocument& document) : document_(document) {
    setObjectName("chartTab");
    initNib();
    // Registered after the controls exist, because the callback uses the view.
    document_.contentNotifier().addObserver(this,
                                            [this](const ContentChange&) { contentChanged(); });
}

ChartTab::~ChartTab() {
    // A closed document has taken its notifier along.
    if (RecordDocument::isOpen(&document_)) document_.contentNotifier().removeObserver(this);
}

void ChartTab::initNib() {
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;

    kindMenu = new PopUpButton(this);
    kindMenu->setObjectName("chartKindMenu");
    for (chart::Kind kind : kKinds) kindMenu->addItemWithTitle(kindTitle(kind));
    row->addWidget(kindMenu);

    row->addSpacing(12);
    auto* generationsLabel = new QLabel(tr("&Generations:"), this);
    generationsField = new QSpinBox(this);
    generationsField->setObjectName("chartGenerationsField");
    generationsLabel->setBuddy(generationsField);
    row->addWidget(generationsLabel);
    row->addWidget(generationsField);

    row->addSpacing(12);
    auto* angleLabel = new QLabel(tr("&Angle:"), this);
    angleMenu = new PopUpButton(this);
    angleMenu->setObjectName("chartAngleMenu");
    for (int angle : kAngles) angleMenu->addItemWithTitle(std::to_string(angle) + "\u00b0");
    // Index 1 is 240 degrees, the starting angle.
    angleMenu->selectItemAtIndex(1);
    angleLabel->setBuddy(angleMenu);
    row->addWidget(angleLabel);
    row->addWidget(angleMenu);
    row->addStretch(1);

    zoomOutButton = makeButton(QStringLiteral("\u2212"), "chartZoomOutButton", this);
    zoomOutButton->setToolTip(tr("Zoom out (Ctrl+minus)"));
    zoomText = new QLabel(this);
    zoomText->setObjectName("chartZoomText");
    zoomText->setAlignment(Qt::AlignCenter);
    // Room for four digits and the percent sign, so the buttons beside it do not shift as the zoom
    // changes.
    zoomText->setMinimumWidth(zoomText->fontMetrics().horizontalAdvance(QStringLiteral("0000%")));
    zoomInButton = makeButton(QStringLiteral("+"), "chartZoomInButton", this);
    zoomInButton->setToolTip(tr("Zoom in (Ctrl+plus)"));
    for (QPushButton* small : {zoomOutButton, zoomInButton})
        small->setFixedWidth(small->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 3);
    fitButton = makeButton(tr("Fit"), "chartFitButton", this);
    fitButton->setToolTip(tr("Show the whole chart (Ctrl+0)"));
    exportButton = makeButton(tr("Export..."), "chartExportButton", this);
    exportButton->setToolTip(tr("Save the chart as SVG or PDF"));
    row->addWidget(zoomOutButton);
    row->addWidget(zoomText);
    row->addWidget(zoomInButton);
    row->addWidget(fitButton);
    row->addSpacing(12);
    row->addWidget(exportButton);
    column->addLayout(row);

    view = new ChartView(this);
    view->setObjectName("chartView");
    view->setEmptyText(tr("No one to chart: the document has no individuals."));
    view->setSource([this](int& highlight) {
        // chart() must come before highlightedBox(), which searches the stored layout and would
        // otherwise give an index into the previous one.
        const chart::Layout* shown = chart();
        highlight = shown ? highlightedBox() : -1;
        return shown;
    });
    column->addWidget(view, 1);

    // Sets the spin box's range before its first value, and needs the view, which it asks to
    // repaint. The signals are connected afterwards, so this setup does not run through them.
    kindChanged();
    generationsField->setValue(4);
    kindMenu->setAction([this] { kindChanged(); });
    angleMenu->setAction([this] { optionsChanged(); });
    connect(generationsField, &QSpinBox::valueChanged, this, [this] { optionsChanged(); });
    connect(zoomOutButton, &QPushButton::clicked, view, &ChartView::zoomOut);
    connect(zoomInButton, &QPushButton::clicked, view, &ChartView::zoomIn);
    connect(fitButton, &QPushButton::clicked, view, &ChartView::fit);
    connect(exportButton, &QPushButton::clicked, this, [this] { exportChart(); });
    connect(view, &ChartView::boxClicked, this, [this](int index) { boxClicked(index); });
    connect(view, &ChartView::boxDoubleClicked, this,
            [this](int index) { boxDoubleClicked(index); });
    connect(view, &ChartView::zoomChanged, zoomText, [this](double zoom) {
        // Rounded to the nearest percent: a zoom of 1.25 shows 125%.
        zoomText->setText(QStringLiteral("%1%").arg(std::lround(zoom * 100)));
    });
    zoomText->setText(QStringLiteral("100%"));

    // Anywhere in the tab, also while a control of it has the focus.
    auto addKeys = [this](const QList<QKeySequence>& keys, void (ChartView::*slot)()) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, view, slot);
        }
    };
    // On many keyboards plus needs Shift, so Ctrl with the unshifted equals key zooms in too.
    addKeys({QKeySequence(QKeySequence::ZoomIn), QKeySequence(QStringLiteral("Ctrl+="))},
            &ChartView::zoomIn);
    addKeys({QKeySequence(QKeySequence::ZoomOut)}, &ChartView::zoomOut);
    addKeys({QKeySequence(QStringLiteral("Ctrl+0"))}, &ChartView::fit);
}

chart::Options ChartTab::options() const {
    chart::Options options;
    // A negative index, meaning nothing is selected, falls back to the first kind; the angle below
    // does the same.
    const int kind = std::max(kindMenu->indexOfSelectedItem(), 0);
    options.kind = kKinds[kind];
    options.generations = generationsField->value();
    options.angle = kAngles[std::max(angleMenu->indexOfSelectedItem(), 0)];
    return options;
}

void ChartTab::kindChanged() {
    const chart::Kind kind = options().kind;
    // The spin box keeps its value inside the new range.
    generationsField->setRange(chart::minGenerations(kind), chart::maxGenerations(kind));
    angleMenu->setEnabled(kind == chart::Kind::Fan);
    // Called directly because the new range may leave the generations value alone, and then the
    // spin box sends no signal.
    optionsChanged();
}

void ChartTab::optionsChanged() {
    // No layout happens here. The repaint reaches chart(), which notices the changed options, so
    // several changes before one paint cost one layout.
    view->update();
}

void ChartTab::contentChanged() {
    // A hidden tab needs no repaint, since chart() compares the content generation when it is next
    // asked. The signal goes out regardless, because the edit may have added the first person or
    // removed the last.
    if (isVisible()) view->update();
    emit chartChanged();
}

void ChartTab::currentIndiChanged() {
    if (isVisible()) view->update();
}

void ChartTab::tabShown() {
    // The keys of the chart work at once; a list's hidden focus would leave them to the pop-ups.
    QWidget* focus = QApplication::focusWidget();
    // Focus is taken when nothing has it, when its holder is hidden, or when it lies within the
    // tab view. A visible field elsewhere in the window keeps it.
    if (!focus || !focus->isVisible() || document_.mainTabView->isAncestorOf(focus))
        view->setFocus(Qt::OtherFocusReason);
    emit chartChanged();
}

// Finds the root in steps: a changed current person replaces it, otherwise the earlier root stays
// while the store still has it. After that come the current person and then the store's first
// individual, and an empty store gives an empty label. With A current and B double-clicked, B
// stays the root until the current person becomes someone other than A.
const std::string& ChartTab::rootLabel() {
    GCFile& store = document_.ged();
    const IndiPtr& current = document_.currentIndi();
    if (current != seenCurrent_) {
        seenCurrent_ = current;
        root_ = current ? current->fieldValue() : std::string();
    }
    // A root that has left the store (deleted, an addition undone) gives way to the current one.
    if (root_.empty() || !store.indiWithLabel(root_)) {
        // The current person may have left the store as well, hence the check before their label
        // is used.
        root_ = current && store.holdsRecord(current) ? current->fieldValue() : std::string();
        if (root_.empty() && store.numIndividuals() > 0) root_ = store.indiAtIndex(0)->fieldValue();
    }
    return root_;
}

// Returns the cached layout, renewed when the content generation, the root or the options differ
// from those it was made with. The pointer leads into layout_, so it holds until a later call lays
// out again; a caller that needs the chart for longer copies it, as printChart() does.
const chart::Layout* ChartTab::chart() {
    const std::string& root = rootLabel();
    const chart::Options now = options();
    const std::uint64_t generation = document_.contentGeneration();
    if (!laidOut_ || generation != laidGeneration_ || root != laidRoot_ ||
        !sameOptions(now, laidOptions_)) {
        // Another person or other options make a new chart, shown whole; an edit keeps the view.
        if (!laidOut_ || root != laidRoot_ || !sameOptions(now, laidOptions_))
            view->showAfreshOnNextPaint();
        layout_ = root.empty() ? std::nullopt : chart::layoutChart(document_.ged(), root, now);
        // Set even when no chart results, so an empty document is not tried again on each call.
        laidOut_ = true;
        laidGeneration_ = generation;
        laidRoot_ = root;
        laidOptions_ = now;
        // Sent when a chart appears or disappears, not on each layout. The recorded inputs are
        // already up to date, so a receiver that calls chart() again gets the cached result
        // instead of another layout.
        if (hadChart_ != layout_.has_value()) {
            hadChart_ = layout_.has_value();
            emit chartChanged();
        }
    }
    return layout_ ? &*layout_ : nullptr;
}

bool ChartTab::isShownWithChart() {
    // The order matters: chart() comes last, so a tab that is not the current one is not laid out
    // just to answer this.
    return document_.mainTabView && document_.mainTabView->currentWidget() == this && chart();
}

// One person can have several boxes, some marked as references. With a reference at index 2 and
// the person's own box at 7 the result is 7; with references at 2 and 9 and no own box it is 2. It
// is -1 when the person is not on the chart.
int ChartTab::highlightedBox() const {
    if (!layout_ || !seenCurrent_) return -1;
    const std::string& label = seenCurrent_->fieldValue();
    int reference = -1;
    for (size_t i = 0; i < layout_->boxes.size(); ++i) {
        const chart::Box& box = layout_->boxes[i];
        if (box.label != label) continue;
        if (!box.reference) return static_cast<int>(i);
        if (reference < 0) reference = static_cast<int>(i);
    }
    return reference;
}

IndiPtr ChartTab::personOfBox(int index) {
    // Asking for the chart may lay it out anew, so the index is checked against the layout as it
    // is now.
    const chart::Layout* shown = chart();
    if (!shown || index < 0 || index >= static_cast<int>(shown->boxes.size())) return nullptr;
    return document_.ged().indiWithLabel(shown->boxes[static_cast<size_t>(index)].label);
}

void ChartTab::boxClicked(int index) {
    const IndiPtr person = personOfBox(index);
    if (!person) return;
    // The surname filter may hide the person; the click asks for them, so the filter goes.
    if (document_.indiDataSource() && document_.indiDataSource()->indexOfIndi(person) < 0)
        document_.indiSearchField->clear();
    // The filter is cleared before this, so that the lists can show the person being selected.
    document_.selectIndi(person);
    // Selected from the chart: the chart keeps its root.
    seenCurrent_ = document_.currentIndi();
    view->update();
}

void ChartTab::boxDoubleClicked(int index) {
    const IndiPtr person = personOfBox(index);
    if (!person) return;
    // The root is set directly and the current person marked as seen, which keeps rootLabel() from
    // replacing it at the coming repaint.
    root_ = person->fieldValue();
    seenCurrent_ = document_.currentIndi();
    view->update();
}

// Describes the chart last laid out, not the controls' present state. The first box is the root's,
// so its name is used; the root's label serves when there are no boxes.
std::string ChartTab::chartTitle() const {
    std::string name = laidRoot_;
    if (layout_ && !layout_->boxes.empty()) name = layout_->boxes.front().name;
    return std::string(kindTitle(laidOptions_.kind)) + " of " + name;
}

void ChartTab::exportChart() {
    // Committed first, so that text still being edited is part of the exported chart.
    document_.commitEditing();
    if (!chart()) return;
    auto panel = SavePanel::savePanel();
    panel->setTitle("Export Chart");
    // The sheet answers later, when the tab or the document may be gone. The tab is watched by the
    // guarded pointer, and the document is looked up among the open ones before anything uses it.
    QPointer<ChartTab> tab(this);
    MyDocument* document = &document_;
    panel->beginSheetForDirectory(
        expandTildeInPath("~/Documents/"), chartTitle() + ".pdf", document_.window(),
        [tab, document](FilePanel& answered, int returnCode) {
            if (returnCode != 1 || !tab || !RecordDocument::isOpen(document)) return;
            tab->writeChart(answered.filename());
        });
}

void ChartTab::writeChart(const std::string& path) {
    // Fetched again, because the document may have changed while the sheet was open.
    const chart::Layout* shown = chart();
    if (!shown) return;
    // Lower case makes the extension's case irrelevant: "Tree.SVG" is written as SVG, "Tree"
    // becomes "Tree.pdf", and "Tree.png" is refused with a message and nothing written.
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    std::string target = path;
    std::string error;
    bool written = false;
    if (suffix.isEmpty()) {
        target += ".pdf";  // a name without an extension gets the default kind
        written = chart::writePdf(*shown, target, chartTitle(), &error);
    } else if (suffix == "pdf") {
        written = chart::writePdf(*shown, target, chartTitle(), &error);
    } else if (suffix == "svg") {
        written = writeChartSvg(*shown, target, &error);
    } else {
        error = "a chart is written as SVG or PDF: choose a name ending in .svg or .pdf";
    }
    if (written) return;
    // The message names the file as it was to be written, including an added extension, without
    // its folder.
    const std::string file = QFileInfo(QString::fromStdString(target)).fileName().toStdString();
    beginAlertSheet("The chart could not be written.", "OK", "", "", document_.window(), nullptr,
                    "\xe2\x80\x9c" + file + "\xe2\x80\x9d: " + error);
}

void ChartTab::printChart() {
    document_.commitEditing();
    const chart::Layout* shown = chart();
    if (!shown) return;
    // The chart as it is now, whatever happens while the dialog is open.
    const chart::Layout printed = *shown;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(chartTitle()));
    // Chosen from the chart's shape before the dialog opens: 900 by 600 gives landscape, while a
    // square chart stays portrait.
    printer.setPageOrientation(printed.width > printed.height ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait);
    if (!PrintPanel::runModal(printer, document_.window())) return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        beginAlertSheet("The chart could not be printed.", "OK", "", "", document_.window(),
                        nullptr, "The printer could not be started.");
        return;
    }
    // Read after the dialog, which may have changed the paper or its orientation. The target
    // starts at 0,0 because the painter's origin is already the corner of the printable area.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    chart::paintOnPage(painter, printed, QRectF(0, 0, page.width(), page.height()));
    // Printing can still fail while the job is being finished, and end() reports that.
    if (!painter.end())
        beginAlertSheet("The chart could not be printed.", "OK", "", "", document_.window(),
                        nullptr, "The printer stopped before the page was finished.");
}
