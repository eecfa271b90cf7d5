// Inputs kept from fuzzing the reader and the date reader. None may crash; text written by the
// program reads back to the same text; every date read is a valid day that
// reads back from its GEDCOM form. (Bytes may not round-trip: a Windows-1252 file whose only
// invalid UTF-8 sat in a dropped line is valid UTF-8 when written, and is read as such.)
#include <gtest/gtest.h>

#include <map>

#include "Dates.h"
#include "GCFile.h"
#include "KinloomUtil.h"
#include "TestSupport.h"

using namespace testsupport;

namespace {

std::map<std::string, std::string> inputsIn(const std::string& folder) {
    std::map<std::string, std::string> inputs;
    for (const auto& e : std::filesystem::directory_iterator(dataDir() / folder))
        inputs[e.path().filename().string()] = slurp(e.path());
    return inputs;
}

std::string shown(const std::optional<CalendarDate>& d) {
    return d ? displayDate(*d) : "none";
}

TEST(FuzzRegressions, ReaderInputsRoundTripStably) {
    const auto inputs = inputsIn("fuzz-reader");
    ASSERT_GE(inputs.size(), 31u) << "the kept inputs are missing";
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        auto store = GCFile::emptyStore();
        store->loadBytes(bytes);
        const std::string once = store->fileText();
        auto again = GCFile::emptyStore();
        again->loadText(once);
        EXPECT_EQ(again->fileText(), once);
    }
}

TEST(FuzzRegressions, DateInputsGiveValidDaysOrNothing) {
    // What each kept input reads as, plainly and by the GEDCOM rule with the latest completion.
    // A lone number the rule takes for a day is read as a year (the grammar's "Y").
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"0101c42cbae98c83968f262b7f3e2f5c7814d5c8", {"none", "none"}},  // "h/17\f"
        {"0b000dbedeec6e500a9fa717e6aa37b37fd20d12", {"none", "none"}},  // TABs only
        {"1325233f4783de9c97295f0ca8440b5dcda13df2", {"none", "none"}},  // "18\n\0-00-3"
        {"6c72983756f844f261c29995759c70dc7f66e668", {"none", "none"}},  // "\f /\x15"
        {"7d54956d48af2409e6bc6d0f9cf10ef984af5715",
         {"none", "Jan 01, 0007"}},                                      // "7" and line feeds
        {"89bacc1da629dad90df0b8d69f6cfda0b0b9f089", {"none", "none"}},  // "MaR 7?, k"
        {"8e62a5455dfc2f75b82495d8a54c56c3f2cbced4", {"none", "Jan 01, 0001"}},  // form feeds, "1"
        {"8e7716cde98ff7087b0b5acb8bbf491d49a0cf3f", {"none", "none"}},          // "/20044957544-"
        {"b543368824142868f89cc0ba2aafcbc6963cc8f7", {"none", "none"}},          // 64 digits
        {"fb3c6e4de85bd9eae26fdc63e75f10a7f39e850e", {"none", "none"}},          // "~"
    };
    const auto inputs = inputsIn("fuzz-dates");
    for (const auto& [name, readings] : expected)
        EXPECT_TRUE(inputs.count(name)) << "missing input " << name;
    for (const auto& [name, text] : inputs) {
        SCOPED_TRACE(name);
        const auto plain = dateWithNaturalLanguageString(text);
        const auto completed = dateFromGEDCOMWithDefaults(text, "31 ", "DEC ");
        for (const auto& d : {plain, completed}) {
            if (!d) continue;
            EXPECT_GE(d->day, 1);
            EXPECT_LE(d->day, daysInMonth(d->year, d->month));
            EXPECT_EQ(dateWithNaturalLanguageString(gedcomDate(*d)), d);
        }
        if (auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(std::pair(shown(plain), shown(completed)), it->second);
        }
    }
}

}  // namespace
