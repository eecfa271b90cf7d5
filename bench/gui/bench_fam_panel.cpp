// The family panel on a large file (Google Benchmark): selecting a family while the chooser
// snapshot is reused, the main thread's snapshot after a change, the worker's build, and the
// whole way from a content change to the three lists installed.
//
//   python3 ../shared/tools/gen_gedcom.py --people 100000 --seed 1 /tmp/gen_100000.ged
//   build/default/bench/gui/bench_fam_panel [--benchmark_repetitions=5] (KINLOOM_BENCH_FILE=...)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "DocumentController.h"
#include "MyDocument.h"
#include "PanelHub.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "chooserLists.h"
#include "famDetailPanel.h"
#include "famTableDataSource.h"

namespace {

MyDocument* gDoc = nullptr;
famDetailPanelController* gPanel = nullptr;

void waitForLists() {
    while (gPanel->isRebuildingChoosers())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void selectFamilyRow(int row) {
    gDoc->famTable->selectRow(row);
}

// A family selection while the store is unchanged: texts drawn, the snapshot reused.
void BM_SelectFamily(benchmark::State& state) {
    selectFamilyRow(0);
    waitForLists();
    int row = 1;
    for (auto _ : state) {
        selectFamilyRow(row);
        QCoreApplication::processEvents();
        row = (row + 7) % gDoc->famTable->numberOfRows();
    }
    waitForLists();
}

// What a change costs the main thread in the panel: reading every person once.
void BM_TakeSnapshot(benchmark::State& state) {
    const auto& people = gDoc->ged().individuals();
    for (auto _ : state) benchmark::DoNotOptimize(takeChooserSnapshot(people));
}

// The worker's part: filter by sex and sort, for the three choosers.
void BM_BuildLists(benchmark::State& state) {
    const ChooserSnapshot snapshot = takeChooserSnapshot(gDoc->ged().individuals());
    for (auto _ : state) benchmark::DoNotOptimize(buildChooserLists(snapshot));
}

// A change (the content-change call, which refreshes the document's lists and gives the panel its
// family again, so a new snapshot is taken): the call returns (counter "returned_ms"), then the
// three lists are installed (the measured time, wall clock).
void BM_ContentChangeUntilListsInstalled(benchmark::State& state) {
    selectFamilyRow(3);
    waitForLists();
    double returned = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        gDoc->handleContentChange();
        returned += timer.nsecsElapsed() / 1e6;
        waitForLists();
    }
    state.counters["returned_ms"] = benchmark::Counter(returned / state.iterations());
}

}  // namespace

BENCHMARK(BM_SelectFamily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLists)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContentChangeUntilListsInstalled)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const char* env = std::getenv("KINLOOM_BENCH_FILE");
    const std::string file = env ? env : "/tmp/gen_100000.ged";
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "no %s; make it with ../shared/tools/gen_gedcom.py\n", file.c_str());
        return 1;
    }
    UserDefaults::setStandardStorePath(QDir::tempPath().toStdString() + "/kinloom-bench-fam.prefs");
    auto& documents = DocumentController::sharedDocumentController();
    documents.setDocumentFactory([] { return std::make_unique<MyDocument>(); }, "ged");
    PanelHub::shared().setAccessor(PanelKind::FamDetail, []() -> RecordPanel& {
        return famDetailPanelController::sharedFamDetailPanel();
    });
    gDoc = dynamic_cast<MyDocument*>(documents.openDocumentWithContentsOfFile(file));
    if (!gDoc) return 1;
    gDoc->window()->show();
    gPanel = &famDetailPanelController::sharedFamDetailPanel();
    gPanel->setVisible(true);
    std::printf("%s: %d people, %d families\n", file.c_str(), gDoc->ged().numIndividuals(),
                gDoc->ged().numFamilies());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    documents.closeAllDocuments();
    UserDefaults::resetStandardUserDefaults();
    return 0;
}
