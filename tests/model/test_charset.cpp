// Declared encodings when reading, and a header CHAR line that tells the truth when writing.
#include <gtest/gtest.h>

#include "GCFile.h"
#include "HeaderCharset.h"
#include "INDI.h"
#include "TestSupport.h"
#include "TextCodec.h"

using namespace testsupport;

namespace {

// These three bytes are the UTF-8 form of the byte order mark U+FEFF. Cases that start with it
// expect the mark to decide the encoding, and to come back when the file is written.
const std::string kBom = "\xEF\xBB\xBF";

// Nothing is checked on the way down, so an input must hold an individual whose first line below
// the record is the one to compare. Each input here puts NAME there.
std::string firstName(const GCFile& store) {
    return store.indiAtIndex(0)->subfieldAtIndex(0)->fieldValue();
}

// In a file known to be UTF-8, a byte outside any valid sequence is read as the Windows-1252
// character of that value, while the valid sequences around it still read as UTF-8. Writing then
// gives proper UTF-8, so the repair becomes permanent on the first save.
TEST(DeclaredEncoding, Utf8MarkOrDeclarationRepairsStrayBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        FileEncoding encoding;
        const char* value;
        std::string saved;  // the whole file written back, trailer included
    };
    // One line mixes both kinds. C3 A9 is a valid pair and reads as é. E9 opens a three-byte
    // sequence and 80 could continue it, but the slash breaks it off, so the two bytes are read
    // one by one as é and €.
    const std::string body = "0 @I1@ INDI\n1 NAME Ren\xC3\xA9 \xE9\x80/x/\n";
    // The last case holds the same body as the first, but with no mark and no CHAR line the whole
    // text is Windows-1252. C3 A9 then gives the two characters Ã and ©, and writing in that
    // encoding returns the original bytes. In the truncated case E2 82 has no third byte, so it
    // becomes â and the low quote ‚ (U+201A).
    const Case cases[] = {
        {"mark",
         kBom + "0 HEAD\n" + body,
         {TextEncoding::Utf8, true},
         "René é€/x/",
         kBom + "0 HEAD\n0 @I1@ INDI\n1 NAME René é€/x/\n0 TRLR\n"},
        {"declared UTF-8",
         "0 HEAD\n1 CHAR UTF-8\n" + body,
         {TextEncoding::Utf8, false},
         "René é€/x/",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME René é€/x/\n0 TRLR\n"},
        {"declared utf8",
         "0 HEAD\n1 CHAR utf8\n" + body,
         {TextEncoding::Utf8, false},
         "René é€/x/",
         "0 HEAD\n1 CHAR utf8\n0 @I1@ INDI\n1 NAME René é€/x/\n0 TRLR\n"},
        {"a truncated sequence",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME a\xC3 b\xE2\x82\n",
         {TextEncoding::Utf8, false},
         "aÃ bâ‚",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME aÃ bâ‚\n0 TRLR\n"},
        // The header rule splits a line as the reader does: a no-break space separates tokens.
        {"declared after a no-break space",
         "0 HEAD\n1\xC2\xA0"
         "CHAR UTF-8\n" +
             body,
         {TextEncoding::Utf8, false},
         "René é€/x/",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME René é€/x/\n0 TRLR\n"},
        {"nothing declared",
         "0 HEAD\n" + body,
         {TextEncoding::Windows1252, false},
         "RenÃ© é€/x/",
         "0 HEAD\n" + body + "0 TRLR\n"},
    };
    for (const Case& c : cases) {
        auto store = GCFile::emptyStore();
        store->loadBytes(c.bytes);
        EXPECT_EQ(store->encoding(), c.encoding) << c.name;
        EXPECT_EQ(firstName(*store), c.value) << c.name;
        // The text goes back out in the encoding found on reading. The inputs have no TRLR line,
        // yet the expected files end with one, and the no-break space after the level comes back
        // as a plain space.
        EXPECT_EQ(encodeGedcom(store->fileText(), store->encoding()), c.saved) << c.name;
    }
}

// Every byte of a UTF-8 file (declared or marked) that is not part of a valid sequence is counted
// once, so that the user can be told the text was repaired; other encodings count none.
TEST(DeclaredEncoding, StrayUtf8BytesAreCounted) {
    // The two counters are kept apart: the ANSEL case with FC adds to undefined and leaves stray
    // at 0. In the truncated case E2 82 gives two and the C3 at the end of the next line one, so
    // 3. A mark outranks the declared ANSEL, which is why E8 there counts as a stray UTF-8 byte.
    const struct {
        const char* name;
        std::string bytes;
        size_t stray;
        size_t undefined;
    } cases[] = {
        {"C3 28", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME a\xC3(b\n", 1, 0},
        {"lone FF", "0 HEAD\n1 CHAR UTF8\n0 @I1@ INDI\n1 NAME \xFF/x/\n", 1, 0},
        {"truncated at line ends",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME a\xE2\x82\n1 NOTE b\xC3\n", 3, 0},
        {"mark over a declared ANSEL",
         kBom + "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME /M\xE8uller/\n", 1, 0},
        {"valid UTF-8", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ren\xC3\xA9\n", 0, 0},
        {"marked valid UTF-8", kBom + "0 HEAD\n0 @I1@ INDI\n1 NAME Ren\xC3\xA9\n", 0, 0},
        {"Windows-1252", "0 HEAD\n0 @I1@ INDI\n1 NAME Ren\xE9\n", 0, 0},
        {"ANSEL", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME A\xFC\n", 0, 1},
    };
    for (const auto& c : cases) {
        auto store = GCFile::emptyStore();
        store->loadBytes(c.bytes);
        EXPECT_EQ(store->strayUtf8Bytes(), c.stray) << c.name;
        EXPECT_EQ(store->undefinedBytes(), c.undefined) << c.name;
    }
}

TEST(DeclaredEncoding, OddUtf16KeepsEverythingAndShowsTheLostHalf) {
    // There is no line end after the name, so the extra byte added below falls directly behind it
    // and the replacement character shows up in the value.
    const std::string text = "0 @I1@ INDI\n1 NAME Jörg";
    for (FileEncoding e :
         {FileEncoding{TextEncoding::Utf16LE, true}, FileEncoding{TextEncoding::Utf16BE, true}}) {
        auto store = GCFile::emptyStore();
        // Encoded UTF-16 has an even number of bytes; the added "x" is half a code unit. It must
        // neither change the detected encoding nor cost the last whole character.
        store->loadBytes(encodeText(text, e) + "x");
        EXPECT_EQ(store->encoding(), e);
        EXPECT_EQ(firstName(*store), "Jörg\uFFFD");
    }
}

// A GEDCOM file starts with the digit 0, byte 30 in hex. Big-endian UTF-16 therefore opens with 00
// 30 and little-endian with 30 00, which tells the two apart, and both from 8-bit text, without a
// mark.
TEST(DeclaredEncoding, Utf16WithoutMarkIsToldByTheLeadingZero) {
    // The 5.5.1 samples in both byte orders, and small texts around the rule's edges.
    for (const auto& [file, encoding] : {std::pair{"char_utf16be-1.ged", TextEncoding::Utf16BE},
                                         std::pair{"char_utf16le-1.ged", TextEncoding::Utf16LE}}) {
        const std::string bytes = slurp(dataDir() / "gedcom551" / file);
        auto store = GCFile::emptyStore();
        store->loadBytes(bytes);
        EXPECT_EQ(store->encoding(), (FileEncoding{encoding, false})) << file;
        ASSERT_GT(store->numRecords(), 1) << file;
        EXPECT_EQ(store->recordAtIndex(0)->fieldType(), "HEAD") << file;
        // U+12345 lies above U+FFFF and takes a surrogate pair in UTF-16, so finding it shows that
        // pairs are joined in both byte orders.
        EXPECT_NE(store->fileText().find("\u00B6 \u263A \U00012345"), std::string::npos) << file;
        EXPECT_EQ(store->undefinedBytes() + store->strayUtf8Bytes(), 0u) << file;
    }
    struct Case {
        const char* name;
        std::string bytes;
        FileEncoding encoding;
        const char* firstTag;
    };
    // The lengths are given because the strings hold zero bytes, and a plain C string would end at
    // the first. Six characters make 12 bytes, and the odd end has 13. The leading "\0" stands as
    // a literal of its own, since "\00" would be read as a single octal escape and swallow the
    // digit.
    const Case cases[] = {
        {"big-endian",
         std::string("\0"
                     "0\0 \0H\0E\0A\0D",
                     12),
         {TextEncoding::Utf16BE, false},
         "HEAD"},
        {"little-endian",
         std::string("0\0 \0H\0E\0A\0D\0", 12),
         {TextEncoding::Utf16LE, false},
         "HEAD"},
        // A mark still decides, and plain "0 " is 8-bit text.
        {"marked",
         "\xFF\xFE" + std::string("0\0 \0H\0E\0A\0D\0", 12),
         {TextEncoding::Utf16LE, true},
         "HEAD"},
        {"ASCII", "0 HEAD", {TextEncoding::Utf8, false}, "HEAD"},
        // A lone "0" byte pair at the very start is enough; an odd end reads as U+FFFD.
        {"odd end",
         std::string("\0"
                     "0\0 \0H\0E\0A\0D\0",
                     13),
         {TextEncoding::Utf16BE, false},
         "HEAD"},
    };
    for (const Case& c : cases) {
        FileEncoding detected;
        const std::string text = decodeText(std::string_view(c.bytes), &detected);
        EXPECT_EQ(detected, c.encoding) << c.name;
        // Only the start is compared, because the odd end leaves a U+FFFD after the tag.
        EXPECT_TRUE(text.starts_with(std::string("0 ") + c.firstTag)) << c.name << ": " << text;
    }
}

TEST(DeclaredEncoding, Utf16WithoutMarkIsWrittenBackWithoutOne) {
    const std::string bytes = slurp(dataDir() / "gedcom551" / "char_utf16le-1.ged");
    auto store = GCFile::emptyStore();
    store->loadBytes(bytes);
    const std::string written = encodeGedcom(store->fileText(), store->encoding());
    // A written mark would put FF FE in front of these six bytes. Without it, the second load has
    // to recognise the encoding by the zero after the first digit again.
    EXPECT_TRUE(written.starts_with(std::string("0\0 \0H\0", 6)));
    auto again = GCFile::emptyStore();
    again->loadBytes(written);
    EXPECT_EQ(again->encoding(), store->encoding());
    EXPECT_EQ(again->fileText(), store->fileText());
}

// Writing may change two things: the value of the CHAR line, when it would misname the bytes, and
// the encoding itself, when the wanted one cannot hold the text. Both are reported back through
// the output arguments.
TEST(CharLine, TellsTheTruthAboutWhatIsWritten) {
    struct Case {
        const char* name;
        std::string text;
        FileEncoding wanted;
        std::string expectedText;  // what is written, before encoding
        // Empty means that the line was kept as it stood.
        const char* newValue;
    };
    const FileEncoding utf8{TextEncoding::Utf8, false}, cp1252{TextEncoding::Windows1252, false},
        utf16{TextEncoding::Utf16LE, true}, ansel{TextEncoding::Ansel, false};
    const std::string person = "0 @I1@ INDI\n1 NAME Ren\xC3\xA9\n";
    // The check mark U+2713 exists in neither Windows-1252 nor ANSEL, which forces the fallback.
    // The é in person exists in both, so that text can stay in the encoding asked for.
    const std::string check = "0 @I1@ INDI\n1 NAME \xE2\x9C\x93\n";
    // Only the value is replaced: the lower-case tag and the trailing space of "1 char ansel "
    // survive. A CHAR line without a value gets one. UTF-8 named over an ASCII-only text written
    // as Windows-1252 is left alone, because those bytes are the same in both encodings.
    const Case cases[] = {
        {"ascii holding é", "0 HEAD\n1 CHAR ASCII\n" + person, utf8,
         "0 HEAD\n1 CHAR UTF-8\n" + person, "UTF-8"},
        {"marked ascii holding é", "0 HEAD\n1 CHAR ASCII\n" + person,
         FileEncoding{TextEncoding::Utf8, true}, "0 HEAD\n1 CHAR UTF-8\n" + person, "UTF-8"},
        {"ansel holding utf-8", "0 HEAD\n1 char ansel \n" + person, utf8,
         "0 HEAD\n1 char UTF-8 \n" + person, "UTF-8"},
        {"cp1252 falls back", "0 HEAD\n1 CHAR ANSI\n" + check, cp1252,
         "0 HEAD\n1 CHAR UNICODE\n" + check, "UNICODE"},
        {"ansel falls back", "0 HEAD\n1 CHAR ANSEL\n" + check, ansel,
         "0 HEAD\n1 CHAR UNICODE\n" + check, "UNICODE"},
        {"no value", "0 HEAD\n1 CHAR\n" + check, cp1252, "0 HEAD\n1 CHAR UNICODE\n" + check,
         "UNICODE"},
        {"utf-16 file", "0 HEAD\n1 CHAR UTF-8\n" + person, utf16,
         "0 HEAD\n1 CHAR UNICODE\n" + person, "UNICODE"},
        {"utf-8 named over cp1252", "0 HEAD\n1 CHAR UTF-8\n" + person, cp1252,
         "0 HEAD\n1 CHAR ANSI\n" + person, "ANSI"},
        {"utf8 named over ansel", "0 HEAD\n1 CHAR utf8\n" + person, ansel,
         "0 HEAD\n1 CHAR ANSEL\n" + person, "ANSEL"},
        // Correctly declared: kept as it is.
        {"ascii", "0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n", utf8,
         "0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n", ""},
        {"utf-8", "0 HEAD\n1 CHAR UTF-8\n" + person, utf8, "0 HEAD\n1 CHAR UTF-8\n" + person, ""},
        {"ansi", "0 HEAD\n1 CHAR ANSI\n" + person, cp1252, "0 HEAD\n1 CHAR ANSI\n" + person, ""},
        {"ansel", "0 HEAD\n1 CHAR ANSEL\n" + person, ansel, "0 HEAD\n1 CHAR ANSEL\n" + person, ""},
        {"utf-8 named over ascii cp1252", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n", cp1252,
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n", ""},
        {"unicode", "0 HEAD\n1 CHAR unicode\n" + check, utf16, "0 HEAD\n1 CHAR unicode\n" + check,
         ""},
        // Only the header's own level-1 line counts.
        {"no header", person + "1 CHAR ASCII\n", utf8, person + "1 CHAR ASCII\n", ""},
        {"deeper line", "0 HEAD\n1 SOUR x\n2 CHAR ASCII\n" + person, utf8,
         "0 HEAD\n1 SOUR x\n2 CHAR ASCII\n" + person, ""},
    };
    for (const Case& c : cases) {
        FileEncoding used;
        // Starting from "unset" shows that the value is cleared when nothing changes, not merely
        // left untouched.
        std::string value = "unset";
        const std::string bytes = encodeGedcom(c.text, c.wanted, &used, &value);
        // The expected bytes are built with the encoding reported back, so a report that does not
        // fit the bytes written fails here even where the wanted encoding was given up.
        EXPECT_EQ(bytes, encodeText(c.expectedText, used)) << c.name;
        EXPECT_EQ(value, c.newValue) << c.name;
        // Handing the text over writes the same bytes.
        FileEncoding movedUsed;
        std::string movedValue = "unset";
        EXPECT_EQ(encodeGedcom(std::string(c.text), c.wanted, &movedUsed, &movedValue), bytes)
            << c.name;
        EXPECT_EQ(movedValue, value) << c.name;
        EXPECT_EQ(movedUsed.encoding, used.encoding) << c.name;
        EXPECT_EQ(movedUsed.byteOrderMark, used.byteOrderMark) << c.name;
    }
}

TEST(CharLine, NewFileGettingAnAccentIsSavedAsUtf8SayingSo) {
    // With the clock held for the whole test, a date or time written by a save cannot make the two
    // saved files differ.
    ScopedClock fixed;
    TempDir dir;
    GCFile store;
    store.indiAtIndex(0)->subfieldAtIndex(0)->setFieldValue(std::string("Ren\xC3\xA9 /x/"));
    store.setPath(dir.file("new.ged"));
    ASSERT_TRUE(store.saveToFile());
    const std::string saved = slurp(dir.file("new.ged"));
    // The line ends on both sides make this match a whole level-1 line and not part of another.
    EXPECT_NE(saved.find("\n1 CHAR UTF-8\n"), std::string::npos) << saved;
    // The record in memory must follow the file. Otherwise the open store would go on showing an
    // encoding that its own file no longer names.
    EXPECT_EQ(store.recordWithLabel("HEAD")->valueOfSubfieldWithType("CHAR"), "UTF-8");
    // Correcting the CHAR line during the save must not leave the store marked as changed.
    EXPECT_FALSE(store.needSave());
    // Saved again, the file does not change.
    ASSERT_TRUE(store.saveToFile());
    EXPECT_EQ(slurp(dir.file("new.ged")), saved);
}

}  // namespace
