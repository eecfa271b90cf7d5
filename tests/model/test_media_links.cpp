// Multimedia links: where a FILE value leads in 7.0 and 5.5 documents, the FILE value written for
// a chosen file, and adding and deleting 7.0 links (a pointer and its OBJE record, one step).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentOpen.h"
#include "Edits.h"
#include "MediaLinks.h"
#include "TestSupport.h"
#include "UndoRoundTrip.h"

namespace {

// These are named objects because the tables below hold references to them; a temporary made from
// a plain string would be gone before the loop reads it. The second one is empty and stands for a
// document without a path, which gives relative references no folder to start from.
const std::optional<std::string> kDocument = "/home/ann/tree/family.ged";
const std::optional<std::string> kUntitled;

// Each row gives a FILE value, the version rule, the document and the expected path. In 7.0 the
// value is a URI reference: it is percent-decoded, and a relative one must stay inside the
// document's folder. In 5.5 the value is passed through unchanged, whatever it looks like.
TEST(MediaLinks, AFileValueLeadsToALocalPathOrToNone) {
    struct Case {
        const char* file;
        bool gedcom7;
        const std::optional<std::string>& document;
        const char* path;  // nullptr: no local file
    };
    // Dot segments are judged after decoding, so "%2E%2E" climbs just like "..", and "media/.."
    // fails because it names the folder itself. An encoded slash or zero byte is refused. A
    // percent sign without two hex digits stays as it is, and "https%3a" is a folder name, since
    // an encoded colon starts no scheme. For file URIs an empty host and localhost count as local,
    // and the query and fragment are dropped.
    const Case cases[] = {
        {"file:///home/ann/p%20q.jpg", true, kDocument, "/home/ann/p q.jpg"},
        {"file:/home/ann/a.jpg", true, kDocument, "/home/ann/a.jpg"},
        {"FILE://localhost/x/a.jpg", true, kDocument, "/x/a.jpg"},
        {"file:///x/../y/./a.jpg?size=2#top", true, kDocument, "/y/a.jpg"},
        {"file://server/share/a.jpg", true, kDocument, nullptr},
        {"file:a.jpg", true, kDocument, nullptr},
        {"media/photo%20one.jpg", true, kDocument, "/home/ann/tree/media/photo one.jpg"},
        {"media/J%C3%BCrgen%20%C3%A9t%C3%A9.jpg", true, kDocument,
         "/home/ann/tree/media/J\xc3\xbcrgen \xc3\xa9t\xc3\xa9.jpg"},
        {"media/../b.jpg", true, kDocument, "/home/ann/tree/b.jpg"},
        {"./media/./c.jpg", true, kDocument, "/home/ann/tree/media/c.jpg"},
        {"../outside.jpg", true, kDocument, nullptr},
        {"media/../../outside.jpg", true, kDocument, nullptr},
        {"media/%2E%2E/%2E%2E/outside.jpg", true, kDocument, nullptr},
        {"media/..", true, kDocument, nullptr},
        {"a%2Fb.jpg", true, kDocument, nullptr},
        {"a%00.jpg", true, kDocument, nullptr},
        {"100%.jpg", true, kDocument, "/home/ann/tree/100%.jpg"},
        {"most/paths%3Fget%23escaped%5Blike%5Dthis", true, kDocument,
         "/home/ann/tree/most/paths?get#escaped[like]this"},
        {"https%3a/not.a.url", true, kDocument, "/home/ann/tree/https:/not.a.url"},
        {"/srv/p%20q.jpg", true, kDocument, "/srv/p q.jpg"},
        {"https://example.org/a.jpg", true, kDocument, nullptr},
        {"HTTP://example.org/a.jpg", true, kDocument, nullptr},
        {"ftp://example.org/a.jpg", true, kDocument, nullptr},
        {"//example.org/a.jpg", true, kDocument, nullptr},
        {"", true, kDocument, nullptr},
        {"  ", true, kDocument, nullptr},
        {"media/a.jpg", true, kUntitled, nullptr},
        {"file:///a%20b.jpg", true, kUntitled, "/a b.jpg"},
        // 5.5: a plain path, used as written.
        {"photos/a b.jpg", false, kDocument, "photos/a b.jpg"},
        {"media/a%20b.jpg", false, kDocument, "media/a%20b.jpg"},
        {"../up/a.jpg", false, kDocument, "../up/a.jpg"},
        {"file:///x.jpg", false, kDocument, "file:///x.jpg"},
        {"C:\\photos\\a.jpg", false, kUntitled, "C:\\photos\\a.jpg"},
        {"", false, kDocument, nullptr},
    };
    for (const Case& c : cases) {
        const media::Location at = media::locate(c.file, c.gedcom7, c.document);
        // Substituting the reason for a missing path makes a failing row print why no path was
        // found.
        if (c.path) {
            EXPECT_EQ(at.path.value_or("(none: " + at.reason + ")"), c.path) << c.file;
        } else {
            // The message is evaluated only when the check fails, that is when a path exists, so
            // dereferencing it there is valid.
            EXPECT_FALSE(at.path) << c.file << " -> " << *at.path;
            // Every refusal has to carry a reason.
            EXPECT_FALSE(at.reason.empty()) << c.file;
        }
    }
}

TEST(MediaLinks, AChosenFileIsWrittenAsARelativeReferenceOrAFileUri) {
    // A file inside the document's folder becomes a relative reference, and any other file a file
    // URI. The test is by folder, not by text prefix: "/home/ann/tree2" is outside
    // "/home/ann/tree". A colon is encoded in a relative reference, where it could be read as the
    // end of a scheme, but stays in a file URI. A name with a backslash takes the URI form even
    // inside the folder.
    const std::tuple<const char*, const std::optional<std::string>&, const char*> cases[] = {
        {"/home/ann/tree/media/photo one.jpg", kDocument, "media/photo%20one.jpg"},
        {"/home/ann/tree/a.jpg", kDocument, "a.jpg"},
        {"/home/ann/tree/J\xc3\xbcrgen #1 100%.jpg", kDocument, "J%C3%BCrgen%20%231%20100%25.jpg"},
        {"/home/ann/tree/a:b [c].jpg", kDocument, "a%3Ab%20%5Bc%5D.jpg"},
        {"/home/ann/tree/x/../b.jpg", kDocument, "b.jpg"},
        {"/home/ann/tree2/b.jpg", kDocument, "file:///home/ann/tree2/b.jpg"},
        {"/home/ann/other/a:b.jpg", kDocument, "file:///home/ann/other/a:b.jpg"},
        {"/home/ann/tree/back\\slash.jpg", kDocument, "file:///home/ann/tree/back%5Cslash.jpg"},
        {"/x/y z.jpg", kUntitled, "file:///x/y%20z.jpg"},
    };
    for (const auto& [path, document, expected] : cases) {
        // The reference must also lead back to the chosen file. The comparison uses the normalised
        // path, because "x/../b.jpg" is shortened to "b.jpg" before it is written.
        const std::string file = media::fileReference(path, document);
        EXPECT_EQ(file, expected) << path;
        // And back to the same file.
        EXPECT_EQ(media::locate(file, true, document).path,
                  std::filesystem::path(path).lexically_normal().string())
            << file;
    }
}

// Only the ending of the last path component counts: "a.jpg/b" has none, and "ajpg" lacks the dot.
// For these and for unlisted endings no type is returned, which the loop turns into an empty
// string for comparison.
TEST(MediaLinks, TheMediaTypeOfAnImageFollowsItsEndingInAnyCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.jpg", "image/jpeg"},
        {"a.JPG", "image/jpeg"},
        {"a.Jpeg", "image/jpeg"},
        {"a.png", "image/png"},
        {"a.GIF", "image/gif"},
        {"a.bmp", "image/bmp"},
        {"a.tif", "image/tiff"},
        {"a.TIFF", "image/tiff"},
        {"a.mp3", ""},
        {"ajpg", ""},
        {"a.jpg/b", ""},
        {"", ""},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(media::imageMediaType(path).value_or(""), type) << path;
}

// Ann and Bob share record @O1@, while Bob also points at @O3@, for which there is no record. The
// first case decides when a record may be deleted, the second which labels are free for new ones.
const char* kSeven =
    "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
    "0 @I1@ INDI\n1 NAME Ann /Ash/\n1 BIRT\n2 DATE 1 JAN 1900\n1 OBJE @O1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Ash/\n1 OBJE @O1@\n2 TITL Bob's copy\n1 OBJE @O3@\n"
    "0 @O1@ OBJE\n1 FILE media/shared.jpg\n2 FORM image/jpeg\n"
    "0 TRLR\n";

// Works on a real file in a temporary folder, since relative references are formed from the
// document's own path.
class Gedcom7Links : public ::testing::Test {
protected:
    // The reference text is taken after opening, not from the constant, because opening rearranges
    // lines: Ann's birth moves ahead of her name. The history is set up before the first edit so
    // that it records every step. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        file = (dir.path() / "family.ged").string();
        testsupport::spit(file, kSeven);
        store = openAsDocument(file);
        ASSERT_TRUE(store);
        history = std::make_unique<TestHistory>(*store);
        original = store->fileText();
    }
    FieldPtr record(const char* label) { return store->recordWithLabel(label); }
    bool has(const std::string& text) { return store->fileText().find(text) != std::string::npos; }

    // Members are destroyed in reverse order, so the history goes before the store it was built
    // on, and the folder goes last.
    testsupport::TempDir dir;
    std::string file;
    std::unique_ptr<GCFile> store;
    std::unique_ptr<TestHistory> history;
    std::string original;
};

TEST_F(Gedcom7Links, AddingWritesARecordWithAUriAndAMediaTypeAndAPointer) {
    const FieldPtr ann = record("@I1@");
    const FieldPtr birth = ann->subfieldWithType("BIRT");
    const std::string inside = (dir.path() / "media" / "photo one.JPG").string();
    // The new label is the first one neither used by a record nor pointed at: @O1@ exists, so @O2@
    // is taken. The next link skips @O3@ and gets @O4@.
    const FieldPtr link = edit::addImageLink(*store, *ann, ann, inside, "jpeg").made;
    ASSERT_TRUE(link);
    EXPECT_EQ(link->dataForFile(), "1 OBJE @O2@\n") << "@O3@ is pointed at, though missing";
    // The third argument is the line that receives the pointer. Passing the birth puts it one
    // level deeper, as "2 OBJE", rather than on the person.
    EXPECT_TRUE(edit::addImageLink(*store, *ann, birth, "/elsewhere/b b.png", "png"));

    ASSERT_TRUE(store->saveToFile());
    const std::string saved = testsupport::slurp(file);
    // Each piece spans several adjacent lines, so it checks their order and levels as well as
    // their content. The first also shows that the person follows directly after the header's
    // version line.
    for (const char* expected :
         {"0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 BIRT\n",
          "1 BIRT\n2 DATE 1 JAN 1900\n2 OBJE @O4@\n1 NAME Ann /Ash/\n1 OBJE @O1@\n1 OBJE @O2@\n",
          "0 @O2@ OBJE\n1 FILE media/photo%20one.JPG\n2 FORM image/jpeg\n",
          "0 @O4@ OBJE\n1 FILE file:///elsewhere/b%20b.png\n2 FORM image/png\n"})
        EXPECT_NE(saved.find(expected), std::string::npos) << expected << "\nin\n" << saved;
    EXPECT_EQ(saved.find("CHAR"), std::string::npos) << saved;
    // This overload takes the version and the folder from the store. The test creates no picture,
    // so the path is worked out from the text alone.
    EXPECT_EQ(media::locate(store.get(), "media/photo%20one.JPG").path, inside);

    EXPECT_EQ(history->names(), (std::vector<std::string>{"Add Image", "Add Image"}));
    // The pointer and its record form one step, so two undos take back two pointers and two
    // records.
    ASSERT_TRUE(history->undo());
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(store->fileText(), original);
    EXPECT_FALSE(record("@O2@"));
}

TEST_F(Gedcom7Links, AnUntitledDocumentWritesAFileUriAndAnotherTypeIsRefused) {
    // This store comes from text and has no path, so there is no folder for a relative reference.
    // The empty last argument leaves the media type to be found from the file's ending.
    auto untitled = testsupport::storeFromText(kSeven);
    TestHistory steps(*untitled);
    const FieldPtr ann = untitled->recordWithLabel("@I1@");
    ASSERT_TRUE(edit::addImageLink(*untitled, *ann, ann, "/x/y z.gif", ""));
    EXPECT_EQ(untitled->recordWithLabel("@O2@")->dataForFile(),
              "0 @O2@ OBJE\n1 FILE file:///x/y%20z.gif\n2 FORM image/gif\n");

    // A refusal must leave no trace: the text stays the same and the history still lists only the
    // earlier successful step.
    const std::string before = untitled->fileText();
    const edit::Result refused = edit::addImageLink(*untitled, *ann, ann, "/x/scan.pdf", "");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.reason.find("JPEG"), std::string::npos);
    EXPECT_EQ(untitled->fileText(), before);
    EXPECT_EQ(steps.names(), std::vector<std::string>{"Add Image"});
}

TEST_F(Gedcom7Links, DeletingThePointerTakesTheRecordOnlyWhenNothingElsePointsAtIt) {
    const FieldPtr ann = record("@I1@");
    const FieldPtr bob = record("@I2@");
    // Bob's pointer still leads to @O1@, so only Ann's line goes. Deleting Bob's pointer next
    // removes the last one, and the record goes with it.
    ASSERT_TRUE(edit::deleteImageLink(*store, *ann, ann->subfieldWithType("OBJE")));
    EXPECT_TRUE(record("@O1@")) << "Bob still shows it";
    const std::string afterAnn = store->fileText();
    ASSERT_TRUE(edit::deleteImageLink(*store, *bob, bob->subfieldWithType("OBJE", "@O1@")));
    EXPECT_FALSE(record("@O1@"));
    EXPECT_FALSE(has("@O1@"));
    // A pointer to no record goes alone.
    ASSERT_TRUE(edit::deleteImageLink(*store, *bob, bob->subfieldWithType("OBJE", "@O3@")));
    EXPECT_EQ(history->names(),
              (std::vector<std::string>{"Delete Image", "Delete Image", "Delete Image"}));

    // The first undo restores the lone @O3@ pointer, the second the @O1@ pointer together with its
    // record, which leads back to the state after Ann's deletion. The third restores Ann's
    // pointer.
    ASSERT_TRUE(history->undo());
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(store->fileText(), afterAnn) << "one undo brings back the pointer and the record";
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(store->fileText(), original);
}

TEST(MediaLinks, A551PointerKeepsItsRecordAndItsInlineLinksStayAsTheyAre) {
    auto old = testsupport::storeFromText(
        "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 OBJE @M1@\n"
        "0 @M1@ OBJE\n1 FILE photos/a b.jpg\n2 FORM jpg\n0 TRLR\n");
    TestHistory steps(*old);
    const FieldPtr ann = old->recordWithLabel("@I1@");
    const media::LinkedMedia shown = media::linkedMedia(old.get(), *ann->subfieldAtIndex(0));
    // Neither the link nor the record has a title, so the FILE value serves as one.
    EXPECT_EQ(shown.title, "photos/a b.jpg");
    EXPECT_EQ(shown.form, "jpg");
    EXPECT_EQ(media::locate(old.get(), shown.file->fieldValue()).path, "photos/a b.jpg");
    ASSERT_TRUE(edit::deleteImageLink(*old, *ann, ann->subfieldAtIndex(0)));
    EXPECT_TRUE(old->recordWithLabel("@M1@")) << "a 5.5 file's records are the user's own";
    // In a 5.5 document the link is written inline: an OBJE line without a value, the given form
    // unchanged instead of a media type, and the path without percent-encoding.
    const FieldPtr added = edit::addImageLink(*old, *ann, ann, "/p/c d.png", "png").made;
    EXPECT_EQ(added->dataForFile(), "1 OBJE \n2 FORM png\n2 FILE /p/c d.png\n");
    EXPECT_EQ(steps.names(), (std::vector<std::string>{"Delete Image", "Add Image"}));
}

TEST_F(Gedcom7Links, ALinkShowsItsRecordsFirstFileWithItsTitleAndType) {
    auto seven = testsupport::storeFromText(
        "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
        "0 @I1@ INDI\n1 OBJE @O1@\n2 TITL Cropped\n1 OBJE @O1@\n1 OBJE @O2@\n1 OBJE @I1@\n"
        "1 OBJE @O9@\n"
        "0 @O1@ OBJE\n1 FILE a.mp3\n2 FORM audio/mpeg\n2 TITL Song\n1 FILE b.jpg\n2 FORM "
        "image/jpeg\n"
        "0 @O2@ OBJE\n1 NOTE no file\n"
        "0 TRLR\n");
    // The index selects one of the person's OBJE lines. A title under the pointer wins over the
    // one under the file, and only the first FILE is shown, even when a later one is the image.
    // The last three rows give the problem texts for a record without a file, a pointer to a
    // person and a pointer to nothing.
    struct Case {
        int line;
        const char* title;
        const char* form;
        const char* problem;
    } cases[] = {
        {0, "Cropped", "audio/mpeg", ""},
        {1, "Song", "audio/mpeg", ""},
        {2, "", "", "OBJE record @O2@ has no FILE tag"},
        {3, "", "", "OBJE @I1@ points to no multimedia record"},
        {4, "", "", "OBJE @O9@ points to no multimedia record"},
    };
    const FieldPtr person = seven->recordWithLabel("@I1@");
    for (const Case& c : cases) {
        const media::LinkedMedia shown =
            media::linkedMedia(seven.get(), *person->subfieldAtIndex(c.line));
        EXPECT_EQ(shown.title, c.title) << c.line;
        EXPECT_EQ(shown.form, c.form) << c.line;
        EXPECT_EQ(shown.problem, c.problem) << c.line;
    }
    // Both full media types and the short 5.5 forms are accepted, in upper or lower case.
    EXPECT_FALSE(media::mayBeImage("audio/mpeg"));
    EXPECT_TRUE(media::mayBeImage("IMAGE/PNG"));
    EXPECT_TRUE(media::mayBeImage("jpeg"));
}

}  // namespace
