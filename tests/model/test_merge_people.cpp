// Merging two records of one person: the lines the kept record gains, links repointed and
// two-way, families of one couple joined, one undo step, and the refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Edits.h"
#include "UndoRoundTrip.h"

namespace {

// I2 is I1 entered again: married to the same wife in a second family record (F2, which also
// names the child I4), a child of F3 like I1, husband of F4 and named by an ASSO.
const char* kTwice =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 FAMS @F1@\n1 FAMC @F3@\n"
    "0 @I2@ INDI\n1 NAME Jon /Smyth/\n1 NAME Johnny /Smith/\n1 SEX U\n1 DEAT\n2 DATE 1920\n"
    "1 NOTE from another tree\n1 SOUR @S1@\n1 OBJE\n2 FILE john.jpg\n1 FAMS @F2@\n1 FAMS @F4@\n"
    "1 FAMC @F3@\n2 PEDI birth\n1 CHAN\n2 DATE 1 JAN 2000\n"
    "0 @I3@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Ann /Smith/\n1 FAMC @F1@\n1 FAMC @F2@\n"
    "0 @I5@ INDI\n1 NAME Bea /Smith/\n1 FAMC @F2@\n"
    "0 @I6@ INDI\n1 NAME Kate /Brown/\n1 SEX F\n1 FAMS @F4@\n1 ASSO @I2@\n2 RELA godfather\n"
    "0 @I7@ INDI\n1 NAME Old /Smith/\n1 FAMS @F3@\n"
    "0 @I8@ INDI\n1 NAME Tom /Brown/\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 1875\n"
    "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I4@\n1 CHIL @I5@\n1 NOTE second record\n"
    "0 @F3@ FAM\n1 HUSB @I7@\n1 CHIL @I1@\n1 CHIL @I2@\n"
    "0 @F4@ FAM\n1 HUSB @I2@\n1 WIFE @I6@\n"
    "0 @S1@ SOUR\n1 TITL Parish book\n"
    "0 TRLR\n";

// Gives each test its own store loaded from kTwice and a history attached to it after loading. The
// tests merge through edit::mergePeople, then look at the store line by line with values, for the
// whole web of links with oneWayLink, and byte for byte with fileText.
class MergePeopleTest : public ::testing::Test {
protected:
    MergePeopleTest() {
        ged.loadText(kTwice);
        history = std::make_unique<TestHistory>(ged);
    }
    // Gives the values of the record's own lines with this tag, in line order, so the expected
    // lists check order and repeats as well as content. The record is used unchecked, so the label
    // must exist; a missing tag gives an empty list.
    std::vector<std::string> values(const char* label, const char* tag) {
        return ged.recordWithLabel(label)->valuesOfSubfieldsWithType(tag);
    }
    // Every family line naming a person has its FAMS/FAMC line back, and the other way.
    std::string oneWayLink() {
        // First the family side. The first link without its counterpart is returned as text, such
        // as "@F1@ CHIL @I4@", so a failed comparison with "" names the line at fault.
        for (const FamPtr& fam : ged.families())
            for (const FieldPtr& line : fam->subfields()) {
                const std::string& tag = line->fieldType();
                if (tag != "HUSB" && tag != "WIFE" && tag != "CHIL") continue;
                const IndiPtr p = ged.indiWithLabel(line->fieldValue());
                const char* back = tag == "CHIL" ? "FAMC" : "FAMS";
                // A line naming nobody counts as one-way too, which is how a reference left behind
                // to the removed person shows up.
                if (!p || !p->subfieldWithType(back, fam->fieldValue()))
                    return fam->fieldValue() + " " + tag + " " + line->fieldValue();
            }
        for (const IndiPtr& p : ged.individuals())
            for (const FieldPtr& line : p->subfields()) {
                const std::string& tag = line->fieldType();
                if (tag != "FAMS" && tag != "FAMC") continue;
                // Then the person side, which finds FAMS and FAMC lines whose family is gone or no
                // longer names the person. FAMS does not say which spouse the person is, so either
                // HUSB or WIFE will do.
                const FamPtr fam = ged.famWithLabel(line->fieldValue());
                const bool found =
                    fam &&
                    (tag == "FAMC" ? fam->subfieldWithType("CHIL", p->fieldValue()) != nullptr
                                   : (fam->subfieldWithType("HUSB", p->fieldValue()) ||
                                      fam->subfieldWithType("WIFE", p->fieldValue())));
                if (!found) return p->fieldValue() + " " + tag + " " + line->fieldValue();
            }
        return "";
    }

    // The order of these members matters: ged is bound to *store and so must come after it, and
    // history, declared last, is destroyed while the store still exists.
    std::unique_ptr<GCFile> store = GCFile::emptyStore();
    GCFile& ged = *store;
    std::unique_ptr<TestHistory> history;
};

TEST_F(MergePeopleTest, KeptRecordGainsTheLinesAndEveryLinkFollows) {
    // The starting text must itself be two-way, or a failure of the same check after the merge
    // would say nothing about the merge.
    ASSERT_EQ(oneWayLink(), "");
    const std::string before = ged.fileText();

    ASSERT_TRUE(edit::mergePeople(ged, "@I1@", "@I2@"));

    EXPECT_EQ(history->names(), std::vector<std::string>{"Merge People"});
    EXPECT_FALSE(ged.recordWithLabel("@I2@"));
    EXPECT_FALSE(ged.recordWithLabel("@F2@")) << "the second record of the couple's family goes";
    EXPECT_EQ(oneWayLink(), "");
    std::string text = ged.fileText();
    // Searching the whole text catches a reference under any tag, not just the family links. The
    // _MERGED line does not trip it, because it holds I2 without the @ signs.
    for (const char* gone : {"@I2@", "@F2@"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone << " in\n" << text;

    const IndiPtr john = ged.indiWithLabel("@I1@");
    // The kept record's own name stays first and the other's follow in their order; no name is
    // lost.
    EXPECT_EQ(values("@I1@", "NAME"),
              (std::vector<std::string>{"John /Smith/", "Jon /Smyth/", "Johnny /Smith/"}));
    // SEX must stay a single line: the kept record's M wins over the other's U.
    EXPECT_EQ(values("@I1@", "SEX"), std::vector<std::string>{"M"});
    // I1 had F1, and I2 had F2 and F4. F2 is joined into F1, so its link must not appear as a
    // second @F1@, while F4 comes over as it is.
    EXPECT_EQ(values("@I1@", "FAMS"), (std::vector<std::string>{"@F1@", "@F4@"}));
    EXPECT_EQ(values("@I1@", "FAMC"), std::vector<std::string>{"@F3@"});
    EXPECT_EQ(john->subfieldWithType("FAMC")->valueOfSubfieldWithType("PEDI"), "birth")
        << "the dropped repeat's pedigree moves to the line kept";
    EXPECT_EQ(values("@I1@", "_MERGED"), std::vector<std::string>{"I2"});
    EXPECT_EQ(values("@I1@", "CHAN"), std::vector<std::string>{}) << "the other's change date";
    for (const char* tag : {"BIRT", "DEAT", "NOTE", "SOUR", "OBJE"})
        EXPECT_TRUE(john->subfieldWithType(tag)) << tag;

    // One family of John and Mary, with both children once and the second record's lines.
    EXPECT_EQ(values("@F1@", "CHIL"), (std::vector<std::string>{"@I4@", "@I5@"}));
    EXPECT_EQ(values("@F1@", "NOTE"), std::vector<std::string>{"second record"});
    EXPECT_TRUE(ged.recordWithLabel("@F1@")->subfieldWithType("MARR"));
    // Mary and Ann each pointed to both F1 and F2. Repointing F2 to F1 alone would leave @F1@
    // twice, so the repeat has to go.
    EXPECT_EQ(values("@I3@", "FAMS"), std::vector<std::string>{"@F1@"});
    EXPECT_EQ(values("@I4@", "FAMC"), std::vector<std::string>{"@F1@"});
    // F3 listed I1 and I2 as two children, now one and the same person, so a single CHIL line
    // remains.
    EXPECT_EQ(values("@F3@", "CHIL"), std::vector<std::string>{"@I1@"});
    EXPECT_EQ(values("@F4@", "HUSB"), std::vector<std::string>{"@I1@"});
    EXPECT_EQ(values("@I6@", "ASSO"), std::vector<std::string>{"@I1@"});
    EXPECT_TRUE(ged.needSave());

    // One undo has to bring back both removed records and every repointed line, and redo has to
    // give the merged text exactly, line order included.
    const std::string merged = ged.fileText();
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(ged.fileText(), before);
    ASSERT_TRUE(history->redo());
    EXPECT_EQ(ged.fileText(), merged);
}

TEST_F(MergePeopleTest, ChosenNameAndSexComeFirst) {
    // The options only change which value leads: Jon moves to the front and the remaining names
    // keep their order, while SEX is replaced, not added.
    ASSERT_TRUE(edit::mergePeople(ged, "@I1@", "@I2@", {.otherName = true, .otherSex = true}));
    EXPECT_EQ(values("@I1@", "NAME"),
              (std::vector<std::string>{"Jon /Smyth/", "John /Smith/", "Johnny /Smith/"}));
    EXPECT_EQ(values("@I1@", "SEX"), std::vector<std::string>{"U"});
    // The chosen name has to be the first line of the record, not just the first among the names.
    EXPECT_EQ(ged.indiWithLabel("@I1@")->subfieldAtIndex(0)->fieldType(), "NAME");
}

TEST_F(MergePeopleTest, KeepingTheOtherRecordTurnsEverythingToIt) {
    const std::string before = ged.fileText();
    ASSERT_TRUE(edit::mergePeople(ged, "@I2@", "@I1@"));
    EXPECT_FALSE(ged.recordWithLabel("@I1@"));
    EXPECT_EQ(oneWayLink(), "");
    EXPECT_EQ(ged.fileText().find("@I1@"), std::string::npos);
    // F1 and F2 are one couple's: one of them stays, holding both children.
    EXPECT_EQ(values("@I3@", "FAMS").size(), 1u);
    // A recorded U counts as a value: I2 keeps it even though I1 has M.
    EXPECT_EQ(values("@I2@", "SEX"), std::vector<std::string>{"U"});
    EXPECT_EQ(values("@I2@", "_MERGED"), std::vector<std::string>{"I1"});
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(ged.fileText(), before);
}

TEST_F(MergePeopleTest, KeptRecordWithoutSexOrNameTakesTheOthers) {
    {
        // The block ends the setup change before the merge begins. @I9@ gets only a BIRT line, so
        // name, sex and parents can come from nowhere but the other record.
        Change change(ged, "Setup");
        ged.addRecord(std::string("INDI"), std::string("@I9@"))
            ->addSubfield(std::string("BIRT"), std::string());
    }
    ASSERT_TRUE(edit::mergePeople(ged, "@I9@", "@I5@"));
    EXPECT_EQ(values("@I9@", "NAME"), std::vector<std::string>{"Bea /Smith/"});
    EXPECT_EQ(values("@I9@", "FAMC"), std::vector<std::string>{"@F2@"});
    // @I9@ takes the place of @I5@ in the list, so the order of the children is kept.
    EXPECT_EQ(values("@F2@", "CHIL"), (std::vector<std::string>{"@I4@", "@I9@"}));
    // The second merge takes the result of the first as its other record. With no SEX on either
    // side, none may be made up.
    ASSERT_TRUE(edit::mergePeople(ged, "@I7@", "@I9@"));  // no sex recorded on either
    EXPECT_EQ(values("@I7@", "SEX"), std::vector<std::string>{});
    EXPECT_EQ(oneWayLink(), "");
}

TEST_F(MergePeopleTest, RefusalsSayWhyAndChangeNothing) {
    struct Refusal {
        const char* keep;
        const char* other;
        const char* reason;  // a part of it
    };
    // Spouse and parent pairs come in both orders, because a refusal must not depend on which
    // record is kept. @I4@ and @I2@ are child and father through F2, and an empty label is
    // reported as "No label".
    const std::vector<Refusal> refusals = {
        {"@I1@", "@I1@", "themselves"},
        {"@I1@", "@I3@", "spouses"},
        {"@I3@", "@I1@", "spouses"},
        {"@I7@", "@I1@", "John Smith (@I1@) is a child of Old Smith (@I7@)"},
        {"@I1@", "@I7@", "John Smith (@I1@) is a child of Old Smith"},
        {"@I4@", "@I2@", "is a child of"},
        {"@I6@", "@I8@", "is a child of"},  // by I8's own FAMC line only
        {"@I1@", "@F1@", "@F1@ is not a person"},
        {"@X9@", "@I1@", "@X9@ is not a person"},
        {"@I1@", "", "No label is not a person"},
    };
    {
        Change change(ged, "Setup");  // a child of F4 by its own line only
        ged.indiWithLabel("@I8@")->addSubfield(std::string("FAMC"), std::string("@F4@"));
    }
    // Forgets the setup change, so that an empty list below means the refused merges recorded no
    // step.
    history->done.clear();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(std::string(r.keep) + " " + r.other);
        // The store is shared by all rows, so each refusal must leave it untouched for the next
        // row to test what it says.
        const std::string before = ged.fileText();
        const edit::Result result = edit::mergePeople(ged, r.keep, r.other);
        EXPECT_FALSE(result);
        EXPECT_NE(result.reason.find(r.reason), std::string::npos) << result.reason;
        EXPECT_EQ(ged.fileText(), before);
        EXPECT_TRUE(history->done.empty());
    }
}

}  // namespace
