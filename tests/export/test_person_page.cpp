// Person pages: the hand-written pages of a small family, who counts as possibly living, and how
// relatives, notes and sources are shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "DocumentOpen.h"
#include "GCFile.h"
#include "INDI.h"
#include "LivingRule.h"
#include "SiteWriter.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const fs::path kFamily = dataDir() / "site-family";

// Reads one level only, keyed by bare file name. The iterator throws when the folder is absent, so
// a missing folder ends the test with an exception and is not compared as an empty set of pages.
std::map<std::string, std::string> readFolder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = slurp(entry.path());
    return files;
}

// Writes the site of store and returns its person pages by file name.
std::map<std::string, std::string> personPages(const GCFile& store, bool hideLiving,
                                               const SiteSettings& base = {"Family", false, ""}) {
    TempDir tmp;
    SiteSettings settings = base;
    // The parameter wins over whatever base holds, so a caller chooses hiding through hideLiving
    // alone; the three braced default values do not set it.
    settings.hideLiving = hideLiving;
    SiteWriter writer(store, settings);
    // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function returning void.
    // After a failed export the code still goes on to read the INDI folder.
    EXPECT_TRUE(writer.exportHTML(tmp.path().string())) << writer.error();
    return readFolder(tmp.path() / "INDI");
}

void expectSamePages(const std::map<std::string, std::string>& expected,
                     const std::map<std::string, std::string>& actual) {
    // Equal sizes plus every expected name found means that both sets of names are the same. An
    // extra page shows up only as a size difference, without its name.
    EXPECT_EQ(expected.size(), actual.size());
    for (const auto& [name, bytes] : expected) {
        auto it = actual.find(name);
        // A fatal failure leaves this helper but not the test that called it. It has to be fatal
        // because the next line reads through the iterator.
        ASSERT_NE(it, actual.end()) << name;
        EXPECT_EQ(bytes, it->second) << "in " << name;
    }
}

// Dead grandparents, their son (buried), his possibly living wife, two living grandchildren
// (one without a name) and a cousin whose FAMC names no family. "Today" is 7 March 2006.
TEST(PersonPage, SmallFamilyMatchesTheHandWrittenPages) {
    // Must outlive both exports: who may be living depends on today's date, and the expected pages
    // hold for the fixed one.
    ScopedClock clock;
    auto store = openAsDocument((kFamily / "family.ged").string());
    ASSERT_TRUE(store);
    const auto hidden = readFolder(kFamily / "expected-hidden");
    {
        SCOPED_TRACE("people who may be living withheld");
        expectSamePages(hidden, personPages(*store, true));
    }
    {
        SCOPED_TRACE("everyone shown: only the pages that name the living change");
        // Start from the hidden set and overwrite just the pages that differ. A page absent from
        // expected-shown must therefore be identical in both modes, and is maintained in
        // expected-hidden alone.
        auto shown = hidden;
        for (auto& [name, bytes] : readFolder(kFamily / "expected-shown")) shown[name] = bytes;
        expectSamePages(shown, personPages(*store, false));
    }
}

// One person's circumstances as a complete GEDCOM text, with the verdict expected. Each text needs
// a record labelled @P@, or the table test stops there.
struct LivingCase {
    const char* what;
    const char* gedcom;  // the person looked at is @P@
    bool living;
};

// "Today" is 7 March 2006; years count by calendar year, so 1895 is 111 years ago.
const LivingCase kLivingCases[] = {
    {"nothing known", "0 @P@ INDI\n1 NAME A /B/\n", true},
    {"death without date", "0 @P@ INDI\n1 DEAT\n", false},
    {"death Y", "0 @P@ INDI\n1 DEAT Y\n", false},
    {"burial", "0 @P@ INDI\n1 BURI\n", false},
    {"cremation", "0 @P@ INDI\n1 CREM\n", false},
    {"born 111 years ago", "0 @P@ INDI\n1 BIRT\n2 DATE 31 DEC 1895\n", false},
    {"born 110 years ago", "0 @P@ INDI\n1 BIRT\n2 DATE 1 JAN 1896\n", true},
    {"qualified date", "0 @P@ INDI\n1 BIRT\n2 DATE ABT 1890\n", false},
    {"any event", "0 @P@ INDI\n1 BIRT\n2 DATE 1950\n1 OCCU\n2 DATE 1880\n", false},
    {"a line that is no event", "0 @P@ INDI\n1 RESI\n2 DATE 1850\n", true},
    {"unreadable date", "0 @P@ INDI\n1 BIRT\n2 DATE 1850?\n", true},
    {"other calendar", "0 @P@ INDI\n1 BIRT\n2 DATE @#DJULIAN@ 1850\n", true},
    {"date in the future", "0 @P@ INDI\n1 BIRT\n2 DATE 2100\n", true},
    {"marriage 101 years ago",
     "0 @P@ INDI\n1 FAMS @F@\n0 @F@ FAM\n1 HUSB @P@\n1 MARR\n2 DATE 1905\n", false},
    {"marriage 100 years ago",
     "0 @P@ INDI\n1 FAMS @F@\n0 @F@ FAM\n1 HUSB @P@\n1 MARR\n2 DATE 1906\n", true},
    {"spouse born 131 years ago",
     "0 @P@ INDI\n1 FAMS @F@\n0 @S@ INDI\n1 BIRT\n2 DATE 1875\n0 @F@ FAM\n1 HUSB @P@\n1 WIFE @S@\n",
     false},
    {"spouse born 130 years ago",
     "0 @P@ INDI\n1 FAMS @F@\n0 @S@ INDI\n1 BIRT\n2 DATE 1876\n0 @F@ FAM\n1 HUSB @P@\n1 WIFE @S@\n",
     true},
    {"own birth in a family without partner",
     "0 @P@ INDI\n1 BIRT\n2 DATE 1900\n1 FAMS @F@\n0 @F@ FAM\n1 WIFE @P@\n", true},
    {"child born 91 years ago",
     "0 @P@ INDI\n1 FAMS @F@\n0 @C@ INDI\n1 BIRT\n2 DATE 1915\n0 @F@ FAM\n1 WIFE @P@\n1 CHIL @C@\n",
     false},
    {"child born 90 years ago",
     "0 @P@ INDI\n1 FAMS @F@\n0 @C@ INDI\n1 BIRT\n2 DATE 1916\n0 @F@ FAM\n1 WIFE @P@\n1 CHIL @C@\n",
     true},
    {"mother born 151 years ago",
     "0 @P@ INDI\n1 FAMC @F@\n0 @M@ INDI\n1 BIRT\n2 DATE 1855\n0 @F@ FAM\n1 WIFE @M@\n1 CHIL @P@\n",
     false},
    {"father born 150 years ago",
     "0 @P@ INDI\n1 FAMC @F@\n0 @M@ INDI\n1 BIRT\n2 DATE 1856\n0 @F@ FAM\n1 HUSB @M@\n1 CHIL @P@\n",
     true},
    {"a sibling proves nothing",
     "0 @P@ INDI\n1 FAMC @F@\n0 @B@ INDI\n1 BIRT\n2 DATE 1800\n0 @F@ FAM\n1 CHIL @P@\n1 CHIL @B@\n",
     true},
    {"dangling links prove nothing", "0 @P@ INDI\n1 FAMC @X@\n1 FAMS @Y@\n", true},
    // GEDCOM years have three or four digits; a shorter one is a shortened year, so unknown.
    {"two-digit year", "0 @P@ INDI\n1 BIRT\n2 DATE 5 MAY 90\n", true},
    {"two-digit year alone", "0 @P@ INDI\n1 BIRT\n2 DATE 12\n", true},
    {"qualified one-digit year", "0 @P@ INDI\n1 BIRT\n2 DATE ABT 7\n", true},
    {"short year of a relative",
     "0 @P@ INDI\n1 FAMC @F@\n0 @M@ INDI\n1 BIRT\n2 DATE MAR 55\n"
     "0 @F@ FAM\n1 WIFE @M@\n1 CHIL @P@\n",
     true},
    {"three-digit year", "0 @P@ INDI\n1 BIRT\n2 DATE 5 MAY 890\n", false},
    {"four digits with leading zeros", "0 @P@ INDI\n1 BIRT\n2 DATE 0090\n", false},
};

TEST(LivingRule, Table) {
    ScopedClock clock;
    for (const LivingCase& c : kLivingCases) {
        SCOPED_TRACE(c.what);
        auto store = storeFromText(c.gedcom);
        IndiPtr person = store->indiWithLabel("@P@");
        ASSERT_TRUE(person);
        // The limits are strict and compare year numbers, not elapsed time. Someone born 31 DEC
        // 1895 has lived only 110 full years by 7 March 2006, yet 2006 - 1895 = 111 exceeds the
        // limit of 110 and gives false; 1 JAN 1896 gives 110 and stays true. Relatives have limits
        // of their own: marriage 100, child's birth 90, spouse's birth 130, parent's birth 150.
        EXPECT_EQ(isPossiblyLiving(*person, *store, todayDate()), c.living);
    }
}

// The body of the page: what follows the home link.
std::string body(const std::string& page) {
    // The marker includes what directly follows the link when the settings have no contact
    // address. With an address a " | " comes there instead, the marker is not found and the whole
    // page is returned.
    const std::string from = "<a href=\"../index.html\">Home</a>\n<p>";
    const size_t at = page.find(from);
    return at == std::string::npos ? page : page.substr(at + from.size());
}

// Texts are matched byte for byte, line feeds included. One long string therefore also fixes the
// order of its lines, while separate strings in has may occur in any order.
struct PageCase {
    const char* what;
    const char* gedcom;
    const char* page;  // file name under INDI/
    // In the source case the event's @S2@ comes before the person's own sources. It has no title,
    // so its label is shown, as is @S9@, which names no record.
    std::vector<std::string> has;
    // Catches wrong links and repeats: the source case cites @S1@ twice, and Census must not be
    // listed twice in a row.
    std::vector<std::string> hasNot;
};

// Everyone here is dead, so every detail is shown.
const PageCase kPageCases[] = {
    {"a relative whose label another record has too is linked to their own page",
     "0 @I1@ INDI\n1 NAME First /One/\n1 DEAT Y\n1 FAMS @F@\n"
     "0 @I1@ INDI\n1 NAME Second /One/\n1 DEAT Y\n"
     "0 @K@ INDI\n1 NAME Kid /One/\n1 DEAT Y\n1 FAMC @F@\n"
     "0 @F@ FAM\n1 HUSB @I1@\n1 CHIL @K@\n",
     "K.html",
     {"Father: <a href=\"I1.html\">First One</a><br>\n"},
     {"I1-2.html"}},
    {"a label that needs encoding in the link",
     "0 @P@ INDI\n1 NAME Pa /Q/\n1 DEAT Y\n1 FAMS @F@\n0 @C&1@ INDI\n1 NAME C /Q/\n1 DEAT Y\n"
     "0 @F@ FAM\n1 HUSB @P@\n1 CHIL @C&1@\n",
     "P.html",
     {"Children:<br>\n<a href=\"C%261.html\">C Q</a><br>\n"},
     {}},
    {"a spouse line naming a record that is no person",
     "0 @P@ INDI\n1 NAME Pa /Q/\n1 DEAT Y\n1 FAMS @F@\n0 @F@ FAM\n1 HUSB @P@\n1 WIFE @F@\n",
     "P.html",
     {"<p>Spouse: @F@<br>\n"},
     {"href=\"F.html\""}},
    {"a spouse family that does not name the person: both partners",
     "0 @P@ INDI\n1 NAME Pa /Q/\n1 DEAT Y\n1 FAMS @F@\n0 @H@ INDI\n1 NAME Hu /Q/\n1 DEAT Y\n"
     "0 @W@ INDI\n1 NAME Wi /Q/\n1 DEAT Y\n0 @F@ FAM\n1 HUSB @H@\n1 WIFE @W@\n",
     "P.html",
     {"Spouse: <a href=\"H.html\">Hu Q</a><br>\nSpouse: <a href=\"W.html\">Wi Q</a><br>\n"},
     {}},
    {"an event named by its TYPE, a note record, the sources of the person and its events",
     "0 @P@ INDI\n1 NAME Pa /Q/\n1 DEAT Y\n1 EVEN\n2 DATE 1850\n2 SOUR @S2@\n1 NOTE @N1@\n"
     "1 SOUR @S1@\n1 SOUR @S1@\n1 SOUR @S9@\n1 SOUR Letter from\n2 CONT Aunt Jo\n"
     "0 @S1@ SOUR\n1 TITL Census\n0 @S2@ SOUR\n1 AUTH Nobody\n0 @N1@ NOTE Kept apart\n1 CONT "
     "<b>two</b>\n",
     "P.html",
     {"<tr><td>Event</td><td>1850</td><td></td></tr>\n",
      "<h3>Notes</h3>\n<p>Kept apart<br>\n&lt;b&gt;two&lt;/b&gt;\n",
      "<h3>Sources</h3>\n@S2@<br>\nCensus<br>\n@S9@<br>\nLetter from\nAunt Jo<br>\n"},
     {"Census<br>\nCensus"}},
};

TEST(PersonPage, RelativesNotesAndSources) {
    ScopedClock clock;
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(c.what);
        auto store = storeFromText(c.gedcom);
        auto pages = personPages(*store, true);
        // Checked before the lookup below, since operator[] would add an empty page for a missing
        // name, and every hasNot text would then count as absent.
        ASSERT_TRUE(pages.count(c.page));
        const std::string text = body(pages[c.page]);
        for (const std::string& s : c.has)
            EXPECT_NE(text.find(s), std::string::npos) << s << "\nin\n" << text;
        for (const std::string& s : c.hasNot)
            EXPECT_EQ(text.find(s), std::string::npos) << s << "\nin\n" << text;
    }
}

TEST(PersonPage, FrameFollowsTheSettings) {
    ScopedClock clock;
    // Nothing tells that this person is dead, so they count as possibly living and are exported
    // with hiding on; the heading must still give the name.
    auto store = storeFromText("0 @I1@ INDI\n1 NAME A /B/\n");
    auto pages = personPages(*store, true, {"<T>", true, "a@b"});
    const std::string& page = pages["I1.html"];
    // rfind with position 0 can match only at the very start, so this is a prefix test. It also
    // shows that the title is escaped.
    EXPECT_EQ(page.rfind("<html><head><title>&lt;T&gt; " + standardDateText() + "</title>\n", 0),
              0u);
    EXPECT_NE(page.find("<i>" + standardDateText() + "</i>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"../index.html\">Home</a>\n | <a "
                        "href=\"mailto:a@b\">Contact</a>\n<p><h2>A B</h2>"),
              std::string::npos);
}

}  // namespace
