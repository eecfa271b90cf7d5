/*
 * Checks the way of a family file from bytes to records and back: line parsing, encoding
 * detection, saving, and the file writing beneath it. Reader tests load text into a store and
 * compare a flat dump of its fields or the text the store would write. Encoding tests go through
 * decodeText and encodeText, and saving tests write real files in a temporary folder and read them
 * back. Tests that depend on the date fix the clock before any store is made or saved. The file
 * tests also use links, permissions, locks and a killed child process to show what a write leaves
 * behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "FileIO.h"
#include "GCFile.h"
#include "INDI.h"
#include "TestSupport.h"

using namespace testsupport;

namespace {

// One line per field: level|tag|value ("<absent>" for no value).
std::string dump(const GCFile& s) {
    std::string out;
    for (int i = 0; i < s.numRecords(); ++i) {
        // An explicit stack takes the place of recursion, so nesting depth costs heap memory and
        // not call stack.
        std::vector<std::pair<const GCField*, int>> stack{{s.recordAtIndex(i).get(), 0}};
        while (!stack.empty()) {
            auto [f, depth] = stack.back();
            stack.pop_back();
            out += std::to_string(f->level()) + "|" + f->fieldType() + "|" +
                   (f->hasValue() ? f->fieldValue() : "<absent>") + "\n";
            // Subfields are pushed last to first, so the first one is popped next and the dump
            // keeps their order.
            for (auto it = f->subfields().rbegin(); it != f->subfields().rend(); ++it)
                stack.push_back({it->get(), depth + 1});
        }
    }
    return out;
}

TEST(Reader, LineRules) {
    // A line more than one level below the line before it is dropped together with the lines under
    // it: after "0 @I1@ INDI", "2 DATE x" and "3 Y z" vanish but "1 NAME n" stays. Lines before
    // the first record vanish too. A first token that is no number counts as level 0, so "John
    // Smith" opens a record tagged Smith and takes the NOTE after it. Trailing blanks stay in a
    // value such as "M ", but a value of blanks alone is absent. A level too large for an integer
    // drops its line.
    const std::pair<const char*, const char*> cases[] = {
        {"0 @I1@ INDI\n1 NAME John  /Smith/\n1 SEX M \n",
         "0|INDI|@I1@\n1|NAME|John  /Smith/\n1|SEX|M \n"},
        {"0 @I1@ INDI \n", "0|INDI |@I1@\n"},
        {"0 HEAD\r\n1 CHAR ASCII\r\n\r\n   \t2 VERS 1\r0 TRLR",
         "0|HEAD|HEAD\n1|CHAR|ASCII\n2|VERS|1\n0|TRLR|TRLR\n"},
        {"0 @I1@ INDI\n1 BIRT\n1 DEAT   \n", "0|INDI|@I1@\n1|BIRT|<absent>\n1|DEAT|<absent>\n"},
        {"0 @I1@ INDI\n2 DATE x\n3 Y z\n1 NAME n\n", "0|INDI|@I1@\n1|NAME|n\n"},
        {"1 NAME early\n2 X y\n0 @I1@ INDI\n", "0|INDI|@I1@\n"},
        {"0 HEAD\nJohn Smith\n1 NOTE x\n", "0|HEAD|HEAD\n0|Smith|Smith\n1|NOTE|x\n"},
        {"0 HEAD\n1\n1 SOLO\n", "0|HEAD|HEAD\n1|SOLO|<absent>\n"},
        {"0 @N1@ NOTE some text  here \n", "0|NOTE some text  here |@N1@\n"},
        {"0 @I1@ INDI\n-5 NAME a\n+1 SEX F\n99999999999999999999999 X y\n",
         "0|INDI|@I1@\n1|NAME|a\n1|SEX|F\n"},
        {"0 @I1@ INDI\n1 NAME a\n2 GIVN b\n3 X c\n2 SURN d\n1 SEX M\n",
         "0|INDI|@I1@\n1|NAME|a\n2|GIVN|b\n3|X|c\n2|SURN|d\n1|SEX|M\n"},
        // Unicode space separators split tokens; a TAB after the first token is an ordinary
        // character.
        {"0\xC2\xA0@I1@\xE2\x80\x83INDI\n1 NAME\xE3\x80\x80"
         "a\xC2\xA0/b/\n1\tX y\n",
         "0|INDI|@I1@\n1|NAME|a\xC2\xA0/b/\n1|y|<absent>\n"},
        {"0 @X@ NOTE a@@b\n", "0|NOTE a@@b|@X@\n"},
    };
    for (const auto& [text, expected] : cases) {
        auto s = storeFromText(text);
        EXPECT_EQ(dump(*s), expected) << text;
        // Loading alone must not mark anything as changed, whatever lines were dropped.
        EXPECT_FALSE(s->needSave());
    }
    // NUL inside a line is kept; reading goes on past it.
    const char raw[] = "0 @I1@ INDI\n1 NAME a\0b\n1 SEX M\n";
    // The length is given because a string built from the bare pointer would end at the NUL. One
    // is subtracted for the terminator the compiler adds.
    std::string withNul(raw, sizeof raw - 1);
    auto s = storeFromText(withNul);
    EXPECT_EQ(s->indiAtIndex(0)->subfieldAtIndex(0)->fieldValue(), std::string("a\0b", 3));
    EXPECT_EQ(s->indiAtIndex(0)->numSubfields(), 2);
}

TEST(Reader, TwoTrailersKeepEveryRecordAndWriteOne) {
    // Each TRLR line is a record in memory, five here, but the written text ends in a single bare
    // one. One is added when the text had none, even for an empty store.
    auto s = storeFromText("0 HEAD\n0 TRLR\n0 @I1@ INDI\n0 TRLR\n0 @N1@ NOTE\n");
    EXPECT_EQ(s->numRecords(), 5);
    EXPECT_EQ(s->fileText(), "0 HEAD\n0 @I1@ INDI\n0 @N1@ NOTE\n0 TRLR\n");
    EXPECT_EQ(storeFromText("0 @I1@ INDI\n")->fileText(), "0 @I1@ INDI\n0 TRLR\n");
    EXPECT_EQ(GCFile::emptyStore()->fileText(), "0 TRLR\n");
    // A record tagged TRLR with a label or lines under it is not lost on saving: dropping the
    // labelled one would also hand its label to another record when the file is read again.
    const std::string text = "0 @U1@ TRLR\n1 NAME Sub\n0 @U2@ TRLR\n0 @N1@ NOTE\n0 TRLR\n";
    EXPECT_EQ(storeFromText(text)->fileText(), text);
    // A trailer with lines under it is written with its value, as "0 TRLR TRLR", and the bare
    // trailer still closes the text.
    EXPECT_EQ(storeFromText("0 TRLR\n1 X\n0 TRLR\n")->fileText(), "0 TRLR TRLR\n1 X\n0 TRLR\n");
}

TEST(Reader, DeepAndHugeInputsStayLinear) {
    std::string deep = "0 @I1@ INDI\n";
    // At a million nested levels, one call frame per level would overflow an ordinary stack, so
    // reading and writing have to work without recursion.
    const int depth = 1000000;
    // The longest line, "1000000 X" with its line end, has 10 bytes, so 12 for each level avoids
    // any regrowth.
    deep.reserve(static_cast<size_t>(depth) * 12);
    for (int i = 1; i <= depth; ++i) deep += std::to_string(i) + " X\n";
    auto s = storeFromText(deep);
    const GCField* f = s->indiAtIndex(0).get();
    int n = 0;
    while (f->numSubfields() == 1) f = f->subfieldAtIndex(0).get(), ++n;
    EXPECT_EQ(n, depth);
    // The 7 extra bytes are the "0 TRLR" line and its line end, which the input lacks.
    EXPECT_EQ(s->fileText().size(), deep.size() + 7);
    EXPECT_TRUE(s->indiAtIndex(0)->isIdentical(*s->indiAtIndex(0)));

    std::string longLine = "0 @I1@ INDI\n1 NOTE " + std::string(10 * 1024 * 1024, 'x') + "\n";
    EXPECT_EQ(storeFromText(longLine)->indiAtIndex(0)->subfieldAtIndex(0)->fieldValue().size(),
              10u * 1024 * 1024);
}

// A large text is read on two threads; what it gives must be what one pass gives: every record
// in file order, lines that only look like records kept where they are, and a second header that
// turns the reading to GEDCOM 7 still heard in the half read on the other thread.
TEST(Reader, LargeTextsReadOnTwoThreadsAsInOneGo) {
    // Gives a header in two forms, the text to load and the lines dump prints for it, so both can
    // be appended in step.
    auto header = [](const char* version) {
        return std::pair{"0 HEAD\n1 GEDC\n2 VERS " + std::string(version) + "\n",
                         "0|HEAD|HEAD\n1|GEDC|<absent>\n2|VERS|" + std::string(version) + "\n"};
    };
    struct Case {
        const char* name;
        const char* firstVersion;
        const char* laterVersion;  // a second header after a tenth of the records, or none
    };
    const Case cases[] = {
        {"5.5.1", "5.5.1", nullptr},
        {"7.0", "7.0", nullptr},
        {"turned to 7.0 in the first half", "5.5.1", "7.0"},
    };
    for (const Case& c : cases) {
        const int records = 100000;  // about 6 MB
        // The dump lists individuals before other records.
        auto [text, headers] = header(c.firstVersion);
        std::string expected;
        bool seven = std::string(c.firstVersion) == "7.0";
        for (int i = 0; i < records; ++i) {
            // With a later header the switch falls at record 10000 of 100000, well inside the
            // first half. Records from there on must follow the rules of version 7 even if another
            // thread reads them.
            if (c.laterVersion && i == records / 10) {
                auto [t, e] = header(c.laterVersion);
                text += t, headers += e;
                seven = true;
            }
            const std::string n = std::to_string(i);
            // "0" and "0 " lines read as nothing: the lines after them stay in the record.
            text += "0 @I" + n + "@ INDI\r\n1 NAME N" + n + " /S/\n0\n2 GIVN g\n0 \r\n1 NOTE  x\n";
            // The NOTE line has two blanks before its x. Under 5.5.1 both are skipped and the
            // value is "x"; under 7.0 only one separates, and the value is " x".
            expected += "0|INDI|@I" + n + "@\n1|NAME|N" + n + " /S/\n2|GIVN|g\n1|NOTE|" +
                        (seven ? " x" : "x") + "\n";
        }
        expected += headers;
        // A record takes up to 60 bytes, close to 6 million in all. The check on 5,242,880 bytes
        // keeps the test from shrinking unnoticed to a text too small for its purpose.
        ASSERT_GT(text.size(), size_t(5) << 20);
        auto s = storeFromText(text);
        EXPECT_EQ(s->numRecords(), records + (c.laterVersion ? 2 : 1)) << c.name;
        // A plain truth check is used because EXPECT_EQ would print both texts, megabytes long, on
        // a mismatch.
        EXPECT_TRUE(dump(*s) == expected) << c.name;
        EXPECT_FALSE(s->needSave()) << c.name;
        // The last individual lies in the second half, so this shows that labels found there reach
        // the lookup and that the indexes run on across the join.
        EXPECT_EQ(s->indiWithLabel("@I99999@"), s->indiAtIndex(records - 1)) << c.name;
    }
}

TEST(Reader, MissingOrUnreadableFileIsReportedAndGivesNoRecords) {
    TempDir dir;
    GCFile missing(dir.file("nope.ged"));
    EXPECT_FALSE(missing.readOk());
    EXPECT_EQ(missing.numRecords(), 0);
    // A folder exists but has no contents to read as a file, so existence alone must not count as
    // a successful read.
    GCFile folder(dir.path().string());
    EXPECT_FALSE(folder.readOk());
    spit(dir.file("ok.ged"), "0 HEAD\n");
    GCFile ok(dir.file("ok.ged"));
    EXPECT_TRUE(ok.readOk());
    EXPECT_EQ(ok.numRecords(), 1);
}

TEST(Encodings, DetectedAndWrittenBack) {
    // The text has no trailer, so what is written back must be longer by exactly that line.
    const std::string text =
        "0 HEAD\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen /M\xC3\xBCller/\n";  // Jürgen Müller
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        bool bom;
    };
    const Case cases[] = {
        {"utf8", text, TextEncoding::Utf8, false},
        {"utf8 bom", "\xEF\xBB\xBF" + text, TextEncoding::Utf8, true},
        {"utf16le", encodeText(text, {TextEncoding::Utf16LE, true}), TextEncoding::Utf16LE, true},
        {"utf16be", encodeText(text, {TextEncoding::Utf16BE, true}), TextEncoding::Utf16BE, true},
        {"cp1252", "0 HEAD\n0 @I1@ INDI\n1 NAME J\xFCrgen /M\xFCller/\n", TextEncoding::Windows1252,
         false},
    };
    // The cp1252 bytes contain a lone 0xFC, which is not valid UTF-8, and no byte order mark, so
    // they are taken as Windows-1252. All five forms must decode to the same UTF-8 name.
    for (const Case& c : cases) {
        auto s = GCFile::emptyStore();
        s->loadBytes(c.bytes);
        EXPECT_EQ(s->encoding().encoding, c.encoding) << c.name;
        EXPECT_EQ(s->encoding().byteOrderMark, c.bom) << c.name;
        EXPECT_EQ(s->indiAtIndex(0)->subfieldAtIndex(0)->fieldValue(),
                  "J\xC3\xBCrgen /M\xC3\xBCller/")
            << c.name;
        // encodeText puts a byte order mark before the trailer as well. The substr cuts it off, 3
        // bytes in UTF-8 and 2 in UTF-16, because the mark may stand only at the start of the
        // file.
        EXPECT_EQ(encodeText(s->fileText(), s->encoding()),
                  c.bytes + encodeText("0 TRLR\n", s->encoding())
                                .substr(c.bom ? (c.encoding == TextEncoding::Utf8 ? 3 : 2) : 0))
            << c.name;
    }
}

TEST(Encodings, Windows1252IsLosslessAndFallsBackToUtf16) {
    std::string all;
    // The counter is an int because an 8-bit one could never exceed 0xFF and the loop would not
    // end.
    for (int b = 0x80; b <= 0xFF; ++b) all += static_cast<char>(b);
    FileEncoding enc;
    std::string decoded = decodeText(all, &enc);
    EXPECT_EQ(enc.encoding, TextEncoding::Windows1252);
    EXPECT_EQ(encodeText(decoded, enc), all);  // every byte comes back, the five undefined ones too

    // Windows-1252 has no check mark, so the whole text switches to UTF-16LE with a mark. The used
    // argument tells the caller: U+2713 comes out as 13 27 after FF FE.
    FileEncoding used;
    std::string out =
        encodeText("\xE2\x9C\x93", {TextEncoding::Windows1252, false}, &used);  // a check mark
    EXPECT_EQ(used.encoding, TextEncoding::Utf16LE);
    EXPECT_TRUE(used.byteOrderMark);
    EXPECT_EQ(out, std::string("\xFF\xFE\x13\x27", 4));
    // U+1F600 lies beyond 16 bits and needs two units. Less 0x10000 it is 0xF600, whose upper ten
    // bits give D83D and lower ten DE00.
    EXPECT_EQ(encodeText("\xF0\x9F\x98\x80", {TextEncoding::Utf16BE, true}),
              std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6));
    EXPECT_EQ(decodeText(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), nullptr), "\xF0\x9F\x98\x80");
    EXPECT_EQ(decodeText(std::string("\xFF\xFE\x00\xD8", 4), nullptr),
              "\xEF\xBF\xBD");  // lone surrogate
    // The rejected sequences are an overlong form of NUL, an encoded surrogate and a character cut
    // short. The accepted one is U+10FFFF, the highest code point.
    EXPECT_FALSE(isValidUtf8("\xC0\x80"));
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));
    EXPECT_FALSE(isValidUtf8("\xE2\x82"));
    EXPECT_TRUE(isValidUtf8("\xF4\x8F\xBF\xBF"));
}

TEST(Saving, NewFileTemplateIsExactlyThirteenLines) {
    // The clock is fixed before the store is made, because the submitter's label holds the seconds
    // and the CHAN date holds the day.
    ScopedClock fixed;
    const std::string s = std::to_string(secondsSince1970());
    TempDir dir;
    GCFile store;
    EXPECT_FALSE(store.path());
    EXPECT_EQ(store.numIndividuals(), 1);
    // The three other records are the header, the submitter and the trailer.
    EXPECT_EQ(store.numOtherRecords(), 3);
    store.setPath(dir.file("new.ged"));
    ASSERT_TRUE(store.saveToFile());
    EXPECT_EQ(slurp(dir.file("new.ged")),
              "0 HEAD\n1 SOUR Kinloom\n1 SUBM @SUBM_" + s +
                  "@\n1 GEDC \n2 VERS 5.5\n2 FORM LINEAGE-LINKED\n"
                  "1 CHAR ASCII\n0 @INDI_1@ INDI\n1 NAME given name /surname/\n0 @SUBM_" +
                  s + "@ SUBM\n1 CHAN \n2 DATE 7 MAR 2006\n0 TRLR\n");
}

TEST(Saving, SubmitterDateAndMarksAndFailures) {
    ScopedClock fixed;
    TempDir dir;
    const std::string original =
        "0 HEAD\n1 SUBM @U@\n0 @U@ SUBM\n1 CHAN\n2 DATE 1 JAN 1999\n0 TRLR\n";
    spit(dir.file("a.ged"), original);
    // The mode is narrowed after the file is written. A save that puts a new file in place must
    // carry 0640 over and not fall back to the default mode.
    chmod(dir.file("a.ged").c_str(), 0640);
    GCFile store(dir.file("a.ged"));
    // The DATE field is fetched before the first save, so its own mark can be looked at after the
    // failed one.
    auto date = store.recordWithLabel("@U@")->subfieldAtIndex(0)->subfieldAtIndex(0);
    ASSERT_TRUE(store.saveToFile());
    EXPECT_EQ(slurp(dir.file("a.ged")),
              "0 HEAD\n1 SUBM @U@\n0 @U@ SUBM\n1 CHAN\n2 DATE 7 MAR 2006\n0 TRLR\n");
    EXPECT_FALSE(store.needSave());
    struct stat st {};
    stat(dir.file("a.ged").c_str(), &st);
    // The mask removes the file type bits and leaves only the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Nothing is edited between the saves. Only the day moves on, and the second save must still
    // write the new date.
    fixed.clock().set(ScopedClock::localNoon(2007, 12, 1));
    ASSERT_TRUE(store.saveToFile());
    EXPECT_EQ(slurp(dir.file("a.ged")),
              "0 HEAD\n1 SUBM @U@\n0 @U@ SUBM\n1 CHAN\n2 DATE 1 DEC 2007\n0 TRLR\n");

    // A failed save returns false, leaves the old file and keeps the marks.
    store.recordWithLabel("HEAD")->setFieldValue(std::string("HEAD"));
    store.setPath(dir.file("missing-folder/a.ged"));
    EXPECT_FALSE(store.saveToFile());
    EXPECT_TRUE(store.needSave());
    EXPECT_TRUE(store.saveError());
    // The store's mark could come from the header edit alone, so the date line is checked by
    // itself: a failed save must leave its mark set too.
    EXPECT_TRUE(date->ownNeedSave());
}

TEST(Saving, WrittenFileReadsBack) {
    auto s = storeFromText(
        "0 @N1@ NOTE\n0 @I1@ INDI\n1 NAME  lead\n1 SEX \n1 OCCU a  b  \n0 FOO\n0 HEAD\n0 @F1@ "
        "FAM\n");
    // The text is read a second time because blanks are settled on reading: " lead" has lost its
    // extra blank, "1 SEX " has no value, and the trailing blanks of "a  b  " survive both passes.
    auto back = storeFromText(s->fileText());
    EXPECT_EQ(dump(*back),
              "0|INDI|@I1@\n1|NAME|lead\n1|SEX|<absent>\n1|OCCU|a  b  "
              "\n0|FAM|@F1@\n0|HEAD|HEAD\n0|NOTE|@N1@\n"
              "0|FOO|FOO\n0|TRLR|TRLR\n");
}

TEST(FileIO, AtomicWriteKeepsTargetOnFailureAndFollowsLinks) {
    TempDir dir;
    spit(dir.file("t.txt"), "old");
    std::string err;
    // A failure must also fill in the message, since the caller shows it as the reason.
    EXPECT_FALSE(writeFileAtomically(dir.file("nodir/t.txt"), "x", &err));
    EXPECT_FALSE(err.empty());
    ASSERT_TRUE(writeFileAtomically(dir.file("t.txt"), "new"));
    EXPECT_EQ(slurp(dir.file("t.txt")), "new");
    std::filesystem::create_symlink(dir.file("t.txt"), dir.file("link.txt"));
    // Writing through a link must replace the file it names. Renaming over the link itself would
    // leave the target with its old contents.
    ASSERT_TRUE(writeFileAtomically(dir.file("link.txt"), "via link"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(slurp(dir.file("t.txt")), "via link");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              2);  // no temporary left
    // Without following links the link itself is replaced and its target stays.
    ASSERT_TRUE(writeFileAtomically(dir.file("link.txt"), "page", nullptr,
                                    {.durable = false, .followLinks = false}));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(slurp(dir.file("link.txt")), "page");
    EXPECT_EQ(slurp(dir.file("t.txt")), "via link");
    EXPECT_TRUE(syncFolder(dir.path().string()));
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A folder is listed in no particular order, so the names are sorted before tests compare them
    // with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileIO, AWriteProtectedFileIsNeverReplaced) {
    TempDir dir;
    spit(dir.file("locked.ged"), "old");
    // The protection is set after the contents are written, as a plain write to a read-only file
    // would be refused.
    chmod(dir.file("locked.ged").c_str(), 0444);
    spit(dir.file("open.ged"), "old");
    std::filesystem::create_symlink(dir.file("locked.ged"), dir.file("link.ged"));
    std::filesystem::create_directory(dir.file("locked-folder"));
    chmod(dir.file("locked-folder").c_str(), 0555);

    // The answer follows links and covers folders. A file that does not exist is not protected, so
    // a first save under a new name can go ahead.
    EXPECT_TRUE(isWriteProtected(dir.file("locked.ged")));
    EXPECT_TRUE(isWriteProtected(dir.file("link.ged")));
    EXPECT_TRUE(isWriteProtected(dir.file("locked-folder")));
    EXPECT_FALSE(isWriteProtected(dir.file("open.ged")));
    EXPECT_FALSE(isWriteProtected(dir.file("missing.ged")));

    // Directly, through a link, and by a store's save: refused with the reason, nothing written.
    for (const char* name : {"locked.ged", "link.ged"}) {
        std::string error;
        EXPECT_FALSE(writeFileAtomically(dir.file(name), "new", &error)) << name;
        EXPECT_EQ(error, "it is write-protected") << name;
    }
    // The store is read from a writable file and then pointed at the protected one, so the refusal
    // concerns the save target and not the source.
    GCFile store(dir.file("open.ged"));
    store.setPath(dir.file("locked.ged"));
    EXPECT_FALSE(store.saveToFile());
    EXPECT_EQ(store.saveError().value_or(""), "it is write-protected");
    EXPECT_EQ(slurp(dir.file("locked.ged")), "old");
    // The exact list also shows that the refused writes left no temporary behind.
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"link.ged", "locked-folder", "locked.ged", "open.ged"}));

    // A link replaced by a page of its own leaves the protected file it named alone.
    ASSERT_TRUE(writeFileAtomically(dir.file("link.ged"), "page", nullptr, {.followLinks = false}));
    EXPECT_EQ(slurp(dir.file("link.ged")), "page");
    EXPECT_EQ(slurp(dir.file("locked.ged")), "old");
    chmod(dir.file("locked-folder").c_str(), 0755);
}

TEST(FileIO, AStoreTellsAChangeByAnotherProgramFromATouch) {
    // Sets the access and modification times to a chosen moment, which lets a case fake a touch or
    // hide a rewrite.
    auto setModified = [](const std::string& path, timespec when) {
        const timespec times[2] = {when, when};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> act;
        bool changed;
    };
    // Only different contents count as a change. A new time, the same bytes written again, or a
    // copy with another inode must not, and neither must a deleted file.
    const Case cases[] = {
        {"untouched", [](const std::string&) {}, false},
        {"touched",
         [&](const std::string& p) { setModified(p, {.tv_sec = 2000000000, .tv_nsec = 0}); },
         false},
        {"written again with the same bytes", [](const std::string& p) { spit(p, slurp(p)); },
         false},
        {"replaced by a copy",
         [](const std::string& p) {
             spit(p + ".new", slurp(p));
             std::filesystem::rename(p + ".new", p);
         },
         false},
        {"grown", [](const std::string& p) { spit(p, slurp(p) + "0 @I9@ INDI\n"); }, true},
        {"same size, same modification time",
         [&](const std::string& p) {
             struct stat before {};
             ASSERT_EQ(stat(p.c_str(), &before), 0);
             std::string bytes = slurp(p);
             // "Ann" becomes "Amn" at the same length, and the old modification time is put back
             // afterwards. Size and modification time both match, yet the change must be noticed.
             bytes[bytes.find("Ann") + 1] = 'm';
             spit(p, bytes);
             setModified(p, before.st_mtim);
         },
         true},
        {"deleted", [](const std::string& p) { std::filesystem::remove(p); }, false},
    };
    // Each case runs twice, because a save must replace what the store remembers of the file.
    // Otherwise its own write would look like another program's.
    for (const bool saved : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (saved ? " after a save" : " after reading"));
            TempDir dir;
            const std::string path = dir.file("tree.ged");
            spit(path, "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n");
            GCFile store(path);
            ASSERT_TRUE(store.readOk());
            if (saved) {
                // The label is changed so that the saved bytes differ from those first read.
                // Comparing with the first reading would then report a change even for the
                // untouched file.
                store.indiAtIndex(0)->setFieldValue(std::string("@I2@"));
                ASSERT_TRUE(store.saveToFile());
                ASSERT_EQ(slurp(path), "0 HEAD\n0 @I2@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n");
            }
            c.act(path);
            EXPECT_EQ(store.fileChangedOnDisk(), c.changed);
        }
    }
    EXPECT_FALSE(GCFile().fileChangedOnDisk());  // a new document has no file yet
}

TEST(FileIO, SaveRemovesItsLeftOverTemporariesAndNothingElse) {
    TempDir dir;
    spit(dir.file("tree.ged"), "old");
    // A temporary is a dot, the target's full name, ".kinloom-" and six ASCII letters or digits.
    const std::vector<std::string> leftOver = {".tree.ged.kinloom-Ab3xYz",
                                               ".tree.ged.kinloom-000000"};
    // Each name misses that form in one respect, such as another target, three or seven characters
    // at the end, a hyphen among the six, an "é" whose two bytes bring the count to six, or
    // capitals in the marker. Deleting on a looser match would destroy a user's file.
    const std::vector<std::string> kept = {
        ".other.ged.kinloom-Ab3xYz",      ".tree.ged.Ab3xYz",          ".tree.ged.backup",
        ".tree.ged.kinloom-abc",          ".tree.ged.kinloom-abcdefg", ".tree.ged.kinloom-ab-cde",
        ".tree.ged.kinloom-abcd\xC3\xA9", ".tree.ged.KINLOOM-Ab3xYz",  ".tree.gedx.kinloom-Ab3xYz",
        "tree.ged.kinloom-Ab3xYz",        "..tree.ged.kinloom-Ab3xYz", ".tree.ge.kinloom-Ab3xYz",
    };
    for (const auto& name : leftOver) spit(dir.file(name), std::string(1000, 'x'));
    for (const auto& name : kept) spit(dir.file(name), "mine");
    // Only regular files are ever temporaries.
    std::filesystem::create_directory(dir.file(".tree.ged.kinloom-Folder"));
    // The folder and the link both have fitting names, so only their file type saves them.
    std::filesystem::create_symlink(dir.file("tree.ged"), dir.file(".tree.ged.kinloom-Linked"));

    ASSERT_TRUE(writeFileAtomically(dir.file("tree.ged"), "new"));
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(),
                    {".tree.ged.kinloom-Folder", ".tree.ged.kinloom-Linked", "tree.ged"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
    for (const auto& name : kept) EXPECT_EQ(slurp(dir.file(name)), "mine") << name;
    EXPECT_EQ(slurp(dir.file("tree.ged")), "new");
}

TEST(FileIO, TemporaryHeldByARunningSaveIsKept) {
    TempDir dir;
    const std::string held = dir.file(".tree.ged.kinloom-Locked");
    spit(held, "being written");
    // The lock belongs to this open file and not to the process, so it holds off the save below
    // although both run in one process.
    int fd = open(held.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    ASSERT_TRUE(writeFileAtomically(dir.file("tree.ged"), "one"));
    EXPECT_EQ(slurp(held), "being written");
    // Closing the descriptor drops the lock. The file then counts as abandoned, and the next save
    // removes it.
    close(fd);  // that save ended without renaming its temporary
    ASSERT_TRUE(writeFileAtomically(dir.file("tree.ged"), "two"));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"tree.ged"});
}

TEST(FileIO, LeftOverTemporaryOfANameAtTheLengthLimit) {
    TempDir dir;
    // 255 bytes, "é" straddling the cut: the temporary keeps the 238 bytes before it.
    const std::string name = std::string(238, 'a') + "\xC3\xA9" + std::string(11, 'b') + ".ged";
    ASSERT_EQ(name.size(), 255u);
    const std::string leftOver = "." + std::string(238, 'a') + ".kinloom-Zz9Zz9";
    // One "a" fewer fits a different target's name, so this file must stay.
    const std::string lookAlike = "." + std::string(237, 'a') + ".kinloom-Zz9Zz9";
    spit(dir.file(leftOver), "stale");
    spit(dir.file(lookAlike), "mine");
    ASSERT_TRUE(writeFileAtomically(dir.file(name), "new"));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{lookAlike, name}));
}

TEST(FileIO, TemporaryOfAKilledSaveGoesWithTheNextSave) {
    TempDir dir;
    const std::string path = dir.file("tree.ged");
    spit(path, "old");
    // The save has to die in a process of its own, as the signal would otherwise end the test
    // program.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file size limit kills the save part-way through its write.
        rlimit noCore{0, 0}, small{4096, 4096};
        // The signal for passing the file size limit dumps core by default, so core files are
        // switched off first.
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &small);
        // The write of 1,048,576 bytes passes the 4096-byte limit, and the signal ends the child
        // inside this call.
        writeFileAtomically(path, std::string(1 << 20, 'x'));
        // Reached only if the child was not killed. _exit leaves without running the parent's
        // cleanup in the child, and the parent's WIFSIGNALED check then fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto names = namesIn(dir.path());
    ASSERT_EQ(names.size(), 2u);
    // The dot sorts before "t", so the temporary is first. Its name has 18 fixed bytes and 6
    // varying ones, 24 in all.
    EXPECT_TRUE(names[0].starts_with(".tree.ged.kinloom-") && names[0].size() == 24) << names[0];
    EXPECT_EQ(slurp(path), "old");

    // The dead child's lock went with its process, so this save can tell that the temporary is
    // abandoned and clears it away.
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"tree.ged"});
}

}  // namespace
