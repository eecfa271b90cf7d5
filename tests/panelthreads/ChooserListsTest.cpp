// The chooser lists: built from plain values as compareLastName orders the people, and rebuilt
// on workers while the store changes on the main thread, the last request winning. The burst
// test is the one that runs under ThreadSanitizer.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>
#include <algorithm>

#include "GCFile.h"
#include "chooserRebuild.h"

namespace {

// Ties on surname and given name are broken by birth: readable dates, then unreadable, then
// none; equal keys keep store order (the two Ann Smiths without births).
const char* const kPeople =
    "0 @P1@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n"
    "0 @P2@ INDI\n1 NAME Bob /smith/\n1 SEX M\n"
    "0 @P3@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n1 BIRT\n2 DATE ABT 1850\n"
    "0 @P4@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n1 BIRT\n2 DATE 1850?\n"
    "0 @P5@ INDI\n1 NAME Ann /Smith/\n1 SEX ?\n"
    "0 @P6@ INDI\n1 NAME /Émile/\n1 SEX M\n"
    "0 @P7@ INDI\n1 SEX F\n"
    "0 @P8@ INDI\n1 NAME Cy /Abel/\n1 SEX F\n1 SEX M\n"
    "0 @P1@ INDI\n1 NAME Dup /Label/\n1 SEX M\n";

std::vector<std::string> labels(const std::vector<IndiPtr>& people,
                                const std::vector<std::uint32_t>& order) {
    std::vector<std::string> out;
    for (std::uint32_t i : order)
        out.push_back(people[i]->fieldValue() + " " + people[i]->firstName());
    return out;
}

// What the lists must be: the store's people of that sex, stably sorted with compareLastName.
std::vector<std::string> expected(const GCFile& store, const char* sex) {
    std::vector<IndiPtr> people = store.individuals();
    std::erase_if(people, [&](const IndiPtr& p) { return sex && p->sex() != sex; });
    std::stable_sort(people.begin(), people.end(),
                     [](const IndiPtr& a, const IndiPtr& b) { return a->compareLastName(*b) < 0; });
    std::vector<std::string> out;
    for (const IndiPtr& p : people) out.push_back(p->fieldValue() + " " + p->firstName());
    return out;
}

TEST(ChooserListsTest, OrdersAndFiltersAsCompareLastNameAndSexDo) {
    auto store = GCFile::emptyStore();
    store->loadText(kPeople);
    const auto& people = store->individuals();
    const ChooserLists lists = buildChooserLists(takeChooserSnapshot(people));
    EXPECT_EQ(labels(people, lists.order(ChooserKind::Child)), expected(*store, nullptr));
    EXPECT_EQ(labels(people, lists.order(ChooserKind::Husband)), expected(*store, "M"));
    EXPECT_EQ(labels(people, lists.order(ChooserKind::Wife)), expected(*store, "F"));
    // Both records labelled @P1@ are listed, each in its place.
    EXPECT_EQ(lists.order(ChooserKind::Child).size(), people.size());
    EXPECT_EQ(lists.lowerSurnames[5], "émile");
}

TEST(ChooserListsTest, ABurstOfRequestsWhileTheStoreChangesEndsWithTheLastStore) {
    auto store = GCFile::emptyStore();
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Given /Surname" +
                std::to_string((i * 7919) % 500) + "/\n1 SEX " + (i % 2 ? "M" : "F") + "\n";
    store->loadText(text);

    ChooserRebuild::People shownPeople;
    ChooserRebuild::Lists shownLists;
    int installs = 0;
    std::vector<bool> busy;
    ChooserRebuild rebuild(
        [&](const ChooserRebuild::People& people, const ChooserRebuild::Lists& lists) {
            shownPeople = people;
            shownLists = lists;
            ++installs;
            // Installed whole: every position of the list names a person of its people.
            for (std::uint32_t i : lists->order(ChooserKind::Child)) ASSERT_LT(i, people->size());
        },
        [&](bool on) { busy.push_back(on); });

    // Each step edits the store on the main thread, then asks again, as a content change does.
    std::uint64_t generation = 0;
    for (int step = 0; step < 200; ++step) {
        const IndiPtr p = store->indiAtIndex(step * 13 % store->numIndividuals());
        FieldPtr name = p->subfieldWithType("NAME");
        if (!name) name = p->addSubfield(std::string("NAME"), std::string());
        name->setFieldValue("Step /Z" + std::to_string(step) + "/");
        if (step % 10 == 0)
            store->addRecord(std::string("INDI"), "@N" + std::to_string(step) + "@");
        rebuild.request(store.get(), store.get(), ++generation);
        if (step % 7 == 0) QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rebuild.isBusy(); }, 20000));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    ASSERT_TRUE(shownLists);
    EXPECT_EQ(*shownPeople, store->individuals()) << "the people of the last request";
    EXPECT_EQ(labels(*shownPeople, shownLists->order(ChooserKind::Child)),
              expected(*store, nullptr));
    EXPECT_EQ(labels(*shownPeople, shownLists->order(ChooserKind::Wife)), expected(*store, "F"));
    EXPECT_LT(installs, 200) << "superseded builds are dropped, not installed";
    EXPECT_EQ(busy.back(), false);

    // The same content again installs nothing new and starts no worker.
    rebuild.request(store.get(), store.get(), generation);
    EXPECT_FALSE(rebuild.isBusy());
}

}  // namespace
