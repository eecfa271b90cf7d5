// ANSEL: the table byte by byte, marks and their letters, undefined bytes, and a hand-made file.
#include <gtest/gtest.h>

#include <set>

#include "Ansel.h"
#include "DocumentOpen.h"
#include "GCFile.h"
#include "INDI.h"
#include "LineageFiles.h"
#include "TestSupport.h"
#include "TextCodec.h"

using namespace testsupport;

namespace {

// Every spacing character above 0x7F, written out from the character set's chart.
const std::pair<unsigned char, const char*> kSpacing[] = {
    {0xA1, "Ł"}, {0xA2, "Ø"}, {0xA3, "Đ"}, {0xA4, "Þ"}, {0xA5, "Æ"}, {0xA6, "Œ"}, {0xA7, "ʹ"},
    {0xA8, "·"}, {0xA9, "♭"}, {0xAA, "®"}, {0xAB, "±"}, {0xAC, "Ơ"}, {0xAD, "Ư"}, {0xAE, "ʼ"},
    {0xB0, "ʻ"}, {0xB1, "ł"}, {0xB2, "ø"}, {0xB3, "đ"}, {0xB4, "þ"}, {0xB5, "æ"}, {0xB6, "œ"},
    {0xB7, "ʺ"}, {0xB8, "ı"}, {0xB9, "£"}, {0xBA, "ð"}, {0xBC, "ơ"}, {0xBD, "ư"}, {0xBE, "□"},
    {0xBF, "■"}, {0xC0, "°"}, {0xC1, "ℓ"}, {0xC2, "℗"}, {0xC3, "©"}, {0xC4, "♯"}, {0xC5, "¿"},
    {0xC6, "¡"}, {0xC7, "ß"}, {0xC8, "€"}, {0xCD, "ₑ"}, {0xCE, "ₒ"}, {0xCF, "ß"},
};

// Every combining mark, with the character it becomes after its letter.
const std::pair<unsigned char, const char*> kMarks[] = {
    {0xE0, "\u0309"}, {0xE1, "\u0300"}, {0xE2, "\u0301"}, {0xE3, "\u0302"}, {0xE4, "\u0303"},
    {0xE5, "\u0304"}, {0xE6, "\u0306"}, {0xE7, "\u0307"}, {0xE8, "\u0308"}, {0xE9, "\u030C"},
    {0xEA, "\u030A"}, {0xEB, "\uFE20"}, {0xEC, "\uFE21"}, {0xED, "\u0315"}, {0xEE, "\u030B"},
    {0xEF, "\u0310"}, {0xF0, "\u0327"}, {0xF1, "\u0328"}, {0xF2, "\u0323"}, {0xF3, "\u0324"},
    {0xF4, "\u0325"}, {0xF5, "\u0333"}, {0xF6, "\u0332"}, {0xF7, "\u0326"}, {0xF8, "\u031C"},
    {0xF9, "\u032E"}, {0xFA, "\uFE22"}, {0xFB, "\uFE23"}, {0xFE, "\u0313"},
};

// The cast is explicit because char may be signed, while the tables hold values from 0x80 up as
// unsigned char.
std::string byte(unsigned char b) {
    return std::string(1, static_cast<char>(b));
}

// Encodes text that is expected to have an ANSEL form. The expectation is not fatal, so on failure
// the calling test is marked failed, with the text shown, and goes on with whatever was written to
// out.
std::string ansel(std::string_view text) {
    std::string out;
    EXPECT_TRUE(encodeAnsel(text, out)) << text;
    return out;
}

TEST(Ansel, EverySpacingCharacterReadsAndComesBack) {
    for (const auto& [b, expected] : kSpacing) {
        // Starts away from 0, so the check below proves that decodeAnsel() sets the count even
        // when there is nothing to report.
        size_t undefined = 99;
        EXPECT_EQ(decodeAnsel(byte(b), &undefined), expected) << std::hex << int(b);
        EXPECT_EQ(undefined, 0u);
        // ß has two bytes; it is written as the GEDCOM one.
        EXPECT_EQ(ansel(expected), byte(b == 0xC7 ? 0xCF : b)) << std::hex << int(b);
    }
    // All 128 values take part, including NUL, the control characters and both line breaks; each
    // must pass unchanged in both directions.
    std::string ascii;
    for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);
    EXPECT_EQ(decodeAnsel(ascii), ascii);
    EXPECT_EQ(ansel(ascii), ascii);
}

// ANSEL puts a mark before its letter and Unicode puts it after, so decoding has to move it across
// one letter. The "a" in front and the "." behind show that it crosses exactly that one: "a",
// 0xE2, "q." reads as "aq", U+0301, ".".
TEST(Ansel, EveryMarkFollowsItsLetterAndComesBack) {
    // "q" has no precomposed form with any of the marks, so each stays a combining character.
    for (const auto& [b, mark] : kMarks) {
        const std::string bytes = "a" + byte(b) + "q.";
        EXPECT_EQ(decodeAnsel(bytes), std::string("aq") + mark + ".") << std::hex << int(b);
        EXPECT_EQ(ansel(decodeAnsel(bytes)), bytes) << std::hex << int(b);
    }
}

TEST(Ansel, LettersWithMarksAreComposed) {
    // Some literals are broken after an escape because the next letter is also a hex digit:
    // without the break, the escape \xE2 followed by "a" would be read as one longer escape.
    const std::pair<std::string, const char*> cases[] = {
        {"M\xE8uller", "Müller"},
        {"Dvo\xE9r\xE2"
         "ak",
         "Dvořák"},
        {"\xEA"
         "Angstr\xE8om",
         "Ångström"},
        {"Gda\xE2nsk", "Gdańsk"},
        {"Wa\xB1\xF1"
         "esa",
         "Wałęsa"},
        {"Ay\xF0se", "Ayşe"},
        {"\xE2\xA2", "Ǿ"},  // a mark on a spacing character
        {"\xE1\xBC", "ờ"},  // o with horn and grave
        {"Nguy\xE3\xE4"
         "en",
         "Nguyễn"},  // stacked, in canonical order
        {"\xF2\xE2"
         "a.",
         "ạ\u0301."},            // dot below, then acute: no single character
        {"\xE2 .", " \u0301."},  // a mark on a blank
    };
    // Each pair is checked both ways, which also pins the order of stacked marks: the bytes to be
    // written are the very ones that were read.
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(decodeAnsel(bytes), text) << bytes;
        EXPECT_EQ(ansel(text), bytes) << text;
    }
    // Stacked marks out of canonical order read the same and come back in canonical order.
    EXPECT_EQ(decodeAnsel("\xE2\xF2"
                          "a."),
              "ạ\u0301.");
    // Decomposed text typed elsewhere is written like the composed form.
    EXPECT_EQ(ansel("Mu\u0308ller"), "M\xE8uller");
}

// A mark just before a line break or the end of the text has no letter to cross. It must not jump
// over the break, or it would land in the next line's level number, so it stays where it is as a
// combining character and is written back in the same place.
TEST(Ansel, MarkWithItsLetterOnTheNextLineStaysAlone) {
    const std::pair<std::string, std::string> cases[] = {
        {"1 NOTE Zo\xE8\n2 CONC e\n", "1 NOTE Zo\u0308\n2 CONC e\n"},
        {"1 NOTE Zo\xE8\r\n2 CONC e\r\n", "1 NOTE Zo\u0308\r\n2 CONC e\r\n"},
        {"1 NOTE x\xE3\xE4\n", "1 NOTE x\u0302\u0303\n"},
        {"end\xE2", "end\u0301"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(decodeAnsel(bytes), text);
        EXPECT_EQ(ansel(text), bytes);
    }
    // A letter without a composed form at the end of a line reads like a letter followed by a lone
    // mark, and is written as that: the text survives.
    EXPECT_EQ(decodeAnsel(ansel(decodeAnsel("\xE2q\n"))), "q\u0301\n");
}

// A letter whose marks have no composed form reads like a letter followed by lone marks when it
// ends a line; a saved file keeps the bytes it was read from either way.
TEST(Ansel, MarksEndingALineAreSavedAsTheyWereRead) {
    struct Case {
        const char* name;
        std::string lines;  // between the header and the trailer
        // Empty means equal to `lines`, which keeps the expected bytes from being typed twice.
        std::string saved;  // "" when the lines come back unchanged
    };
    // "q" with the mark before it and "q" with the mark after it decode to the same text at a
    // line's end, so text alone cannot tell which bytes were read. The case with both in one file
    // shows that the choice is kept per line. The last case is the one where the bytes differ: CR
    // LF comes back as LF, while the marks stay put.
    const Case cases[] = {
        {"a letter with two marks",
         "1 NOTE 4\xE2\xE8"
         "a\n",
         ""},
        {"the same before a CONC line",
         "1 NOTE 4\xE2\xE8"
         "a\n2 CONC b\n",
         ""},
        {"a letter with marks, then a lone mark",
         "1 NOTE 4\xE2\xE8"
         "a\xE3\n2 CONC e\n",
         ""},
        {"a lone mark whose letter is on the CONC line", "1 NOTE Zq\xE8\n2 CONC e\n", ""},
        {"a lone mark after a letter", "1 NOTE q\xE2\n", ""},
        {"the same text with its mark before the letter", "1 NOTE \xE2q\n", ""},
        {"both in one file", "1 NAME q\xE2\n1 NOTE \xE2q\n", ""},
        {"line ends of CR LF",
         "1 NOTE 4\xE2\xE8"
         "a\r\n2 CONC b\r\n1 NOTE q\xE2\r\n2 CONC e\r\n",
         "1 NOTE 4\xE2\xE8"
         "a\n2 CONC b\n1 NOTE q\xE2\n2 CONC e\n"},
    };
    ScopedClock fixed;
    TempDir dir;
    const std::string head = "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n";
    for (const Case& c : cases) {
        const std::string bytes = head + c.lines + "0 TRLR\n";
        spit(dir.file("in.ged"), bytes);
        auto store = openAsDocument(dir.file("in.ged"));
        ASSERT_TRUE(store) << c.name;
        // If the file had been taken for another encoding, identical bytes would prove nothing
        // about ANSEL marks.
        EXPECT_EQ(store->encoding(), (FileEncoding{TextEncoding::Ansel, false})) << c.name;
        // The path is changed before saving, so the output goes to a second file and the input
        // stays as the reference.
        store->setPath(dir.file("saved.ged"));
        ASSERT_TRUE(store->saveToFile()) << c.name;
        EXPECT_EQ(slurp(dir.file("saved.ged")),
                  c.saved.empty() ? bytes : head + c.saved + "0 TRLR\n")
            << c.name;
    }
}

// Text typed into a document read from ANSEL has its marks before their letter at the end of a
// line too; a line read with a lone mark and left alone keeps it.
TEST(Ansel, TypedMarksEndingALineGoBeforeTheirLetter) {
    ScopedClock fixed;
    TempDir dir;
    // The first note is read from bytes and never touched; the second is the one that gets typed
    // text. Both then hold "Zq" with U+0308 after the q, but the first is saved with the mark
    // after the q and the second with it before, so the outcome depends on where a line came from
    // and not on its text.
    spit(dir.file("in.ged"),
         "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NOTE Zq\xE8\n2 CONC e\n1 NOTE x\n0 TRLR\n");
    auto store = openAsDocument(dir.file("in.ged"));
    ASSERT_TRUE(store);
    const auto notes = store->indiWithLabel("@I1@")->subfieldsWithType("NOTE");
    ASSERT_EQ(notes.size(), 2u);
    notes[1]->setFieldValue(std::string("Zq\u0308e, q\u0301"));
    // A composed letter with a further mark at the end of the line: U+00E1 is taken apart, and
    // both marks, acute and then diaeresis, go before the plain "a".
    notes[1]->addSubfield(std::string("CONT"), std::string("\u00E1\u0308"));
    store->setPath(dir.file("saved.ged"));
    ASSERT_TRUE(store->saveToFile());
    EXPECT_EQ(slurp(dir.file("saved.ged")),
              "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NOTE Zq\xE8\n2 CONC e\n"
              "1 NOTE Z\xE8qe, \xE2q\n2 CONT \xE2\xE8"
              "a\n0 TRLR\n");
    // Extracts are written the same way.
    ASSERT_TRUE(writeLineageFile(
        *store, dir.file("x.ged"),
        extractFileText(*store, store->indiWithLabel("@I1@"), Lineage::Descendants),
        LineageFile::Extract));
    // The extract keeps the untouched note's bytes and writes the typed lines with marks before
    // letters, just as the saved document does.
    EXPECT_NE(slurp(dir.file("x.ged"))
                  .find("1 NOTE Zq\xE8\n2 CONC e\n1 NOTE Z\xE8qe, \xE2q\n2 CONT \xE2\xE8"
                        "a\n"),
              std::string::npos);
}

// Gathers the bytes that neither table lists, each behind an "x", and sends them through both
// directions. The expected count, 128 minus the listed ones, holds because the tables together are
// the only defined bytes from 0x80 to 0xFF.
TEST(Ansel, UndefinedBytesAreKeptAndCounted) {
    std::set<int> defined;
    for (const auto& [b, _] : kSpacing) defined.insert(b);
    for (const auto& [b, _] : kMarks) defined.insert(b);
    std::string all;
    for (int b = 0x80; b <= 0xFF; ++b)
        if (!defined.count(b)) all += "x" + byte(static_cast<unsigned char>(b));
    size_t undefined = 0;
    const std::string text = decodeAnsel(all, &undefined);
    EXPECT_EQ(undefined, 128 - defined.size());
    EXPECT_EQ(ansel(text), all);
    // An undefined byte is carried as a private-use character, here 0x80 as U+F780, which lets
    // ansel() give the same byte back.
    EXPECT_EQ(decodeAnsel("\x80"), "\uF780");
    // A mark on an undefined byte, and an undefined byte between a mark and its letter.
    EXPECT_EQ(ansel(decodeAnsel("\xE2\x80.")), "\xE2\x80.");
    // A mark crosses an undefined byte as it would a letter. The count still holds the larger
    // number from above, so a result of 2 shows that decodeAnsel() replaces it and does not add to
    // it.
    EXPECT_EQ(decodeAnsel("\xE2\x80\xE2\x80.", &undefined), "\uF780\u0301\uF780\u0301.");
    EXPECT_EQ(undefined, 2u);
}

TEST(Ansel, WhatHasNoAnselFormFallsBackToUtf16) {
    // Besides plain symbols these include characters close to what ANSEL has: a combining horn by
    // itself, a double mark that is not in the table, and U+F7E8, which would stand for byte 0xE8
    // although that byte is a defined mark. "\xC2\x85" is U+0085 in UTF-8, a control character and
    // not the byte 0x85.
    const char* cases[] = {"✓", "\u031B", "\u00E9\u0360", "\uF7E8", "\xC2\x85", "Ω"};
    for (const char* text : cases) {
        std::string out;
        EXPECT_FALSE(encodeAnsel(text, out)) << text;
        FileEncoding used;
        // One character without an ANSEL form moves the whole text to UTF-16; `used` reports the
        // encoding that was really written, not the one asked for.
        encodeText(text, {TextEncoding::Ansel, false}, &used);
        EXPECT_EQ(used, (FileEncoding{TextEncoding::Utf16LE, true})) << text;
    }
}

TEST(Ansel, DeclarationDecidesBetweenAnselAndUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        const char* name0;
    };
    // The first level 1 CHAR inside HEAD decides, in any case and with trailing blanks ignored;
    // the level 2 CHAR and the later one are passed over. Text beyond ASCII that is valid UTF-8
    // overrides an ANSEL declaration, but a single stray byte spoils that, and the file is read as
    // Windows-1252, where the two UTF-8 bytes of "ü" show as "Ã¼". A CHAR in another record counts
    // for nothing.
    const Case cases[] = {
        {"ansel", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME M\xE8uller\n", TextEncoding::Ansel,
         "Müller"},
        {"any case, after other lines",
         "0 HEAD\n1 SOUR x\n2 CHAR UTF-8\n1 char ansel  \n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME "
         "M\xE8uller\n",
         TextEncoding::Ansel, "Müller"},
        {"ascii only", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Muller\n", TextEncoding::Ansel,
         "Muller"},
        {"valid utf-8 under ansel", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Müller\n",
         TextEncoding::Utf8, "Müller"},
        {"utf-8 and a stray byte under ansel",
         "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Müller\xE8\n", TextEncoding::Windows1252,
         "MÃ¼llerè"},
        {"a CHAR outside the header",
         "0 @I1@ INDI\n1 NAME M\xE8uller\n1 CHAR ANSEL\n0 HEAD\n1 CHAR ASCII\n",
         TextEncoding::Windows1252, "Mèuller"},
        {"no header", "0 @I1@ INDI\n1 NAME M\xE8uller\n1 CHAR ANSEL\n", TextEncoding::Windows1252,
         "Mèuller"},
    };
    for (const Case& c : cases) {
        auto s = GCFile::emptyStore();
        s->loadBytes(c.bytes);
        EXPECT_EQ(s->encoding(), (FileEncoding{c.encoding, false})) << c.name;
        // The individual's first line is its NAME, so this is the raw value with no name
        // formatting applied.
        EXPECT_EQ(s->indiAtIndex(0)->subfieldAtIndex(0)->fieldValue(), c.name0) << c.name;
    }
}

TEST(Ansel, LargeFileReadsLikeAWhole) {
    std::string bytes = "0 HEAD\n1 CHAR ANSEL\n";
    size_t records = 0;
    // Adds whole records until the text reaches 3 MiB. Each record has one undefined byte, 0x90,
    // so the record count is also the expected number of undefined bytes, and each has a mark
    // split from its letter by a CONC line.
    for (; bytes.size() < (size_t(3) << 20); ++records)
        bytes += "0 @I" + std::to_string(records) +
                 "@ INDI\n1 NAME J\xE8urgen /M\xE8uller/\n1 NOTE Zo\xE8\n2 CONC e\x90\n";
    auto store = GCFile::emptyStore();
    store->loadBytes(bytes);
    EXPECT_EQ(store->encoding(), (FileEncoding{TextEncoding::Ansel, false}));
    EXPECT_EQ(store->undefinedBytes(), records);
    // The input has no trailer, and fileText() ends with one, so it is added to the expected text.
    EXPECT_EQ(store->fileText(), decodeAnsel(bytes) + "0 TRLR\n");
}

// The hand-made file: names in several languages, a note whose mark is split from its letter, ß
// and the copyright sign.
class AnselFixture : public ::testing::Test {
protected:
    const std::string path = (dataDir() / "ansel-names.ged").string();
};

TEST_F(AnselFixture, ReadsTheRightNamesAndSearchesFindThem) {
    auto store = openAsDocument(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->encoding(), (FileEncoding{TextEncoding::Ansel, false}));
    EXPECT_EQ(store->encodingName(), "ANSEL");
    EXPECT_EQ(store->undefinedBytes(), 0u);
    const std::pair<const char*, const char*> names[] = {
        {"@I1@", "Jürgen Müller"},      {"@I2@", "Hélène Lefèvre"}, {"@I3@", "Łukasz Wałęsa"},
        {"@I4@", "Antonín Dvořák"},     {"@I5@", "Søren Ørsted"},   {"@I6@", "Åsa Ångström"},
        {"@I7@", "Þórður Guðmundsson"}, {"@I8@", "José Muñoz"},     {"@I9@", "Thị Minh Nguyễn"},
        {"@I10@", "Ayşe Yıldız"},
    };
    for (const auto& [label, name] : names) {
        ASSERT_TRUE(store->indiWithLabel(label)) << label;
        EXPECT_EQ(store->indiWithLabel(label)->fullName(), name) << label;
    }
    // The prefix is lower case with a composed "ü", so the match depends on the marks having been
    // composed on reading and on case being ignored beyond ASCII.
    const auto found = store->indisWithPrefix("mü");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->fullName(), "Jürgen Müller");
    EXPECT_EQ(store->indisWithNameContaining("nguyễn").size(), 1u);
    // The letter for this mark is on the next line, so the note ends in a lone U+0308.
    EXPECT_EQ(store->indiWithLabel("@I10@")->subfieldsWithType("NOTE")[0]->fieldValue(),
              "Zo\u0308");
}

TEST_F(AnselFixture, SavesByteIdenticalAndWritesReadableReports) {
    ScopedClock fixed;
    TempDir dir;
    auto store = openAsDocument(path);
    ASSERT_TRUE(store);
    store->setPath(dir.file("saved.ged"));
    ASSERT_TRUE(store->saveToFile());
    // Nothing was edited, so the saved file must repeat the source byte for byte, including the
    // split mark and the line ends.
    EXPECT_EQ(slurp(dir.file("saved.ged")), slurp(path));
    EXPECT_EQ(store->encoding(), (FileEncoding{TextEncoding::Ansel, false}));

    const IndiPtr root = store->indiWithLabel("@I1@");
    // The report starts with a UTF-8 byte-order mark and is UTF-8 text although the document is
    // ANSEL: the kind of file, Report or Extract, decides the encoding.
    ASSERT_TRUE(writeLineageFile(*store, dir.file("r.txt"),
                                 reportFileText(*store, root, Lineage::Descendants),
                                 LineageFile::Report));
    const std::string report = slurp(dir.file("r.txt"));
    EXPECT_TRUE(
        report.starts_with("\xEF\xBB\xBF"
                           "Kinloom: "))
        << report;
    EXPECT_NE(report.find("Descendants of Jürgen Müller\n"), std::string::npos) << report;
    EXPECT_NE(report.find("+ Hélène Lefèvre\n"), std::string::npos) << report;
    EXPECT_NE(report.find("(1) Łukasz Wałęsa\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Born: 1880, Gdańsk\n"), std::string::npos) << report;

    // Extracts stay ANSEL, like the document.
    ASSERT_TRUE(writeLineageFile(*store, dir.file("x.ged"),
                                 extractFileText(*store, root, Lineage::Descendants),
                                 LineageFile::Extract));
    const std::string extract = slurp(dir.file("x.ged"));
    EXPECT_NE(extract.find("1 CHAR ANSEL\n"), std::string::npos);
    // 0xA1 is "Ł", 0xB1 is "ł" and 0xF1 is the ogonek standing before its "e".
    EXPECT_NE(extract.find("1 NAME \xA1ukasz /Wa\xB1\xF1"
                           "esa/\n"),
              std::string::npos);
}

TEST_F(AnselFixture, CharacterWithoutAnselFormSavesAsUtf16SayingUnicode) {
    ScopedClock fixed;
    TempDir dir;
    auto store = openAsDocument(path);
    ASSERT_TRUE(store);
    store->indiWithLabel("@I1@")->subfieldWithType("NAME")->setFieldValue(
        std::string("Jürgen ✓ /Müller/"));
    store->setPath(dir.file("saved.ged"));
    ASSERT_TRUE(store->saveToFile());
    // Saving changes the encoding of the open document too, not just that of the file.
    EXPECT_EQ(store->encoding(), (FileEncoding{TextEncoding::Utf16LE, true}));
    auto back = openAsDocument(dir.file("saved.ged"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->encoding(), (FileEncoding{TextEncoding::Utf16LE, true}));
    EXPECT_EQ(back->recordWithLabel("HEAD")->valueOfSubfieldWithType("CHAR"), "UNICODE");
    // The header's CHAR is updated in the open document as well, so it agrees with the file just
    // written.
    EXPECT_EQ(store->recordWithLabel("HEAD")->valueOfSubfieldWithType("CHAR"), "UNICODE");
    EXPECT_EQ(back->indiWithLabel("@I1@")->fullName(), "Jürgen ✓ Müller");
    // A name that was not edited must survive the move from ANSEL to UTF-16 along with the changed
    // one.
    EXPECT_EQ(back->indiWithLabel("@I3@")->fullName(), "Łukasz Wałęsa");
}

}  // namespace
