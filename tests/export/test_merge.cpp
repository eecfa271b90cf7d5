#include <gtest/gtest.h>
#include <pthread.h>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "Merge.h"
#include "TestSupport.h"

using namespace testsupport;

namespace {

const char* kOurs =
    "0 HEAD\n1 SOUR Ours\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "0 @S1@ SOUR\n1 TITL Census\n"
    "0 TRLR\n";

// Records in an order that is not the merge's: the trailer and header first, sources before people.
const char* kTheirs =
    "0 HEAD\n1 SOUR Theirs\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n"
    "0 @S2@ SOUR\n1 TITL Bible\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 FAMS @F1@\n"
    "0 @I1@ INDI\n1 NAME Johann /Schmidt/\n1 FAMC @F9@\n"
    "0 @I3@ INDI\n1 NAME Carl /Schmidt/\n1 FAMC @F9@\n"
    "0 @F9@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n"
    "0 TRLR\n";

class Script : public MergeResolver {
public:
    explicit Script(MergeAnswer always) : always_(always) {}
    MergeAnswer answer(const MergeConflict& c) override {
        labels.push_back(c.label);
        return always_;
    }
    std::vector<std::string> labels;

private:
    MergeAnswer always_;
};

std::string labels(const GCFile& store) {
    std::string out;
    for (int i = 0; i < store.numRecords(); ++i) out += store.recordAtIndex(i)->fieldValue() + " ";
    return out;
}

std::string text(const GCFile& store) {
    std::string out;
    for (int i = 0; i < store.numRecords(); ++i) out += store.recordAtIndex(i)->dataForFile();
    return out;
}

TEST(Merge, IdenticalFileAddsNothingAndAsksNothing) {
    auto ours = storeFromText(kOurs);
    auto theirs = storeFromText(kOurs);
    const std::string before = text(*ours);
    MergeScan scan(*ours, *theirs);
    EXPECT_EQ(scan.next(), MergeScan::Step::Done);
    EXPECT_EQ(text(*ours), before);
    EXPECT_EQ(scan.counts().skipped, ours->numRecords());
    EXPECT_FALSE(ours->needSave());
}

TEST(Merge, ConflictsComeInRecordOrderWithTheHeaderLast) {
    auto ours = storeFromText(kOurs);
    auto theirs = storeFromText(kTheirs);
    Script keep(MergeAnswer::KeepOriginal);
    MergeScan scan(*ours, *theirs);
    const MergeCounts counts = runMerge(scan, keep);
    EXPECT_EQ(keep.labels, (std::vector<std::string>{"@I1@", "@F1@", "@S1@", "HEAD"}));
    // New labels are appended to the end of their lists; conflicting records stay as they were.
    EXPECT_EQ(labels(*ours), "@I1@ @I2@ @I3@ @F1@ @F9@ @S1@ @S2@ HEAD TRLR ");
    EXPECT_EQ(ours->indiWithLabel("@I1@")->fullName(), "John Smith");
    EXPECT_EQ(counts.added, 3);
    EXPECT_EQ(counts.skipped, 2);  // @I2@ and TRLR
    EXPECT_EQ(counts.keptOriginal, 4);
    // Records are moved, not copied.
    EXPECT_EQ(ours->indiWithLabel("@I3@").get(), theirs->indiWithLabel("@I3@").get());
}

TEST(Merge, ConflictCarriesBothRecordsAndWaitsForItsAnswer) {
    auto ours = storeFromText(kOurs);
    auto theirs = storeFromText(kTheirs);
    MergeScan scan(*ours, *theirs);
    ASSERT_EQ(scan.next(), MergeScan::Step::Conflict);
    EXPECT_EQ(scan.conflict().label, "@I1@");
    EXPECT_EQ(scan.conflict().original.get(), ours->indiWithLabel("@I1@").get());
    EXPECT_EQ(scan.conflict().incoming.get(), theirs->indiWithLabel("@I1@").get());
    EXPECT_EQ(scan.conflict().index, 1);
    // Asking again without an answer neither moves on nor changes anything.
    ASSERT_EQ(scan.next(), MergeScan::Step::Conflict);
    EXPECT_EQ(scan.conflict().label, "@I1@");
    EXPECT_EQ(scan.counts().conflicts, 1);
    scan.resolve(MergeAnswer::KeepOriginal);
    ASSERT_EQ(scan.next(), MergeScan::Step::Conflict);
    EXPECT_EQ(scan.conflict().label, "@F1@");
}

TEST(Merge, ReplaceOriginal) {
    auto ours = storeFromText(kOurs);
    auto theirs = storeFromText(kTheirs);
    Script replace(MergeAnswer::ReplaceOriginal);
    MergeScan scan(*ours, *theirs);
    runMerge(scan, replace);
    // Replacing records go to the end of their lists; links keep naming the label.
    EXPECT_EQ(labels(*ours), "@I2@ @I1@ @I3@ @F9@ @F1@ @S1@ @S2@ TRLR HEAD ");
    IndiPtr johann = ours->indiWithLabel("@I1@");
    EXPECT_EQ(johann.get(), theirs->indiWithLabel("@I1@").get());
    EXPECT_TRUE(johann->needSave());
    FamPtr f1 = ours->famWithLabel("@F1@");
    EXPECT_EQ(f1->husband(*ours).get(), johann.get());
    EXPECT_EQ(scan.counts().replaced, 4);
}

TEST(Merge, KeepBothRelabelsTheIncomingRecordAndItsLinks) {
    auto ours = storeFromText(kOurs);
    // A stray pointer in our file at the label keep-both would try first: it must not be taken.
    ours->recordWithLabel("@S1@")->addSubfield(std::string("NOTE"), std::string("@I1_1@"));
    auto theirs = storeFromText(kTheirs);
    Script both(MergeAnswer::KeepBoth);
    MergeScan scan(*ours, *theirs);
    runMerge(scan, both);

    IndiPtr john = ours->indiWithLabel("@I1@");
    EXPECT_EQ(john->fullName(), "John Smith");
    IndiPtr johann = ours->indiWithLabel("@I1_2@");
    ASSERT_TRUE(johann);
    EXPECT_EQ(johann->fullName(), "Johann Schmidt");
    // The incoming family that named Johann now names him under his new label, and so does
    // the incoming family @F1@, kept beside ours as @F1_1@.
    EXPECT_EQ(ours->famWithLabel("@F9@")->husband(*ours).get(), johann.get());
    FamPtr theirF1 = ours->famWithLabel("@F1_1@");
    ASSERT_TRUE(theirF1);
    EXPECT_EQ(theirF1->husband(*ours).get(), johann.get());
    // @F9@ was new and kept its label.
    EXPECT_EQ(johann->valueOfSubfieldWithType("FAMC"), "@F9@");
    // Mary was identical, so ours stays and still points at our @F1@.
    EXPECT_EQ(ours->indiWithLabel("@I2@")->valueOfSubfieldWithType("FAMS"), "@F1@");
    EXPECT_EQ(ours->famWithLabel("@F1@")->husband(*ours).get(), john.get());
    // Our Mary does not name @F1_1@, so its WIFE line would be a one-way link: kept as text.
    EXPECT_EQ(theirF1->valueOfSubfieldWithType("_WIFE"), "@I2@");
    EXPECT_FALSE(theirF1->subfieldWithType("WIFE"));
    EXPECT_TRUE(ours->recordWithLabel("@S1_1@"));
    // Header and trailer cannot be pointed at; a second header is not kept.
    EXPECT_EQ(ours->recordWithLabel("HEAD")->valueOfSubfieldWithType("SOUR"), "Ours");
    EXPECT_EQ(labels(*ours), "@I1@ @I2@ @I1_2@ @I3@ @F1@ @F9@ @F1_1@ @S1@ @S1_1@ @S2@ HEAD TRLR ");
    EXPECT_EQ(scan.counts().keptBoth, 3);
    EXPECT_EQ(scan.counts().keptOriginal, 1);
}

TEST(Merge, KeepBothPicksALabelNeitherFileUses) {
    auto ours = storeFromText("0 @I1@ INDI\n1 NAME A /A/\n0 @I1_1@ INDI\n1 NAME B /B/\n");
    auto theirs = storeFromText(
        "0 @I1@ INDI\n1 NAME C /C/\n0 @I1_2@ INDI\n1 NAME D /D/\n0 @F1@ FAM\n1 CHIL @I1@\n");
    Script both(MergeAnswer::KeepBoth);
    MergeScan scan(*ours, *theirs);
    runMerge(scan, both);
    EXPECT_EQ(labels(*ours), "@I1@ @I1_1@ @I1_3@ @I1_2@ @F1@ ");
    EXPECT_EQ(ours->famWithLabel("@F1@")->valueOfSubfieldWithType("CHIL"), "@I1_3@");
}

TEST(Merge, IncomingFamilyOnAnIndividualsLabel) {
    auto ours = storeFromText("0 @X1@ INDI\n1 NAME A /A/\n");
    auto theirs = storeFromText("0 @X1@ FAM\n1 MARR\n");
    MergeScan scan(*ours, *theirs);
    ASSERT_EQ(scan.next(), MergeScan::Step::Conflict);
    scan.resolve(MergeAnswer::ReplaceOriginal);
    EXPECT_EQ(scan.next(), MergeScan::Step::Done);
    EXPECT_EQ(ours->numIndividuals(), 0);
    ASSERT_EQ(ours->numFamilies(), 1);
    EXPECT_EQ(ours->famWithLabel("@X1@").get(), theirs->recordWithLabel("@X1@").get());
}

TEST(Merge, UnreadableFileChangesNothing) {
    auto ours = storeFromText(kOurs);
    const std::string before = text(*ours);
    TempDir tmp;
    GCFile missing(tmp.file("nope.ged"));
    MergeScan scan(*ours, missing);
    ASSERT_TRUE(scan.readError());
    EXPECT_FALSE(scan.readError()->empty());
    EXPECT_EQ(scan.next(), MergeScan::Step::Done);
    EXPECT_EQ(text(*ours), before);
    EXPECT_FALSE(ours->needSave());
}

// Every conflict is answered from the scan's own loop: thousands of them fit in a small stack.
TEST(Merge, ThousandsOfConflictsInASmallStack) {
    constexpr int kPeople = 20000;
    std::string a, b;
    for (int i = 0; i < kPeople; ++i) {
        a += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME A /X/\n";
        b += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME B /Y/\n";
    }
    auto ours = storeFromText(a);
    auto theirs = storeFromText(b);
    struct Job {
        GCFile* ours;
        GCFile* theirs;
        MergeCounts counts;
    } job{ours.get(), theirs.get(), {}};
    auto body = [](void* p) -> void* {
        auto* j = static_cast<Job*>(p);
        struct Alternate : MergeResolver {
            int n = 0;
            MergeAnswer answer(const MergeConflict&) override {
                return static_cast<MergeAnswer>(n++ % 3);
            }
        } resolver;
        MergeScan scan(*j->ours, *j->theirs);
        j->counts = runMerge(scan, resolver);
        return nullptr;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, body, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(job.counts.conflicts, kPeople);
    EXPECT_EQ(job.counts.keptOriginal + job.counts.replaced + job.counts.keptBoth, kPeople);
    EXPECT_EQ(ours->numIndividuals(), kPeople + job.counts.keptBoth);
}

}  // namespace
