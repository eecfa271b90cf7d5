/*
 * Checks the case mapping of UTF-8 text and the store's name queries: the list of surnames, the
 * search by whole words and the search by the start of a surname. Each query test builds a small
 * store from a list of names, and people are labelled by their place in it, so "@I3@" in an
 * expected result means the third name. Results are compared as ordered lists.
 */
#include <gtest/gtest.h>

#include "GCFile.h"
#include "INDI.h"
#include "TextCase.h"

namespace {

// A name is pasted into the text as it stands, so one holding a line break can add lines below
// NAME, as the "2 NSFX" of a later test does. An empty name gives a person with no NAME line.
std::unique_ptr<GCFile> peopleNamed(const std::vector<std::string>& names) {
    std::string text;
    int n = 0;
    for (const std::string& name : names) {
        text += "0 @I" + std::to_string(++n) + "@ INDI\n";
        if (!name.empty()) text += "1 NAME " + name + "\n";
    }
    auto store = GCFile::emptyStore();
    store->loadText(text);
    return store;
}

std::vector<std::string> labels(const std::vector<IndiPtr>& people) {
    std::vector<std::string> out;
    for (const IndiPtr& p : people) out.push_back(p->fieldValue());
    return out;
}

TEST(TextCase, SimpleMappingsPerCharacter) {
    EXPECT_EQ(lowerCaseText("MÜLLER Ørsted ÉCOLE"), "müller ørsted école");
    EXPECT_EQ(capitalizedText("van gOGH"), "Van Gogh");
    EXPECT_EQ(capitalizedText("élise  DE  vries"), "Élise  De  Vries");
    // Only a blank starts a new word, so the letters after an apostrophe or hyphen become small.
    EXPECT_EQ(capitalizedText("o'BRIEN-SMITH"), "O'brien-smith");
    // Bytes that are not UTF-8 pass through unchanged.
    EXPECT_EQ(lowerCaseText("A\xff"
                            "B"),
              "a\xff"
              "b");
    EXPECT_TRUE(equalsIgnoringCase("müller", "MÜLLER"));
    // Case is ignored but accents are not: u and Ü stay different letters.
    EXPECT_FALSE(equalsIgnoringCase("muller", "MÜLLER"));
    EXPECT_TRUE(containsIgnoringCase("Anne-Marie VAN GOGH", "van g"));
}

TEST(NameQueries, Surnames) {
    auto store = peopleNamed({"A /Smith/", "B /Jones/", "C /Smith/", "D /smith/", "", "E"});
    // Each spelling appears once, in order of first use, and Smith and smith count as two. The
    // person without a name and the one without a surname share a single "?".
    EXPECT_EQ(store->surnames(), (std::vector<std::string>{"Smith", "Jones", "smith", "?"}));
}

TEST(NameQueries, WholeWordsIgnoringCase) {
    auto store = peopleNamed({"John /Smith/", "Hans /Müller/", "Ann  Lee /Ray/", "Jo /Smithers/",
                              "Mary /Smith/\n2 NSFX"});
    struct Case {
        const char* text;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"smith", {"@I1@", "@I5@"}},
        {"Smi", {}},
        {"", {}},
        {"müller", {"@I2@"}},
        {"MÜLLER hans", {"@I2@"}},
        {"john smith", {"@I1@"}},
        {"john jones", {}},
        // Two blanks make an empty word, found only where the full name has one too.
        {"ann  ray", {"@I3@"}},
        {"mary ", {"@I5@"}},
        {"john ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labels(store->indisWithNameContaining(c.text)), c.found) << c.text;
}

TEST(NameQueries, CapitalizedPrefix) {
    auto store = peopleNamed({"Vincent /van Gogh/", "Jan /Vermeer/", "J /Adams/", "K /abbot/",
                              "Ø /ørsted/", "X /Avon/", ""});
    EXPECT_EQ(labels(store->indisWithPrefix("V")), (std::vector<std::string>{"@I1@", "@I2@"}));
    EXPECT_EQ(labels(store->indisWithPrefix("v")), (std::vector<std::string>{"@I1@", "@I2@"}));
    EXPECT_EQ(labels(store->indisWithPrefix("a")),
              (std::vector<std::string>{"@I3@", "@I4@", "@I6@"}));
    EXPECT_EQ(labels(store->indisWithPrefix("AB")), (std::vector<std::string>{"@I4@"}));
    EXPECT_EQ(labels(store->indisWithPrefix("van g")), (std::vector<std::string>{"@I1@"}));
    EXPECT_EQ(labels(store->indisWithPrefix("Ø")), (std::vector<std::string>{"@I5@"}));
    // The "?" that surnames() lists also works as a prefix and finds the person without a name.
    // The empty prefix finds everybody, that person included.
    EXPECT_EQ(labels(store->indisWithPrefix("?")), (std::vector<std::string>{"@I7@"}));
    EXPECT_EQ(store->indisWithPrefix("").size(), 7u);
}

}  // namespace
