// A file's character set in the window: ANSEL names in the list and its search, the encoding in
// the status bar, an alert for bytes the character set leaves undefined or that are not valid
// UTF-8, and a save that keeps the bytes.

#include <QLineEdit>
#include <QTest>

#include "AppFixture.h"

namespace {

// ASCII text as UTF-16 little-endian with its byte-order mark.
std::string utf16le(const std::string& ascii) {
    // The byte-order mark FF FE comes first, the low byte leading as in the units that follow.
    std::string out = "\xff\xfe";
    for (char c : ascii) {
        out += c;
        // The zero is the high byte of each unit, which is right for ASCII only. The 14 characters
        // of a bare header and trailer become 2 + 28 = 30 bytes.
        out += '\0';
    }
    return out;
}

// Each test hands raw bytes to openText() and looks at what the window made of them: the status
// bar, the lists, the alerts and the saved file. Where an alert may come, its answer is set before
// opening and events are processed before the alerts are counted.
class EncodingInWindowTest : public AppFixture {
protected:
    static std::string fixtureBytes() {
        return testsupport::slurp(std::string(KINLOOM_TEST_DATA) + "/ansel-names.ged");
    }
};

TEST_F(EncodingInWindowTest, AnAnselFileShowsItsNamesAndSavesTheSameBytes) {
    Alerts::pressButton("OK");
    MyDocument* doc = openText(fixtureBytes(), "ansel.ged");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->encodingText->text().toStdString(), "Encoding: ANSEL");
    // Gives an alert raised after openText() returned its chance to appear; without this the check
    // for none would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Alerts::shown().empty()) << "every byte of the file is defined";

    doc->indiSearchField->insert(QString::fromUtf8("mü"));  // QTest types ASCII only
    // The file holds ANSEL bytes, yet the list gives UTF-8, and a lower-case search finds the
    // capital M.
    EXPECT_EQ(column(*doc->indiTable, "surname"), std::vector<std::string>{"M\xc3\xbcller"});
    EXPECT_EQ(column(*doc->indiTable, "givenName"), std::vector<std::string>{"J\xc3\xbcrgen"});

    doc->handleContentChange();  // edited, nothing changed
    ASSERT_TRUE(doc->saveDocument());
    const std::string saved = testsupport::slurp(path("ansel.ged"));
    // Saving rewrites only the submitter's date line.
    auto withoutDate = [](std::string text) {
        // The pattern is 15 characters long, so the search for the line's end starts at the date
        // itself. Both lines go and the newline after them stays; text without the pattern comes
        // back unchanged.
        const std::size_t at = text.find("\n1 CHAN\n2 DATE ");
        if (at != std::string::npos) text.erase(at, text.find('\n', at + 15) - at);
        return text;
    };
    EXPECT_EQ(withoutDate(saved), withoutDate(fixtureBytes()));
}

TEST_F(EncodingInWindowTest, UndefinedBytesAreReportedOnTheWindowAndKept) {
    Alerts::pressButton("OK");
    // The literal is split after \xfc because the b that follows is a hex digit and would be read
    // as part of the escape.
    const std::string text =
        "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME A\xfc"
        "b /C\xfd/\n0 TRLR\n";
    MyDocument* doc = openText(text, "undefined.ged");
    ASSERT_NE(doc, nullptr);
    QCoreApplication::processEvents();
    // The two bytes, FC and FD, share one alert that counts them.
    ASSERT_EQ(Alerts::shown().size(), 1u);
    const AlertRequest& alert = Alerts::shown()[0];
    EXPECT_TRUE(alert.sheet);
    EXPECT_EQ(alert.title,
              "The document \xe2\x80\x9cundefined.ged\xe2\x80\x9d holds 2 bytes that ANSEL does "
              "not define.");

    doc->handleContentChange();
    ASSERT_TRUE(doc->saveDocument());
    // Both bytes return to the file as they were, with no substitute character.
    EXPECT_NE(testsupport::slurp(path("undefined.ged"))
                  .find("1 NAME A\xfc"
                        "b /C\xfd/\n"),
              std::string::npos);
}

TEST_F(EncodingInWindowTest, StrayUtf8BytesAreReportedOnTheWindow) {
    // In the first case C3 opens a two-byte sequence that "(" can't finish. In the second the
    // byte-order mark outweighs the ANSEL header, so FF and E8 count as stray UTF-8. In the third
    // C3 A9 is a complete é.
    const struct {
        const char* name;
        std::string bytes;
        const char* title;  // empty: no alert
    } cases[] = {
        {"one.ged", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME a\xc3(b /Lee/\n0 TRLR\n",
         "The document \xe2\x80\x9cone.ged\xe2\x80\x9d holds 1 byte that is not valid UTF-8."},
        {"marked.ged",
         "\xef\xbb\xbf"
         "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME \xff /M\xe8uller/\n0 TRLR\n",
         "The document \xe2\x80\x9cmarked.ged\xe2\x80\x9d holds 2 bytes that are not valid "
         "UTF-8."},
        {"valid.ged", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ren\xc3\xa9\n0 TRLR\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts pile up across the cases, so the count of one holds only after clearing.
        Alerts::clearShown();
        Alerts::pressButton("OK");
        MyDocument* doc = openText(c.bytes, c.name);
        ASSERT_NE(doc, nullptr);
        QCoreApplication::processEvents();
        if (*c.title == '\0') {
            EXPECT_TRUE(Alerts::shown().empty());
            continue;
        }
        ASSERT_EQ(Alerts::shown().size(), 1u);
        const AlertRequest& alert = Alerts::shown()[0];
        EXPECT_TRUE(alert.sheet);
        EXPECT_EQ(alert.title, c.title);
        // Unlike undefined ANSEL bytes, these are not kept: C3 is read as Ã and saved as the two
        // bytes of that character.
        EXPECT_EQ(alert.message,
                  "Each was read as its Windows-1252 character and will be saved as UTF-8.");
    }
}

TEST_F(EncodingInWindowTest, TheStatusBarNamesEveryEncodingRead) {
    // No case names a character set, so the bytes decide: plain ASCII shows as UTF-8, a mark
    // settles the second and fourth, and E9 before a space is not valid UTF-8, which leaves
    // Windows-1252.
    const struct {
        const char* name;
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"plain.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n", "Encoding: UTF-8"},
        {"bom.ged",
         "\xef\xbb\xbf"
         "0 HEAD\n0 TRLR\n",
         "Encoding: UTF-8 with byte-order mark"},
        {"cp1252.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME Ren\xe9 /Lee/\n0 TRLR\n",
         "Encoding: Windows-1252"},
        {"utf16.ged", utf16le("0 HEAD\n0 TRLR\n"), "Encoding: UTF-16 LE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyDocument* doc = openText(c.bytes, c.name);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->encodingText->text().toStdString(), c.shown);
    }
}

}  // namespace
