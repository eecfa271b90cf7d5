// GEDZIP: opening an archive's gedcom.ged, showing its media, saving it back with the media
// kept, packing a plain file's media, and refusing archives that are unsafe or not GEDZIP.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "DocumentOpen.h"
#include "Edits.h"
#include "GCFile.h"
#include "Gedzip.h"
#include "GedzipSupport.h"
#include "INDI.h"
#include "MediaLinks.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;
using testsupport::zipBytes;
using testsupport::ZipEntries;
using testsupport::zipEntries;

namespace {

// The link is percent-encoded, while the archives below name the entry "media/ann lee.png" with a
// plain blank. The image is found only if the link is decoded first.
const std::string kSeven =
    "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
    "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 OBJE @O1@\n"
    "0 @O1@ OBJE\n1 FILE media/ann%20lee.png\n2 FORM image/png\n"
    "0 TRLR\n";

// Keeps the archive's order, so comparing the result also checks which entry comes first.
std::vector<std::string> namesOf(const ZipEntries& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.first);
    return names;
}

std::string entryOf(const ZipEntries& entries, const std::string& name) {
    for (const auto& e : entries)
        if (e.first == name) return e.second;
    // A marker instead of an empty string, so that a missing entry is not mistaken for an empty
    // one.
    return "<missing>";
}

TEST(Gedzip, OpensTheDocumentAndShowsItsMediaFromAPrivateFolder) {
    TempDir dir;
    const std::string image = testsupport::tinyPng();
    const fs::path gdz = dir.path() / "family.gdz";
    spit(gdz, zipBytes({{"gedcom.ged", kSeven}, {"media/ann lee.png", image}}));

    std::string error;
    auto store = openAsDocument(gdz.string(), &error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->numIndividuals(), 1);
    EXPECT_TRUE(store->isGedcom7());
    EXPECT_TRUE(store->mediaInArchive());

    // Takes the link just as the FILE line has it; the decoding is up to locate.
    const media::Location where = media::locate(store.get(), "media/ann%20lee.png");
    ASSERT_TRUE(where.isLocal()) << where.reason;
    EXPECT_EQ(slurp(*where.path), image);
    // Copied into a folder of its own that only this user can read, never beside the archive.
    const fs::path folder = fs::path(*where.path).parent_path();
    EXPECT_NE(folder, dir.path());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: 0700 is everything for the
    // owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::directory_iterator(dir.path())->path(), gdz);  // nothing else there

    // A name the archive does not hold is not there; one leading upward is never read.
    EXPECT_FALSE(media::locate(store.get(), "media/other.png").isLocal() &&
                 fs::exists(*media::locate(store.get(), "media/other.png").path));
    EXPECT_FALSE(media::locate(store.get(), "../family.gdz").isLocal());
}

TEST(Gedzip, SavingBackReplacesTheDocumentAndKeepsEveryOtherEntryByteForByte) {
    TempDir dir;
    const std::string image = testsupport::tinyPng();
    std::string big(200000, '\0');
    // A fixed pattern of mixed bytes, the same on each run: i = 0 gives 0, and i = 1 gives 7919 >>
    // 3 = 989, whose low byte is 221. Zero bytes and values above 127 would show any treatment of
    // the entry as text.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 7919) >> 3);
    const fs::path gdz = dir.path() / "family.gdz";
    spit(gdz, zipBytes({{"media/", ""},
                        {"media/ann lee.png", image},
                        {"gedcom.ged", kSeven},
                        {"notes/unlinked.bin", big}}));
    auto store = openAsDocument(gdz.string());
    ASSERT_TRUE(store);
    ASSERT_TRUE(edit::setSex(*store, *store->indiAtIndex(0), "F"));
    // No setPath before it, so this replaces the archive the store was opened from, while its
    // other entries still have to be carried over.
    ASSERT_TRUE(store->saveToFile()) << store->saveError().value_or("");

    const ZipEntries saved = zipEntries(slurp(gdz));
    // The document moves from third place to first, the folder entry "media/" is not written, and
    // the rest keep their order. The .bin file stays although no record names it.
    EXPECT_EQ(namesOf(saved),
              (std::vector<std::string>{"gedcom.ged", "media/ann lee.png", "notes/unlinked.bin"}));
    EXPECT_NE(entryOf(saved, "gedcom.ged").find("1 SEX F\n"), std::string::npos);
    EXPECT_EQ(entryOf(saved, "media/ann lee.png"), image);
    EXPECT_EQ(entryOf(saved, "notes/unlinked.bin"), big);
    // Written whole and renamed: no temporary is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // Reopened, it is the edited document, and a later save still has the media.
    auto again = openAsDocument(gdz.string());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->indiAtIndex(0)->valueOfSubfieldWithType("SEX").value_or(""), "F");
    // A new archive has nothing of its own to keep, so the image must come from the one that was
    // opened.
    again->setPath((dir.path() / "copy.gdz").string());
    ASSERT_TRUE(again->saveToFile());
    EXPECT_EQ(entryOf(zipEntries(slurp(dir.path() / "copy.gdz")), "media/ann lee.png"), image);

    // Save As a plain file writes GEDCOM text, not an archive.
    again->setPath((dir.path() / "plain.ged").string());
    // Only the path has changed since the last save, so the .ged name is what selects plain text.
    ASSERT_TRUE(again->saveToFile());
    EXPECT_TRUE(slurp(dir.path() / "plain.ged").starts_with("0 HEAD\n"));
}

TEST(Gedzip, SavingAPlainFileAsGedzipPacksTheMediaBesideItThatItNames) {
    TempDir dir;
    const fs::path tree = dir.path() / "tree";
    fs::create_directories(tree / "media");
    fs::create_directories(tree / "scans");
    spit(tree / "media" / "a b.png", "A");
    spit(tree / "scans" / "s.png", "S");
    // A trap for the @O6@ link: packed under its own name, this file would clash with the
    // document's entry.
    spit(tree / "gedcom.ged", "named like the document entry");
    spit(dir.path() / "outside.png", "O");
    // An absolute link to a file inside the tree's folder. It is packed under its path relative to
    // that folder, scans/s.png.
    const std::string scan = "file://" + (tree / "scans" / "s.png").string();
    spit(tree / "family.ged",
         "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
         "0 @O1@ OBJE\n1 FILE media/a%20b.png\n"
         "0 @O2@ OBJE\n1 FILE " +
             scan +
             "\n"
             "0 @O3@ OBJE\n1 FILE ../outside.png\n"
             "0 @O4@ OBJE\n1 FILE media/missing.png\n"
             "0 @O5@ OBJE\n1 FILE https://example.com/x.png\n"
             "0 @O6@ OBJE\n1 FILE gedcom.ged\n"
             "0 @O7@ OBJE\n1 FILE ./media/a%20b.png\n"
             "0 TRLR\n");
    auto store = openAsDocument((tree / "family.ged").string());
    ASSERT_TRUE(store);
    const fs::path out = dir.path() / "out" / "family.gdz";
    fs::create_directories(out.parent_path());
    store->setPath(out.string());
    // The save succeeds although @O4@ names a file that does not exist; media that cannot be
    // packed does not stop it.
    ASSERT_TRUE(store->saveToFile()) << store->saveError().value_or("");
    const ZipEntries saved = zipEntries(slurp(out));
    // Seven links give two media entries. @O1@ and @O7@ name the same file, packed once, and @O2@
    // is the scan. Left out are the file above the folder, the missing one, the web address and
    // the one named like the document.
    EXPECT_EQ(namesOf(saved),
              (std::vector<std::string>{"gedcom.ged", "media/a b.png", "scans/s.png"}));
    EXPECT_EQ(entryOf(saved, "media/a b.png"), "A");
    // The link stays percent-encoded in the document, though its entry has a plain blank.
    EXPECT_NE(entryOf(saved, "gedcom.ged").find("1 FILE media/a%20b.png"), std::string::npos);
    // The folder chosen holds the archive and nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.parent_path()), fs::directory_iterator()),
              1);

    // 5.5.1 paths are plain relative paths.
    spit(tree / "old.ged",
         "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 OBJE\n2 FILE media/a b.png\n"
         "2 FORM png\n0 TRLR\n");
    auto old = openAsDocument((tree / "old.ged").string());
    old->setPath((dir.path() / "old.gdz").string());
    ASSERT_TRUE(old->saveToFile());
    EXPECT_EQ(namesOf(zipEntries(slurp(dir.path() / "old.gdz"))),
              (std::vector<std::string>{"gedcom.ged", "media/a b.png"}));
}

TEST(Gedzip, UnsafeOrForeignArchivesAreRefusedWithAReason) {
    // 20 << 20 is 20,971,520 bytes. Deflate can shrink such a run about a thousandfold, to some 20
    // KB, and a hundred times that is about 2 MB, well short of the real size.
    const std::string zeros(20 << 20, '\0');  // deflates far past a hundred to one
    // `reason` is a fragment of the message, so a case passes only when the archive is refused on
    // the ground it was built for.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The document must have the exact name and stand at the top, hence both "without" cases. The
    // damaged zip is cut at 40 bytes: a 30-byte local header and the ten letters of "gedcom.ged",
    // with no data and no directory after them.
    const Case cases[] = {
        {"parent entry", zipBytes({{"gedcom.ged", kSeven}, {"media/../../x.png", "x"}}),
         "would lead out of the archive"},
        {"absolute entry", zipBytes({{"gedcom.ged", kSeven}, {"/etc/x.png", "x"}}),
         "would lead out of the archive"},
        {"backslash entry", zipBytes({{"gedcom.ged", kSeven}, {"\\x.png", "x"}}),
         "would lead out of the archive"},
        {"drive entry", zipBytes({{"gedcom.ged", kSeven}, {"C:x.png", "x"}}),
         "would lead out of the archive"},
        {"no document", zipBytes({{"family.ged", kSeven}}), "without \xe2\x80\x9cgedcom.ged"},
        {"document in a folder", zipBytes({{"tree/gedcom.ged", kSeven}}), "without"},
        {"oversized entry", zipBytes({{"gedcom.ged", kSeven}, {"zeros.bin", zeros}}),
         "100 times the archive's size"},
        {"not a zip", kSeven, "not a zip archive"},
        {"damaged zip", zipBytes({{"gedcom.ged", kSeven}}).substr(0, 40), "zip archive"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path gdz = dir.path() / "x.gdz";
        spit(gdz, c.bytes);
        // Declared inside the loop, so a message left by the case before cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(openAsDocument(gdz.string(), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A zip is never taken for GEDCOM text, whatever its name.
        if (c.bytes.starts_with("PK")) {
            // The same bytes under a plain name must fail too. The "not a zip" case is left out by
            // the PK test, since its bytes are a GEDCOM text that would rightly open as .ged.
            spit(dir.path() / "x.ged", c.bytes);
            EXPECT_FALSE(openAsDocument((dir.path() / "x.ged").string()));
        }
    }
}

TEST(Gedzip, SizesPastTheLimitsOrPastTheDirectoryAreNeverRead) {
    const std::string text(5000, 'a');
    std::string error;
    gedzip::Limits small;
    // Less than the 5000 bytes of the one entry, so the archive is refused as soon as it is
    // opened.
    small.total = 4000;
    EXPECT_FALSE(gedzip::Archive::fromBytes(zipBytes({{"gedcom.ged", text}}), &error, small));
    EXPECT_NE(error.find("would expand to more than"), std::string::npos) << error;

    // A directory that says 10 bytes for an entry that holds 5000: reading stops and fails.
    std::string lying = zipBytes({{"gedcom.ged", text}});
    // Writes 10 as a four-byte number, lowest byte first, as zip stores its sizes: 10, 0, 0, 0.
    const auto patch = [&lying](size_t at) {
        lying[at] = 10;
        lying[at + 1] = lying[at + 2] = lying[at + 3] = 0;
    };
    patch(22);                                              // the local header's size
    // With a single entry, the last PK\x01\x02 is its directory record, where the uncompressed
    // size begins at byte 24. Both headers are changed so that they agree with each other, and
    // only unpacking the data can show that they are wrong.
    patch(lying.rfind(std::string("PK\x01\x02", 4)) + 24);  // the directory's size
    // The usual limits apply here, and a stated size of 10 is within them, so the refusal has to
    // come from the reading itself.
    auto document = gedzip::documentOf(lying, &error);
    EXPECT_FALSE(document);
    EXPECT_NE(error.find("gedcom.ged\xe2\x80\x9d: it is larger than the archive's directory says"),
              std::string::npos)
        << error;
}

}  // namespace
