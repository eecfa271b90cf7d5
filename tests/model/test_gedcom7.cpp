// GEDCOM 7 files: the version is read from the header, the file is UTF-8 whatever its bytes, and
// a 7 document is written back by 7's rules (records without labels, no CHAR line added).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DocumentOpen.h"
#include "GCFile.h"
#include "Gedcom7Trees.h"
#include "HeaderCharset.h"
#include "INDI.h"
#include "TestSupport.h"

namespace {

using gedcom7trees::canonicalRecords;

// Round trip through the disk: the bytes go to in.ged, are opened as a document, and are saved to
// out.ged because the path is changed before the save. Both files stay in `dir` and are
// overwritten by the next call. A file that does not open records a failure and gives an empty
// string.
std::string saved(const std::string& bytes, const std::filesystem::path& dir) {
    const std::string in = (dir / "in.ged").string();
    testsupport::spit(in, bytes);
    auto store = openAsDocument(in);
    EXPECT_TRUE(store);
    if (!store) return {};
    store->setPath((dir / "out.ged").string());
    EXPECT_TRUE(store->saveToFile());
    return testsupport::slurp((dir / "out.ged").string());
}

TEST(Gedcom7, TheVersionIsTheHeadersAsRead) {
    // Only a VERS under the header's GEDC counts. The VERS under SOUR is passed over, and a header
    // with no GEDC version is taken as 5.5. "7.0.14 " shows that a blank after the number is
    // dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"0 HEAD\n1 GEDC\n2 VERS 7.0\n0 TRLR\n", "GEDCOM 7.0"},
        {"0 HEAD\n1 GEDC\n2 VERS 7.0.14 \n0 TRLR\n", "GEDCOM 7.0.14"},
        {"0 HEAD\n1 GEDC\n2 VERS 7.1\n0 TRLR\n", "GEDCOM 7.1"},
        {"0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n0 TRLR\n", "GEDCOM 5.5.1"},
        {"0 HEAD\n1 CHAR ASCII\n0 TRLR\n", "GEDCOM 5.5"},
        {"0 HEAD\n1 SOUR X\n2 VERS 7.0\n0 TRLR\n", "GEDCOM 5.5"},  // a program's version
        {"0 HEAD\n1 GEDC\n2 VERS 8.0\n0 TRLR\n", "GEDCOM 8.0 (unknown version)"},
        {"0 HEAD\n1 GEDC\n2 VERS 5.3\n0 TRLR\n", "GEDCOM 5.3 (unknown version)"},
    };
    for (const auto& [text, name] : cases) {
        auto store = GCFile::emptyStore();
        store->loadText(text);
        EXPECT_EQ(store->versionName(), name) << text;
        // The version found in the bare text must agree with the one the loaded store holds. A
        // header without one counts as the empty string on both sides.
        EXPECT_EQ(headerVersion(text).value_or("") == store->gedcomVersion(), true) << text;
    }
}

TEST(Gedcom7, AByteThatIsNotUtf8IsAStrayByteAndTheFileStaysUtf8) {
    testsupport::TempDir dir;
    // No CHAR line: a 5.5 file with such a byte is Windows-1252; a 7 file is UTF-8 regardless.
    const std::string seven =
        "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Ren\xe9 /Caf\xc3\xa9/\n0 TRLR\n";
    const std::string in = (dir.path() / "in.ged").string();
    testsupport::spit(in, seven);
    GCFile store(in);
    EXPECT_EQ(store.encoding(), (FileEncoding{TextEncoding::Utf8, false}));
    // One, not two: \xe9 before a blank is no UTF-8 sequence, while \xc3\xa9 is a valid é and is
    // left as it is. The save below turns the lone byte into \xc3\xa9 too.
    EXPECT_EQ(store.strayUtf8Bytes(), 1u);
    EXPECT_EQ(
        saved(seven, dir.path()),
        "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Ren\xc3\xa9 /Caf\xc3\xa9/\n0 TRLR\n");
    // Even under a CHAR line that says otherwise, and after a byte-order mark.
    testsupport::spit(in,
                      "\xef\xbb\xbf"
                      "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 CHAR ANSEL\n0 @I1@ INDI\n"
                      "1 NAME M\xe8uller\n0 TRLR\n");
    // In ANSEL \xe8 is the umlaut set before its letter, so trusting the CHAR line would give
    // "Müller" and no stray byte. The count of one shows the line was not followed.
    GCFile marked(in);
    EXPECT_EQ(marked.encoding(), (FileEncoding{TextEncoding::Utf8, true}));
    EXPECT_EQ(marked.strayUtf8Bytes(), 1u);
}

TEST(Gedcom7, RecordsWithoutLabelsAndEveryOtherLineAreWrittenBack) {
    testsupport::TempDir dir;
    const std::string text =
        "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 SCHMA\n2 TAG _SKYPEID http://xmlns.com/foaf/0.1/skypeID\n"
        "0 INDI\n1 NAME Ann /Smith/\n1 NO MARR\n1 SEX X\n1 BIRT\n2 DATE 1850\n3 PHRASE about then\n"
        "0 @N1@ SNOTE A shared note\n1 CONT with a second line\n"
        "0 @F1@ FAM\n1 HUSB @VOID@\n1 WIFE @I1@\n"
        "0 @I1@ INDI\n1 NAME Bea /Smith/\n1 SNOTE @N1@\n1 _SKYPEID bea\n1 NOTE @@ at the start\n"
        "0 TRLR\n";
    const std::string out = saved(text, dir.path());
    // Loads from memory, so input and output are compared as trees by the same reader, with no
    // file opening in between.
    auto store = [](const std::string& t) {
        auto s = GCFile::emptyStore();
        s->loadText(t);
        return s;
    };
    EXPECT_EQ(canonicalRecords(*store(out)), canonicalRecords(*store(text))) << out;
    // The written form is checked on the text itself: the older form "0 INDI INDI" has no line
    // break after its first INDI and would not match.
    EXPECT_NE(out.find("\n0 INDI\n1 "), std::string::npos) << out;
    // A 5.5 file keeps today's form for the same record.
    const std::string old = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 INDI\n1 NAME Ann /Smith/\n0 TRLR\n";
    // This overwrites in.ged and out.ged, but `out` above is a copy of the earlier text.
    EXPECT_EQ(saved(old, dir.path()),
              "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 INDI INDI\n1 NAME Ann /Smith/\n0 TRLR\n");
}

TEST(Gedcom7, APayloadKeepsTheSpacesItBeginsWith) {
    testsupport::TempDir dir;
    // 7 separates a payload by one space; the rest is the payload's own (an indented line).
    const std::string seven =
        "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@  INDI\n1 NAME Ann /Smith/\n1 NOTE   three spaces\n"
        "2 CONT\n2 CONT     four spaces\n2 CONT \xe3\x80\x80ideographic space\n0 TRLR\n";
    auto store = testsupport::storeFromText(seven);
    ASSERT_TRUE(store->indiWithLabel("@I1@"));
    const FieldPtr note = store->indiWithLabel("@I1@")->subfieldWithType("NOTE");
    ASSERT_TRUE(note);
    // NOTE is followed by three blanks, one the separator and two kept; the long CONT has five, so
    // four are kept. The bare CONT gives an empty line, and the ideographic space is not trimmed
    // as a blank.
    EXPECT_EQ(note->textValue(),
              "  three spaces\n\n    four spaces\n\xe3\x80\x80ideographic space");
    // The second blank between label and INDI is no payload, so it is not written back, unlike
    // those in the note.
    EXPECT_EQ(saved(seven, dir.path()),
              "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Ann /Smith/\n"
              "1 NOTE   three spaces\n2 CONT\n2 CONT     four spaces\n"
              "2 CONT \xe3\x80\x80ideographic space\n0 TRLR\n");
    // Older files may separate by several spaces, which are no part of the value.
    auto old = testsupport::storeFromText(
        "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NOTE   three spaces\n0 TRLR\n");
    EXPECT_EQ(old->indiWithLabel("@I1@")->valueOfSubfieldWithType("NOTE"), "three spaces");
}

TEST(Gedcom7, TheFormatsOwnTestFilesComeBackAsTheSameTrees) {
    testsupport::TempDir dir;
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(testsupport::dataDir() / "gedcom7")) {
        if (entry.path().extension() != ".ged") continue;
        ++files;
        const std::string bytes = testsupport::slurp(entry.path().string());
        // Must run before `after` is read below, since that opens the out.ged this call has just
        // written.
        const std::string out = saved(bytes, dir.path());
        auto before = openAsDocument(entry.path().string());
        const std::string outPath = (dir.path() / "out.ged").string();
        GCFile after(outPath);
        ASSERT_TRUE(before);
        EXPECT_EQ(canonicalRecords(*before), canonicalRecords(after)) << entry.path();
        // "GEDCOM 7" is eight characters, so 7.0 and its later releases all pass.
        EXPECT_EQ(before->versionName().substr(0, 8), "GEDCOM 7") << entry.path();
        EXPECT_EQ(out.find("\n1 CHAR"), std::string::npos) << entry.path();
        EXPECT_EQ(out.find("\n1 CONC "), std::string::npos) << entry.path();
    }
    // An exact count, so that an empty or incomplete folder cannot pass by skipping the loop.
    // Adding a .ged file there means raising it.
    EXPECT_EQ(files, 25);
}

}  // namespace
