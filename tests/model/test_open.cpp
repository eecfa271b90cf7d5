#include <gtest/gtest.h>

#include "DocumentOpen.h"
#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace {

// A person's first BIRT line only gets its date once the person's lines are in order, so the
// families' children are right only when individuals are put in order first.
TEST(DocumentOrder, PeopleFirstThenChildrenThenLines) {
    auto store = GCFile::emptyStore();
    store->loadText(
        "0 @K1@ INDI\n1 NAME Late /Start/\n1 BIRT\n2 PLAC Here\n1 BIRT\n2 DATE 1850\n"
        "0 @K2@ INDI\n1 BIRT\n2 DATE 1860\n"
        "0 @F@ FAM\n1 CHIL @K2@\n1 WIFE @W@\n1 CHIL @K1@\n1 MARR\n2 DATE 1849\n1 HUSB @H@\n"
        "0 @S1@ SOUR\n1 TITL T\n1 AUTH A\n"
        "0 @N1@ NOTE\n1 CONT b\n1 CHAN\n2 DATE 1 JAN 2000\n");
    putInDocumentOrder(*store);
    EXPECT_EQ(store->indiWithLabel("@K1@")->dataForFile(),
              "0 @K1@ INDI\n1 BIRT\n2 DATE 1850\n1 BIRT\n2 PLAC Here\n1 NAME Late /Start/\n");
    EXPECT_EQ(store->famWithLabel("@F@")->dataForFile(),
              "0 @F@ FAM\n1 MARR\n2 DATE 1849\n1 CHIL @K1@\n1 CHIL @K2@\n1 HUSB @H@\n1 WIFE @W@\n");
    EXPECT_EQ(store->sourceAtIndex(0)->dataForFile(), "0 @S1@ SOUR\n1 AUTH A\n1 TITL T\n");
    EXPECT_EQ(store->otherAtIndex(0)->dataForFile(),
              "0 @N1@ NOTE\n1 CONT b\n1 CHAN\n2 DATE 1 JAN 2000\n");
    EXPECT_FALSE(store->needSave());
}

// A record's CONT and CONC lines are its own text: put in order, the text stays the same and
// right after the record's line, however its lines are dated or tagged.
TEST(DocumentOrder, ARecordsTextStaysRightAfterIt) {
    const char* cases[] = {
        "0 @N1@ NOTE Ab\n1 CONC c\n1 CONT de\n1 CONC f\n1 SOUR @S1@\n1 CHAN\n2 DATE 1 JAN 2000\n",
        "0 @N1@ SNOTE a\n1 CONT b\n1 CONT\n1 LANG en\n1 CREA\n2 DATE 1 JAN 1999\n1 CHAN\n"
        "2 DATE 1 JAN 2000\n",
        "0 @N1@ NOTE a\n1 CHAN\n2 DATE 1 JAN 2000\n1 CONT b\n1 ABBR x\n1 CONC c\n",
    };
    for (const char* text : cases) {
        auto store = GCFile::emptyStore();
        store->loadText(text);
        const FieldPtr note = store->otherAtIndex(0);
        const std::string before = note->textValue();
        putInDocumentOrder(*store);
        EXPECT_EQ(note->textValue(), before) << text;
        size_t continuations = 0;
        while (continuations < static_cast<size_t>(note->numSubfields()) &&
               (note->subfieldAtIndex(static_cast<int>(continuations))->fieldType() == "CONT" ||
                note->subfieldAtIndex(static_cast<int>(continuations))->fieldType() == "CONC"))
            ++continuations;
        EXPECT_EQ(continuations,
                  note->subfieldsWithType("CONT").size() + note->subfieldsWithType("CONC").size())
            << note->dataForFile();
        EXPECT_EQ(note->subfieldAtIndex(static_cast<int>(continuations))->fieldType(),
                  std::string(text).find("CREA") != std::string::npos ? "CREA" : "CHAN")
            << note->dataForFile();
    }
}

TEST(DocumentOrder, UnreadableFileIsNotAnEmptyDocument) {
    std::string error;
    EXPECT_EQ(openAsDocument(std::string(KINLOOM_TEST_DATA) + "/no-such-file.ged", &error),
              nullptr);
    EXPECT_FALSE(error.empty());
    auto store = openAsDocument(std::string(KINLOOM_TEST_DATA) + "/cousins.ged", &error);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->numIndividuals(), 10);
    EXPECT_FALSE(store->needSave());
}

}  // namespace

// A store large enough to be put in order on two threads gives the same lines as one pass.
TEST(DocumentOrder, LargeStoreInHalvesMatchesOnePass) {
    std::string text;
    const int families = 6000;
    for (int f = 0; f < families; ++f) {
        for (int c = 0; c < 3; ++c) {
            const int year = 1900 + (f * 7 + c * 5) % 11;
            text += "0 @I" + std::to_string(f * 3 + c) + "@ INDI\n1 NAME C" + std::to_string(c) +
                    " /F" + std::to_string(f) + "/\n1 SEX M\n1 BIRT\n2 DATE " +
                    std::to_string(year) + "\n";
        }
        text += "0 @F" + std::to_string(f) + "@ FAM\n1 MARR\n2 DATE 1890\n";
        for (int c = 0; c < 3; ++c) text += "1 CHIL @I" + std::to_string(f * 3 + c) + "@\n";
        text += "1 HUSB @X@\n";
    }
    auto threaded = GCFile::emptyStore();
    threaded->loadText(text);
    putInDocumentOrder(*threaded);

    auto serial = GCFile::emptyStore();
    serial->loadText(text);
    for (const auto& p : serial->individuals()) p->sortEvents();
    for (const auto& f : serial->families()) {
        f->sortChildren(*serial);
        f->sortEvents();
    }
    EXPECT_EQ(threaded->fileText(), serial->fileText());
}
