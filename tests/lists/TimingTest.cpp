// Timings of filter, header-click sort and refresh on a large generated file. Disabled by
// default; run with --gtest_also_run_disabled_tests after
//   python3 ../shared/tools/gen_gedcom.py --people 100000 --seed 1 /tmp/gen_100000.ged
// (KINLOOM_LISTS_TIMING_FILE names another file).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "ListsFixture.h"
#include "famTableDataSource.h"
#include "indiTableDataSource.h"

namespace {

// Runs the work `runs` times on the steady clock and returns the middle of the sorted times, so
// one slow run, such as a cold first one, does not set the figure. With the default 7 runs that is
// index 3; an even count gives the upper of the two middle values. `runs` must be at least 1,
// since the index needs an element.
double medianMs(const std::function<void()>& work, int runs = 7) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

TEST(ListsTiming, DISABLED_FilterSortAndRefreshOnALargeFile) {
    const char* env = std::getenv("KINLOOM_LISTS_TIMING_FILE");
    const std::string file = env ? env : "/tmp/gen_100000.ged";
    // GTEST_SKIP returns from the test, so nothing below is built or timed without the file.
    if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is missing";
    GCFile ged(file);
    TableView indiView, famView;
    indiTableDataSource indis(ged);
    famTableDataSource fams(ged);
    indiTableDataSource::addTableColumns(indiView);
    famTableDataSource::addTableColumns(famView);
    indiView.setDataSource(&indis);
    indiView.setDelegate(&indis);
    famView.setDataSource(&fams);
    famView.setDelegate(&fams);

    // EXPECT_LT does not end the test, so the steps after a slow one are still timed and printed.
    auto report = [](const char* what, double ms) {
        std::printf("%-34s %8.1f ms\n", what, ms);
        EXPECT_LT(ms, 1000.0) << what;
    };
    std::printf("%d people, %d families\n", ged.numIndividuals(), ged.numFamilies());
    report("indi filter \"s\"", medianMs([&] {
               indis.filterWithString("s");
               indiView.reloadData();
           }));
    report("indi filter \"\" (everyone)", medianMs([&] {
               indis.filterWithString("");
               indiView.reloadData();
           }));
    for (const char* id : {"surname", "givenName", "birthDate", "sex"})
        report((std::string("indi header click ") + id).c_str(), medianMs([&] {
                   // The refresh is part of the timed work, so each header-click figure is the
                   // cost of refresh and click together.
                   indis.refresh();
                   indis.didClickTableColumn(indiView, *indiView.tableColumnWithIdentifier(id));
               }));
    report("indi refresh", medianMs([&] {
               indis.refresh();
               indiView.reloadData();
           }));
    report("fam filter \"s\"", medianMs([&] {
               fams.filterWithString("s");
               famView.reloadData();
           }));
    report("fam header click husband", medianMs([&] {
               fams.refresh();
               fams.didClickTableColumn(famView, *famView.tableColumnWithIdentifier("husband"));
           }));
    report("fam header click marriageDate", medianMs([&] {
               fams.refresh();
               fams.didClickTableColumn(famView,
                                        *famView.tableColumnWithIdentifier("marriageDate"));
           }));
    // Locals are destroyed in reverse order, so both data sources go before the views that point
    // to them. Clearing the pointers first keeps the views from holding dangling ones while they
    // are destroyed.
    indiView.setDataSource(nullptr);
    indiView.setDelegate(nullptr);
    famView.setDataSource(nullptr);
    famView.setDelegate(nullptr);
}

}  // namespace
