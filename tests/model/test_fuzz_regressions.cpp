// Inputs kept from fuzzing the reader and the date reader: none may crash, and text written by the
// program reads back to the same text. (Bytes may not: a Windows-1252 file whose only invalid UTF-8
// sat in a dropped line is valid UTF-8 when written, and is read as such.)
#include <gtest/gtest.h>

#include "Dates.h"
#include "GCFile.h"
#include "KinloomUtil.h"
#include "TestSupport.h"

using namespace testsupport;

TEST(FuzzRegressions, ReaderInputsRoundTripStably) {
    int seen = 0;
    for (const auto& e : std::filesystem::directory_iterator(dataDir() / "fuzz-reader")) {
        SCOPED_TRACE(e.path().filename().string());
        auto store = GCFile::emptyStore();
        store->loadBytes(slurp(e.path()));
        const std::string once = store->fileText();
        auto again = GCFile::emptyStore();
        again->loadText(once);
        EXPECT_EQ(again->fileText(), once);
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST(FuzzRegressions, DateInputsGiveValidDaysOrNothing) {
    for (const auto& e : std::filesystem::directory_iterator(dataDir() / "fuzz-dates")) {
        const std::string text = slurp(e.path());
        if (auto d = dateWithNaturalLanguageString(text)) {
            EXPECT_GE(d->day, 1);
            EXPECT_LE(d->day, daysInMonth(d->year, d->month)) << text;
        }
        dateFromGEDCOMWithDefaults(text, "31 ", "DEC ");
    }
}
