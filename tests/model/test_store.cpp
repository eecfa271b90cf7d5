#include <gtest/gtest.h>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "TestSupport.h"

using testsupport::storeFromText;

namespace {

const char* kSmall =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME A /X/\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME B /X/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I2@\n1 CHIL @I3@\n"
    "0 @S1@ SOUR\n1 TITL T\n"
    "0 @N1@ NOTE\n0 @U1@ SUBM\n0 TRLR\n";

TEST(GCFile, CountsPositionsAndKinds) {
    auto s = storeFromText(kSmall);
    EXPECT_EQ(s->numRecords(), 8);
    EXPECT_EQ(s->numIndividuals(), 2);
    EXPECT_EQ(s->numFamilies(), 1);
    EXPECT_EQ(s->numSources(), 1);
    EXPECT_EQ(s->recordAtIndex(2)->fieldValue(), "@F1@");
    EXPECT_EQ(s->recordAtIndex(3)->fieldValue(), "@S1@");
    EXPECT_EQ(s->recordAtIndex(4)->fieldValue(), "HEAD");
    EXPECT_TRUE(std::dynamic_pointer_cast<INDI>(s->recordAtIndex(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<FAM>(s->recordAtIndex(2)));
    auto source = s->addRecord(std::string("SOUR"), std::string("@S2@"));
    EXPECT_EQ(source, s->sourceAtIndex(1));
    auto note = s->addRecord(std::string("NOTE"), std::string("@N2@"));
    EXPECT_EQ(note, s->otherAtIndex(4));
    EXPECT_FALSE(s->needSave());
}

TEST(GCFile, LabelLookupsFirstInOrderOfAllRecordsExactly) {
    // The family comes first in the file, but individuals come first in the order of all records.
    auto s = storeFromText("0 @X@ FAM\n0 @X@ INDI\n0 HEAD\n");
    EXPECT_EQ(s->recordWithLabel("@X@")->fieldType(), "INDI");
    EXPECT_EQ(s->famWithLabel("@X@")->fieldType(), "FAM");
    EXPECT_EQ(s->recordWithLabel("HEAD")->fieldType(), "HEAD");
    EXPECT_FALSE(s->recordWithLabel("@x@"));
    EXPECT_FALSE(s->indiWithLabel("HEAD"));

    // The index follows adds, removes, replaces and changes of a record's value.
    auto second = s->addRecord(std::string("INDI"), std::string("@X@"));
    EXPECT_NE(s->indiWithLabel("@X@"), second);
    s->removeRecord(s->indiAtIndex(0));
    EXPECT_EQ(s->indiWithLabel("@X@"), second);
    second->setFieldValue(std::string("@Y@"));
    EXPECT_EQ(s->recordWithLabel("@X@")->fieldType(), "FAM");
    EXPECT_EQ(s->indiWithLabel("@Y@"), second);
    auto third = s->addRecord(std::string("INDI"), std::string("@Z@"));
    third->setFieldValue(std::string("@Y@"));
    EXPECT_EQ(s->indiWithLabel("@Y@"), second);  // still the earlier one
    auto fam = s->famWithLabel("@X@");
    auto replacement = std::make_shared<FAM>(0, std::string("FAM"), std::string("@X@"));
    s->replaceRecord(fam, replacement);
    EXPECT_EQ(s->famWithLabel("@X@").get(), replacement.get());
    fam->setFieldValue(std::string("@Y@"));  // no longer in the store: ignored
    EXPECT_EQ(s->indiWithLabel("@Y@"), second);
}

TEST(GCFile, RemovingCutsLinks) {
    auto s = storeFromText(kSmall);
    auto fam = s->famAtIndex(0);
    s->removeRecord(s->indiWithLabel("@I2@"));
    EXPECT_EQ(fam->valuesOfSubfieldsWithType("CHIL"), std::vector<std::string>{"@I3@"});
    EXPECT_TRUE(fam->needSave());
    EXPECT_EQ(s->numIndividuals(), 1);
    EXPECT_EQ(s->numFamilies(), 1);

    s->removeRecord(fam);
    EXPECT_FALSE(s->indiAtIndex(0)->subfieldWithType("FAMS"));
    EXPECT_EQ(s->numFamilies(), 0);

    auto src = s->sourceAtIndex(0);
    auto cited = s->indiAtIndex(0)->addSubfield(std::string("SOUR"), std::string("@S1@"));
    s->removeRecord(src);
    EXPECT_EQ(s->numSources(), 0);
    EXPECT_EQ(s->indiAtIndex(0)->subfieldWithType("SOUR"), cited);
    s->removeRecord(s->recordWithLabel("@N1@"));
    EXPECT_EQ(s->numOtherRecords(), 3);
}

TEST(GCFile, ReplacingMovesToTheNewRecordsListAndMarksIt) {
    auto s = storeFromText(kSmall);
    auto old = s->indiWithLabel("@I1@");
    auto same = std::make_shared<INDI>(0, std::string("INDI"), std::string("@I1@"));
    same->addSubfield(std::string("NAME"), std::string("New"));
    s->replaceRecord(old, same);
    EXPECT_EQ(s->indiAtIndex(1), same);
    EXPECT_TRUE(same->subfieldAtIndex(0)->ownNeedSave());
    auto fam = GCFile::makeRecord(std::string("FAM"), std::string("@I2@"));
    s->replaceRecord(s->indiWithLabel("@I2@"), fam);
    EXPECT_EQ(s->numIndividuals(), 1);
    EXPECT_EQ(s->numFamilies(), 2);
    EXPECT_EQ(s->famAtIndex(1), fam);
}

// The store holds the caller's very object, so removing that object removes the record; a plain
// field tagged INDI or FAM, which could not be, is refused rather than copied.
TEST(GCFile, AddingKeepsTheCallersRecord) {
    auto s = storeFromText(kSmall);
    for (const char* tag : {"INDI", "FAM", "SOUR", "NOTE"}) {
        SCOPED_TRACE(tag);
        const int before = s->numRecords();
        FieldPtr made = GCFile::makeRecord(std::string(tag), std::string("@NEW@"));
        EXPECT_EQ(s->addRecord(made), made);
        EXPECT_EQ(s->recordWithLabel("@NEW@"), made);
        s->removeRecord(made);
        EXPECT_EQ(s->numRecords(), before);
        EXPECT_FALSE(s->recordWithLabel("@NEW@"));
    }
    for (const char* tag : {"INDI", "FAM"}) {
        SCOPED_TRACE(tag);
        auto plain = std::make_shared<GCField>(0, std::string(tag), std::string("@NEW@"));
        EXPECT_EQ(s->addRecord(plain), nullptr);
        auto old = s->recordWithLabel("@S1@");
        s->replaceRecord(old, plain);
        EXPECT_EQ(s->recordWithLabel("@S1@"), old);
        EXPECT_FALSE(s->recordWithLabel("@NEW@"));
        EXPECT_EQ(s->numRecords(), 8);
    }
}

// Records without a label of their own share their tag as label: lookups stay exact however
// many records share one, through removals and changes in any order.
TEST(GCFile, SharedLabelsStayExact) {
    std::string text = "0 NOTE N\n";
    for (int i = 0; i < 200; ++i)
        text += "0 @X@ " + std::string(i % 2 ? "NOTE" : "SOUR") + "\n1 REFN " + std::to_string(i) +
                "\n";
    text += "0 @X@ INDI\n1 REFN last\n0 @X@ FAM\n1 REFN fam\n";
    auto s = storeFromText(text);
    auto refn = [](const FieldPtr& r) {
        return r ? r->valueOfSubfieldWithType("REFN").value_or("") : "none";
    };
    // Individuals, families, sources, others: the INDI read last is first.
    EXPECT_EQ(refn(s->recordWithLabel("@X@")), "last");
    EXPECT_EQ(refn(s->famWithLabel("@X@")), "fam");
    s->removeRecord(s->indiWithLabel("@X@"));
    EXPECT_EQ(refn(s->recordWithLabel("@X@")), "fam");
    s->removeRecord(s->famWithLabel("@X@"));
    EXPECT_FALSE(s->famWithLabel("@X@"));
    EXPECT_EQ(refn(s->recordWithLabel("@X@")), "0");  // the first source
    // Remove the sources from the front, every other one changing its label first.
    for (int i = 0; i < 200; i += 2) {
        FieldPtr first = s->recordWithLabel("@X@");
        ASSERT_EQ(refn(first), std::to_string(i));
        if (i % 4 == 0) first->setFieldValue(std::string("@Y@"));
        s->removeRecord(first);
    }
    EXPECT_EQ(refn(s->recordWithLabel("@X@")), "1");  // the first note
    // A later record given the shared label goes to its place in the order, not to the front.
    FieldPtr moved = s->otherAtIndex(50);
    ASSERT_EQ(refn(moved), "99");
    moved->setFieldValue(std::string("@Z@"));
    EXPECT_EQ(s->recordWithLabel("@Z@"), moved);
    moved->setFieldValue(std::string("@X@"));
    EXPECT_EQ(refn(s->recordWithLabel("@X@")), "1");
    for (int i = 1; i < 99; i += 2) s->removeRecord(s->recordWithLabel("@X@"));
    EXPECT_EQ(s->recordWithLabel("@X@"), moved);
    EXPECT_EQ(refn(s->recordWithLabel("NOTE")), "");  // the unlabelled note: "0 NOTE N"
    FieldPtr added = s->addRecord(std::string("INDI"), std::string("@X@"));
    EXPECT_EQ(s->recordWithLabel("@X@"), added);
    s->removeRecord(added);
    EXPECT_EQ(s->recordWithLabel("@X@"), moved);
}

}  // namespace
