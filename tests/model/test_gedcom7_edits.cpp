// Edits in a GEDCOM 7 document write 7.0: strict dates with their phrases, notes without CONC and
// with 7.0's "@@", shared notes kept shared; and a new document can start as 7.0.

#include <gtest/gtest.h>

#include "DatePhrase.h"
#include "DocumentOpen.h"
#include "Edits.h"
#include "GCFile.h"
#include "INDI.h"
#include "TestSupport.h"

namespace {

// The empty string is valid because a date known only by its phrase is stored as an empty DATE
// with a PHRASE under it.
TEST(Gedcom7Dates, TheStrictDateGrammar) {
    const char* valid[] = {"",
                           "1850",
                           "MAR 1850",
                           "7 MAR 1850",
                           "07 MAR 1850",
                           "ABT 1850",
                           "CAL MAR 1850",
                           "EST 1850",
                           "BEF 1 JAN 1900",
                           "AFT 1850",
                           "BET 1850 AND 1860",
                           "FROM 1850",
                           "TO 1860",
                           "FROM 1850 TO 3 MAR 1860",
                           "JULIAN 1 MAR 1700",
                           "GREGORIAN 1850",
                           "HEBREW 1 TSH 5000",
                           "FRENCH_R 1 VEND 12",
                           "44 BCE",
                           "_MAYA 3 _POP 1200"};
    for (const char* text : valid) EXPECT_TRUE(isGedcom7DateValue(text)) << text;
    // The near misses matter most: lower-case keywords, a doubled or leading blank, a day without
    // a month, a range without its end, a month from another calendar, and the older forms for
    // calendars, double years and interpreted dates.
    const char* invalid[] = {
        "abt 1850",     "1850/51",      "@#DJULIAN@ 1850", "INT 1850 (x)",  "BET 1850",
        "BET 1850 AND", "1 1850",       "MAR  1850",       " 1850",         "HEBREW 1 MAR 5000",
        "(spring)",     "FROM 1850 TO", "1850 AND 1860",   "32 MARCH 1850", "ABT BEF 1850"};
    for (const char* text : invalid) EXPECT_FALSE(isGedcom7DateValue(text)) << text;
}

TEST(Gedcom7Dates, ATypedTextSplitsIntoDateAndPhrase) {
    struct Case {
        const char* typed;
        Gedcom7Date stored;
    } cases[] = {
        {"1850", {"1850", std::nullopt}},
        {"Mar 7, 1850", {"07 MAR 1850", std::nullopt}},
        {"1850 (about then)", {"1850", "about then"}},
        {"(in the spring)", {"", "in the spring"}},
        {"about 1850", {"", "about 1850"}},
        {"1850/51", {"", "1850/51"}},
        {"somewhen (x)", {"", "somewhen (x)"}},
        {"1850 ()", {"1850", std::nullopt}},
        {"1850(x)", {"", "1850(x)"}},
    };
    // Text in parentheses at the end becomes the phrase only when a blank precedes it and the part
    // before reads as a date, or is empty. Otherwise the whole text is the phrase: "somewhen (x)"
    // keeps its parentheses, and "about 1850" is not turned into ABT 1850. Empty parentheses are
    // dropped.
    for (const Case& c : cases) EXPECT_EQ(gedcom7DateFromTyped(c.typed), c.stored) << c.typed;
    // The way back, from stored parts to the text shown: the phrase returns to parentheses, and
    // with no date it stands alone in them.
    EXPECT_EQ(dateWithPhrase("1850", "about then"), "1850 (about then)");
    EXPECT_EQ(dateWithPhrase("", "spring"), "(spring)");
    EXPECT_EQ(dateWithPhrase("1850", std::nullopt), "1850");
}

// Each test gets a new fixture, and so a freshly opened document with one person, a shared note
// she points to and a tag declared in SCHMA. Edits in one test cannot reach another.
class Gedcom7Edits : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string in = (dir.path() / "seven.ged").string();
        testsupport::spit(in,
                          "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 SCHMA\n2 TAG _X https://example.org/x\n"
                          "0 @I1@ INDI\n1 NAME Ann /Smith/\n1 SNOTE @N1@\n1 _X kept\n"
                          "0 @N1@ SNOTE Shared\n0 TRLR\n");
        store = openAsDocument(in);
        // A fatal failure in SetUp keeps the test body from running, so the tests use `store`
        // without checking it.
        ASSERT_TRUE(store);
        store->startHistory();
        person = store->indiWithLabel("@I1@");
    }
    // Saves beside seven.ged, not over it. The store keeps the new path afterwards.
    std::string saved() {
        store->setPath((dir.path() / "out.ged").string());
        EXPECT_TRUE(store->saveToFile());
        return testsupport::slurp((dir.path() / "out.ged").string());
    }
    // Declared before `store` so that it is destroyed after it: members go in reverse order, and
    // the store's path lies in this folder.
    testsupport::TempDir dir;
    std::unique_ptr<GCFile> store;
    IndiPtr person;
};

TEST_F(Gedcom7Edits, NotesAndPhraseDatesAreSavedAsValid7) {
    const FieldPtr note = edit::addNote(*store, person).made;
    ASSERT_TRUE(note);
    // Two traps in one text: a leading @, which the file must double, and a line of 400
    // characters, past the 255 that 5.5.1 allows and so one an older file would split with CONC.
    EXPECT_TRUE(edit::setNoteText(*store, *note, "@ the start\n" + std::string(400, 'y')));
    // The doubled @ belongs to the file alone; the model gives back the single one typed.
    EXPECT_EQ(edit::noteText(*note, false), "@ the start\n" + std::string(400, 'y'));
    const FieldPtr birth = edit::addEvent(*store, *person, "BIRT").made;
    ASSERT_TRUE(birth);
    EXPECT_TRUE(edit::setEventDate(*store, *birth, "BET 1850 AND 1852 (family bible)"));
    EXPECT_EQ(edit::eventDateText(*birth, false), "BET 1850 AND 1852 (family bible)");
    const FieldPtr death = edit::addEvent(*store, *person, "DEAT").made;
    // No part of this reads as a date, so DATE is written empty and the whole text goes to PHRASE.
    EXPECT_TRUE(edit::setEventDate(*store, *death, "the winter after the fire"));

    // The shared note stays a SNOTE record, and its pointer leads to it.
    const FieldPtr shared = store->recordWithLabel("@N1@");
    const FieldPtr pointer = person->subfieldWithType("SNOTE");
    ASSERT_TRUE(pointer);
    EXPECT_TRUE(edit::isNoteLine(*pointer));
    EXPECT_TRUE(edit::isNotePointer(*store, *pointer));
    EXPECT_EQ(edit::noteRecordOf(*store, *pointer), shared);
    EXPECT_FALSE(edit::isNotePointer(*store, *note)) << "a 7.0 NOTE holds text, never a label";
    EXPECT_TRUE(edit::setNoteRecordText(*store, *shared, "Shared\nand more"));
    EXPECT_EQ(edit::noteText(*shared, true), "Shared\nand more");

    const std::string text = saved();
    // Each fragment spans a line break, which pins the level of the line below as well. The shared
    // note is itself at level 0, so its CONT is at level 1, while the person's note has its CONT
    // at level 2. "2 DATE\n" also shows that an empty payload leaves no blank behind.
    for (const char* expected :
         {"1 NOTE @@ the start\n2 CONT yyyy", "2 DATE BET 1850 AND 1852\n3 PHRASE family bible\n",
          "2 DATE\n3 PHRASE the winter after the fire\n", "0 @N1@ SNOTE Shared\n1 CONT and more\n",
          "1 _X kept\n", "2 VERS 7.0\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("CONC"), std::string::npos);
    EXPECT_EQ(text.find("CHAR"), std::string::npos);

    // Read back, the dates and notes are what was typed.
    auto back = openAsDocument((dir.path() / "out.ged").string());
    ASSERT_TRUE(back);
    const IndiPtr ann = back->indiWithLabel("@I1@");
    EXPECT_EQ(edit::eventDateText(*ann->subfieldWithType("BIRT"), true),
              "BET 1850 AND 1852 (family bible)");
    // The first 11 characters are "@ the start", enough to show that the @@ in the file is read as
    // one @.
    EXPECT_EQ(edit::noteText(*ann->subfieldWithType("NOTE"), false).substr(0, 11), "@ the start");
}

TEST_F(Gedcom7Edits, ADocumentRead7IsWrittenAsUtf8WhateverItWasGiven) {
    store->setEncoding(FileEncoding{TextEncoding::Windows1252, false});
    edit::setNamePart(*store, *person, edit::NamePart::Given, "Zoë");
    // In Windows-1252 ë would be the single byte \xeb; the pair \xc3\xab shows the request was not
    // followed.
    EXPECT_NE(saved().find("1 NAME Zo\xc3\xab /Smith/\n"), std::string::npos);
    // Checked after the save, so this does not tell whether setEncoding or saveToFile keeps it
    // UTF-8.
    EXPECT_EQ(store->encoding(), (FileEncoding{TextEncoding::Utf8, false}));
}

TEST(Gedcom7NewDocument, StartsAs7WhenAskedAndAs55Otherwise) {
    testsupport::TempDir dir;
    GCFile seven(GCFile::NewFileVersion::Gedcom70);
    EXPECT_TRUE(seven.isGedcom7());
    EXPECT_EQ(seven.versionName(), "GEDCOM 7.0");
    seven.setPath((dir.path() / "new.ged").string());
    ASSERT_TRUE(seven.saveToFile());
    const std::string text = testsupport::slurp((dir.path() / "new.ged").string());
    // The comparison stops inside the submitter's label because the rest of it is not fixed. Up to
    // there the header's lines and their order are exact.
    EXPECT_TRUE(text.starts_with("0 HEAD\n1 GEDC\n2 VERS 7.0\n1 SOUR Kinloom\n1 SUBM @SUBM_"))
        << text;
    EXPECT_EQ(text.find("CHAR"), std::string::npos);
    EXPECT_EQ(text.find("FORM"), std::string::npos);
    // Ends before the date's value, which depends on the day the test runs.
    EXPECT_NE(text.find(" SUBM\n1 NAME Unknown\n1 CHAN\n2 DATE "), std::string::npos) << text;
    EXPECT_EQ(text.find(" \n"), std::string::npos) << "no empty payload written with a blank";

    GCFile old;
    EXPECT_FALSE(old.isGedcom7());
    EXPECT_EQ(old.versionName(), "GEDCOM 5.5");
}

}  // namespace

namespace {

TEST(Gedcom7Text, ARecordWithoutALabelIsShownAsTheFileHasIt) {
    auto seven = GCFile::emptyStore();
    seven->loadText("0 HEAD\n1 GEDC\n2 VERS 7.0\n0 INDI\n1 NAME Ann /Smith/\n0 TRLR\n");
    // The text shown follows the form a save writes for the same record: "0 INDI" in a 7 document,
    // and "0 INDI INDI" in an older one, which a header without a version counts as.
    EXPECT_EQ(textInDocumentOrder(*seven->indiAtIndex(0), *seven), "0 INDI\n1 NAME Ann /Smith/\n");
    auto old = GCFile::emptyStore();
    old->loadText("0 HEAD\n0 INDI\n1 NAME Ann /Smith/\n0 TRLR\n");
    EXPECT_EQ(textInDocumentOrder(*old->indiAtIndex(0), *old), "0 INDI INDI\n1 NAME Ann /Smith/\n");
}

}  // namespace
