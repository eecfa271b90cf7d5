/*
 * Exports whole sites through SiteWriter into temporary folders and checks the files that come
 * out. Helpers read a tree of files into a map, pull the link targets out of a page and work out
 * the links a store should lead to, so that tests can compare bytes, link order or the set of
 * files. Some tests compare with hand-written sites, one takes the store's own name queries as its
 * reference, and others build small stores to reach a single rule, such as name clashes or
 * encodings. Comparing dated output needs one ScopedClock alive for both the export and the
 * expected text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "DocumentOpen.h"
#include "GCFile.h"
#include "HtmlWriter.h"
#include "INDI.h"
#include "PersonPage.h"
#include "SiteWriter.h"
#include "TestSupport.h"
#include "TextCodec.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Every file under root, by its path relative to root, with its bytes.
std::map<std::string, std::string> readTree(const fs::path& root) {
    // Folders are skipped, so an empty one leaves no trace here; EmptyStore looks at INDI directly
    // for that reason. Lookups such as surnames/index.html rely on forward slashes as separators
    // in the keys.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = slurp(entry.path());
    return files;
}

// Names first, bytes second: the missing and the unexpected files are each reported as one list,
// and bytes are compared only for names in both trees, so a missing file is not reported twice.
void expectSameTree(const std::map<std::string, std::string>& expected,
                    const std::map<std::string, std::string>& actual) {
    std::vector<std::string> missing, extra;
    for (const auto& [name, bytes] : expected)
        if (!actual.count(name)) missing.push_back(name);
    for (const auto& [name, bytes] : actual)
        if (!expected.count(name)) extra.push_back(name);
    EXPECT_TRUE(missing.empty()) << "missing " << testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "unexpected " << testing::PrintToString(extra);
    for (const auto& [name, bytes] : expected) {
        auto it = actual.find(name);
        if (it != actual.end()) {
            EXPECT_EQ(bytes, it->second) << "in " << name;
        }
    }
}

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty: an empty string matches at every position and the loop would not
// end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Several tests count on details of this data, such as Mary without a surname, both Smith and
// smith, and the number of progress steps. A change here also means changing the hand-written
// sites beside it.
const fs::path kFixture = dataDir() / "site-small" / "family.ged";

// Keeps phases and percentages in call order, so tests can check the sequence as well as the
// content; log lines are merely counted.
class RecordingProgress : public SiteProgress {
public:
    void phase(std::string_view header) override { phases.emplace_back(header); }
    void progress(double percent, int, int) override { percents.push_back(percent); }
    void log(std::string_view) override { ++logLines; }
    std::vector<std::string> phases;
    std::vector<double> percents;
    int logLines = 0;
};

// A store of awkward names: case twins, several words, doubled blanks, letters that capitalise
// to ASCII (dotless i, long s), non-ASCII initials, missing names, more than 20 on one letter.
std::unique_ptr<GCFile> awkwardStore() {
    const char* names[] = {
        "John /Smith/",    "jane /smith/",    "Al /SMITH/",    "Vincent /van Gogh/",
        "Theo /Van Gogh/", "x /de la  Cruz/", "ıvan /ıvanov/", "ſam /ſmith/",
        "Ölaf /Ørsted/",   "Nobody",          "/Lonely/",      " Pad / spaced  out /",
        "Ann /O'Neil/",    "Bea /A&B <co>/",  "Cy /%20/",      "Dee /smith jones/"};
    std::string text = "0 HEAD\n";
    int n = 0;
    for (const char* name : names)
        text += "0 @I" + std::to_string(++n) + "@ INDI\n1 NAME " + name + "\n";
    text += "0 @I" + std::to_string(++n) + "@ INDI\n1 SEX M\n";
    // The SURN line disagrees with the surname between the slashes, so the pages and the name
    // queries must settle on the same one.
    text += "0 @I" + std::to_string(++n) + "@ INDI\n1 NAME Zed /Surn/\n2 SURN Abbot\n2 NSFX III\n";
    // Names repeat: i = 0 and i = 14 both give F0 /adams/, because 14 % 7 and 14 % 2 are 0. Such
    // ties show whether the pages keep equal names in the store's order.
    for (int i = 0; i < 23; ++i)
        text += "0 @A" + std::to_string(i) + "@ INDI\n1 NAME F" + std::to_string(i % 7) + " /" +
                (i % 2 ? "Adams" : "adams") + "/\n";
    // A label without @ is its own core, so this person's page is named after the whole label.
    text += "0 label-without-at INDI\n1 NAME Plain /Label/\n0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n";
    return storeFromText(text);
}

struct GoldenCase {
    const char* expected;
    SiteSettings settings;
};

class GoldenSite : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenSite, MatchesTheHandWrittenSite) {
    ScopedClock clock;
    TempDir tmp;
    auto store = openAsDocument(kFixture.string());
    ASSERT_TRUE(store);
    SiteWriter writer(*store, GetParam().settings);
    ASSERT_TRUE(writer.exportHTML(tmp.path().string())) << writer.error();

    std::map<std::string, std::string> expected =
        readTree(dataDir() / "site-small" / GetParam().expected);
    // The expected files hold {{NOW}} where the export writes the date. It is filled in under the
    // same clock as the export, or the two could differ.
    for (auto& [name, bytes] : expected) bytes = replaceAll(bytes, "{{NOW}}", standardDateText());
    expectSameTree(expected, readTree(tmp.path()));
}

INSTANTIATE_TEST_SUITE_P(Settings, GoldenSite,
                         testing::Values(GoldenCase{"expected-stamp-email",
                                                    {"Our \"Family\" & <Friends>", true,
                                                     "me&you@example.org"}},
                                         GoldenCase{"expected-plain", {"Kinloom 3.0", false, ""}}));

// The label core: the text between the first two "@", or the whole label.
std::string core(const std::string& label) {
    // Both @I1@X and plain I1 give I1. With a single @ next is npos, and the rest of the label is
    // taken.
    const size_t at = label.find('@');
    if (at == std::string::npos) return label;
    const size_t next = label.find('@', at + 1);
    return label.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
}

// The targets of the page's links, in page order, with the line feeds a browser drops.
std::vector<std::string> linkTargets(const std::string& page) {
    std::vector<std::string> targets;
    for (size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at)) {
        // Skips the six characters that open the attribute. The search goes on from the closing
        // quote; if there were none, end would be npos, the rest of the page would be taken and
        // the next find would end the loop.
        at += 6;
        const size_t end = page.find('"', at);
        std::string target = page.substr(at, end - at);
        std::erase(target, '\n');
        targets.push_back(target);
        at = end;
    }
    return targets;
}

// Names each page from the label alone, with no suffix, so it holds only for stores where no two
// people share a core. Clashes are tested in EveryPageHasAFileOfItsOwn against names written out
// by hand.
std::vector<std::string> personLinks(const std::vector<IndiPtr>& people,
                                     const std::string& prefix) {
    std::vector<std::string> links;
    for (const IndiPtr& p : people)
        links.push_back(prefix + percentEncode(core(p->fieldValue())) + ".html");
    return links;
}

// The writer groups people once instead of scanning everyone per letter and per surname; each
// letter and surname page must list the people that the store's name queries give, in order.
TEST(SiteWriter, ListPagesHoldWhatTheNameQueriesGive) {
    ScopedClock clock;
    struct Input {
        std::string name;
        std::unique_ptr<GCFile> store;
    };
    std::vector<Input> inputs;
    inputs.push_back({"fixture", openAsDocument(kFixture.string())});
    inputs.push_back({"awkward", awkwardStore()});
    inputs.push_back({"empty", GCFile::emptyStore()});
    // These samples are optional: one that is not present is left out, and the test still runs on
    // the three inputs above.
    for (const char* sample :
         {"royal92.ged", "kennedy.ged", "norse_gods_cp1252.ged", "555SAMPLE16LE.GED"}) {
        if (fs::exists(samplesDir() / sample))
            inputs.push_back({sample, openAsDocument((samplesDir() / sample).string())});
    }
    if (!fs::exists(samplesDir()))
        std::cout << "samples folder absent: comparing the small inputs only\n";
    const SiteSettings settings{"T", false, ""};
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        ASSERT_TRUE(in.store);
        TempDir tmp;
        SiteWriter writer(*in.store, settings);
        ASSERT_TRUE(writer.exportHTML(tmp.path().string())) << writer.error();
        auto files = readTree(tmp.path());
        // The pages are written in an encoding that depends on the document; decoding them first
        // lets names and links be compared with the store's text.
        for (auto& [name, bytes] : files) bytes = decodeText(bytes, nullptr);
        const size_t letterLinks = 1 + 26;  // home, then the letter bar
        for (char L = 'A'; L <= 'Z'; ++L) {
            std::vector<IndiPtr> people = in.store->indisWithPrefix(std::string(1, L));
            // Stable, because people whose names compare equal must stay in the store's order, as
            // on the page.
            std::stable_sort(people.begin(), people.end(),
                             [](auto& a, auto& b) { return a->compare(*b) < 0; });
            std::vector<std::string> links =
                linkTargets(files.at("INDI_" + std::string(1, L) + ".html"));
            ASSERT_GE(links.size(), letterLinks);
            EXPECT_EQ(std::vector<std::string>(links.begin() + letterLinks, links.end()),
                      personLinks(people, "INDI/"))
                << L;
        }
        std::vector<std::string> surnames = in.store->surnames();
        std::sort(surnames.begin(), surnames.end(),
                  [](auto& a, auto& b) { return compareText(a, b) < 0; });
        std::vector<std::string> listed;
        for (const std::string& S : surnames) {
            // The store gives ? for people without a surname, and their page is called unknown.
            // The file is looked up under the plain name, while listed holds the encoded form,
            // since that is what a link carries.
            const std::string F = S == "?" ? "unknown" : S;
            listed.push_back(percentEncode(F) + ".html");
            std::vector<std::string> links = linkTargets(files.at("surnames/" + F + ".html"));
            ASSERT_GE(links.size(), 1u);
            // Not sorted here, unlike the letter pages: a surname page is held to the order in
            // which the query itself returns people. The first link is skipped because it leads
            // home.
            EXPECT_EQ(std::vector<std::string>(links.begin() + 1, links.end()),
                      personLinks(in.store->indisWithNameContaining(S), "../INDI/"))
                << S;
        }
        std::vector<std::string> list = linkTargets(files.at("surnames/index.html"));
        EXPECT_EQ(std::vector<std::string>(list.begin() + 1, list.end()), listed);
        const std::string home = files.at("index.html");
        EXPECT_NE(
            home.find("\n" + std::to_string(surnames.size()) + " surnames in this database\n"),
            std::string::npos);
    }
}

// The links of every page of the site that lead to no file: line feeds and tabs dropped as a
// browser drops them, percent-decoded, resolved against the page's own folder.
std::vector<std::string> brokenLinks(const fs::path& site) {
    static const std::regex href("href=\"([^\"]*)\"");
    std::vector<std::string> broken;
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        if (!entry.is_regular_file()) continue;
        const std::string page = slurp(entry.path());
        for (std::sregex_iterator it(page.begin(), page.end(), href), end; it != end; ++it) {
            std::string target = (*it)[1];
            std::erase(target, '\n');
            std::erase(target, '\t');
            if (target.starts_with("mailto:")) continue;
            // Only a regular file will do, so a link that resolves to a folder counts as broken
            // too.
            if (!fs::is_regular_file(entry.path().parent_path() /
                                     testsupport::percentDecoded(target)))
                broken.push_back(fs::relative(entry.path(), site).string() + " -> " + target);
        }
    }
    return broken;
}

// Labels that share a core (@I1@, @I1@X, I1), a label that is the first suffixed name of
// another (@I1-2@), the surname "index" (the list's own file name) and a surname "index-2", the
// surname "unknown" beside a person without surname. In the order of the records (surnames in
// their sorted order) a taken name gets the first free suffix, never another record's own name.
TEST(SiteWriter, EveryPageHasAFileOfItsOwn) {
    auto store = storeFromText(
        "0 @I1@ INDI\n1 NAME Ann /index/\n1 FAMS @F1@\n"
        "0 @I1@X INDI\n1 NAME Bob /unknown/\n1 FAMC @F1@\n"
        "0 I1 INDI\n1 NAME Cy\n1 FAMC @F1@\n"
        "0 @I1-2@ INDI\n1 NAME Dee /index-2/\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1-2@\n1 WIFE @I1@\n1 CHIL @I1@X\n1 CHIL I1\n");
    TempDir tmp;
    SiteSettings settings{"T", false, ""};
    settings.hideLiving = false;  // so that every page links its relatives
    SiteWriter writer(*store, settings);
    ASSERT_TRUE(writer.exportHTML(tmp.path().string())) << writer.error();
    const auto files = readTree(tmp.path());

    // @I1@ comes first and takes I1. @I1@X has the same core; I1-2 is not yet used at that point
    // but belongs to the record @I1-2@, so it gets I1-3, and plain I1 then gets I1-4.
    const std::pair<const char*, const char*> pageOf[] = {
        {"@I1@", "I1"}, {"@I1@X", "I1-3"}, {"I1", "I1-4"}, {"@I1-2@", "I1-2"}};
    // The label must be one of pageOf, as entry is used without a check. It is compared as
    // std::string, since comparing two const char* would compare addresses.
    auto link = [&](const char* label) {
        const auto* entry = std::find_if(std::begin(pageOf), std::end(pageOf),
                                         [&](auto& p) { return p.first == std::string(label); });
        return "<a href=\"" + std::string(entry->second) + ".html\">" +
               htmlEscape(personDisplayName(*store->indiWithLabel(label))) + "</a>";
    };
    for (const auto& [label, page] : pageOf) {
        SCOPED_TRACE(label);
        const std::string name = htmlEscape(personDisplayName(*store->indiWithLabel(label)));
        const auto it = files.find("INDI/" + std::string(page) + ".html");
        ASSERT_NE(it, files.end());
        EXPECT_NE(it->second.find("<h2>" + name + "</h2>"), std::string::npos);
    }
    // Ann's relatives are her spouse Dee and the children Bob and Cy. Each link must lead to the
    // page name settled above, not to the bare core.
    const std::string& ann = files.at("INDI/I1.html");
    for (const char* relative : {"@I1-2@", "@I1@X", "I1"})
        EXPECT_NE(ann.find(link(relative)), std::string::npos) << relative << "\n" << ann;
    EXPECT_NE(files.at("INDI/I1-2.html").find(link("@I1@")), std::string::npos);

    // The list keeps its own file; each surname page is its own.
    EXPECT_EQ(linkTargets(files.at("surnames/index.html")),
              (std::vector<std::string>{"../index.html", "unknown.html", "index-3.html",
                                        "index-2.html", "unknown-2.html"}));
    // In sorted order the missing surname comes first and takes unknown. The surname index finds
    // its name used by the list and index-2 owned by another surname, so it becomes index-3;
    // index-2 keeps its own name, and the real surname unknown becomes unknown-2.
    const std::pair<const char*, std::vector<std::string>> surnamePages[] = {
        {"unknown", {"../INDI/I1-4.html"}},
        {"index-3", {"../INDI/I1.html"}},
        {"index-2", {"../INDI/I1-2.html"}},
        {"unknown-2", {"../INDI/I1-3.html"}}};
    for (const auto& [page, people] : surnamePages) {
        const std::vector<std::string> links =
            linkTargets(files.at("surnames/" + std::string(page) + ".html"));
        ASSERT_FALSE(links.empty()) << page;
        EXPECT_EQ(std::vector<std::string>(links.begin() + 1, links.end()), people) << page;
    }
    const std::vector<std::string> letterI = linkTargets(files.at("INDI_I.html"));
    EXPECT_EQ(std::vector<std::string>(letterI.begin() + 27, letterI.end()),
              (std::vector<std::string>{"INDI/I1.html", "INDI/I1-2.html"}));
    // Only Bob: Cy has no surname and so is on no letter page, though his surname page is called
    // unknown.
    const std::vector<std::string> letterU = linkTargets(files.at("INDI_U.html"));
    EXPECT_EQ(std::vector<std::string>(letterU.begin() + 27, letterU.end()),
              (std::vector<std::string>{"INDI/I1-3.html"}));

    // One home page, 26 letter pages, the surname list with its four pages, and four people: 36
    // files.
    EXPECT_EQ(files.size(), 1u + 26u + 5u + 4u);
    EXPECT_EQ(brokenLinks(tmp.path()), std::vector<std::string>{});
}

TEST(SiteWriter, EmptyStore) {
    TempDir tmp;
    auto store = GCFile::emptyStore();
    SiteWriter writer(*store, SiteSettings{"T", false, ""});
    ASSERT_TRUE(writer.exportHTML(tmp.path().string()));
    const std::string home = slurp(tmp.path() / "index.html");
    EXPECT_NE(home.find("<p>\n0 individual records in this database<br>\n0 family records in this "
                        "database\n<br>\n"
                        "0 surnames in this database\n\n\n\n\n\n</table>"),
              std::string::npos);
    auto files = readTree(tmp.path());
    EXPECT_EQ(files.size(), 26u + 2u);
    // The folder is made even when nobody goes into it. readTree collects files only and cannot
    // show that.
    EXPECT_TRUE(fs::is_directory(tmp.path() / "INDI"));
    EXPECT_TRUE(fs::is_empty(tmp.path() / "INDI"));
    const std::string page = slurp(tmp.path() / "INDI_Q.html");
    EXPECT_NE(
        page.find(
            "<a href=\"INDI_Z.html\">\nZ</a>\n<p><tr><td valign=top></table></body></html>\n"),
        std::string::npos);
    EXPECT_NE(slurp(tmp.path() / "surnames" / "index.html").find("<p>\n</table></body></html>\n"),
              std::string::npos);
}

TEST(SiteWriter, SecondColumnPastTwentyEntries) {
    // 20 is the last size with one column; 21 and 22 split, once with an odd and once with an even
    // count.
    for (int n : {20, 21, 22}) {
        SCOPED_TRACE(n);
        std::string text;
        // Numbers start at 10 so that all have two digits and sort as text in the same order as by
        // value, N10 up to N31.
        for (int i = 0; i < n; ++i)
            text += "0 @P" + std::to_string(i + 10) + "@ INDI\n1 NAME N" + std::to_string(i + 10) +
                    " /Adams/\n";
        auto store = storeFromText(text);
        TempDir tmp;
        SiteWriter writer(*store, SiteSettings{});
        ASSERT_TRUE(writer.exportHTML(tmp.path().string()));
        const std::string page = slurp(tmp.path() / "INDI_A.html");
        const size_t second = page.find("<td valign=top>", page.find("<td valign=top>") + 1);
        if (n <= 20) {
            EXPECT_EQ(second, std::string::npos);
        } else {
            ASSERT_NE(second, std::string::npos);
            // The first column takes n / 2 entries, rounded down. For 21 that is 10, P10 to P19,
            // so the second column opens with P20; for 22 it opens with P21.
            const std::string at =
                "<td valign=top><a href=\"INDI/P" + std::to_string(n / 2 + 10) + ".html\">";
            EXPECT_EQ(page.compare(second, at.size(), at), 0) << page.substr(second, 60);
        }
    }
}

TEST(SiteWriter, UnknownSurnameAndCaseTwins) {
    TempDir tmp;
    auto store = openAsDocument(kFixture.string());
    SiteWriter writer(*store, SiteSettings{});
    ASSERT_TRUE(writer.exportHTML(tmp.path().string()));
    const std::string list = slurp(tmp.path() / "surnames" / "index.html");
    EXPECT_NE(list.find("<p><a href=\"\nunknown.html\">\nunknown</a><br>\n"), std::string::npos);
    EXPECT_LT(list.find("\nSmith.html"), list.find("\nsmith.html"));
    // Surnames that differ only in case have a file each, which takes a file system that tells
    // case apart; elsewhere both names would mean the same file.
    EXPECT_TRUE(fs::exists(tmp.path() / "surnames" / "Smith.html"));
    EXPECT_TRUE(fs::exists(tmp.path() / "surnames" / "smith.html"));
    // "Mary" has no surname and is on no letter page.
    for (char L = 'A'; L <= 'Z'; ++L)
        EXPECT_EQ(slurp(tmp.path() / ("INDI_" + std::string(1, L) + ".html")).find("Mary"),
                  std::string::npos)
            << L;
}

TEST(SiteWriter, NamePartWithSlashFailsAndStaysInsideTheFolder) {
    struct Case {
        const char* what;
        const char* gedcom;
    } cases[] = {
        {"surname", "0 @I1@ INDI\n1 NAME Bob /x/\n2 SURN ../../outside\n"},
        {"label", "0 @../../outside@ INDI\n1 NAME Bob /Smith/\n"},
        {"label with one slash", "0 @I/1@ INDI\n1 NAME Bob /Smith/\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        // Two levels below tmp, so that ../../outside, taken from a subfolder of the site, would
        // land in a, still inside the tree scanned below.
        const fs::path site = tmp.path() / "a" / "site";
        fs::create_directories(site);
        auto store = storeFromText(c.gedcom);
        SiteWriter writer(*store, SiteSettings{});
        EXPECT_FALSE(writer.exportHTML(site.string()));
        EXPECT_NE(writer.error().find("/"), std::string::npos) << writer.error();
        for (const auto& entry : fs::recursive_directory_iterator(tmp.path())) {
            const std::string p = entry.path().string();
            EXPECT_TRUE(p.starts_with(site.string()) || p == (tmp.path() / "a").string()) << p;
            EXPECT_EQ(p.find("outside"), std::string::npos) << p;
        }
    }
}

TEST(SiteWriter, TextFromTheFileIsEscaped) {
    TempDir tmp;
    auto store = openAsDocument(kFixture.string());
    SiteWriter writer(*store, SiteSettings{"<b>Title</b>", true, "<x>@y"});
    ASSERT_TRUE(writer.exportHTML(tmp.path().string()));
    for (const auto& [name, bytes] : readTree(tmp.path())) {
        // The fixture brings the script tag, the settings bring the other two. The search covers
        // whole pages, so the exporter's own markup must not use a plain bold tag either.
        EXPECT_EQ(bytes.find("<script>"), std::string::npos) << name;
        EXPECT_EQ(bytes.find("<b>"), std::string::npos) << name;
        EXPECT_EQ(bytes.find("<x>"), std::string::npos) << name;
    }
    EXPECT_NE(slurp(tmp.path() / "INDI_B.html")
                  .find(">Brown &amp; &quot;Co&quot;, &lt;script&gt;Eve </a>"),
              std::string::npos);
    // The file name keeps the raw ampersand and quotes; the angle brackets in the page text are
    // escaped.
    EXPECT_NE(
        slurp(tmp.path() / "surnames" / "Brown & \"Co\".html").find("&lt;script&gt;Eve Brown"),
        std::string::npos);
}

TEST(SiteWriter, PagesUseTheDocumentsEncoding) {
    // Pages follow the document's encoding as long as it can hold the text: ü fits Windows-1252 as
    // the byte FC, whereas Ł (U+0141) does not, and the page becomes UTF-16 little endian with a
    // byte order mark. For ANSEL the pages are UTF-8 with a mark, for UTF-8 documents they have
    // none.
    struct Case {
        TextEncoding encoding;
        const char* name;
        std::string expectStart;   // first bytes of the surname list
        // The UTF-16 case passes a length of 6, because its zero bytes would otherwise end the
        // string early; the bytes spell Łuk.
        std::string expectInside;  // the surname in it
    } cases[] = {
        {TextEncoding::Windows1252, "Ana /M\xC3\xBCller/", "<html>", "M\xFCller"},
        {TextEncoding::Windows1252, "Ana /\xC5\x81ukasz/", "\xFF\xFE<",
         std::string("\x41\x01u\0k\0", 6)},
        {TextEncoding::Utf8, "Ana /M\xC3\xBCller/", "<html>", "M\xC3\xBCller"},
        // No browser reads ANSEL.
        {TextEncoding::Ansel, "Ana /M\xC3\xBCller/", "\xEF\xBB\xBF<html>", "M\xC3\xBCller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = storeFromText(std::string("0 @I1@ INDI\n1 NAME ") + c.name + "\n");
        store->setEncoding({c.encoding, false});
        TempDir tmp;
        SiteWriter writer(*store, SiteSettings{});
        ASSERT_TRUE(writer.exportHTML(tmp.path().string()));
        const std::string list = slurp(tmp.path() / "surnames" / "index.html");
        EXPECT_EQ(list.substr(0, c.expectStart.size()), c.expectStart);
        EXPECT_NE(list.find(c.expectInside), std::string::npos);
    }
}

TEST(SiteWriter, ReportsPhasesProgressAndOneLogLinePerPage) {
    TempDir tmp;
    auto store = openAsDocument(kFixture.string());
    RecordingProgress progress;
    SiteWriter writer(*store, SiteSettings{}, &progress);
    ASSERT_TRUE(writer.exportHTML(tmp.path().string()));
    EXPECT_EQ(progress.phases,
              (std::vector<std::string>{"Building Index Pages", "Building Surname Pages",
                                        "Building Individual Pages"}));
    EXPECT_EQ(progress.logLines, 26 + 9);
    ASSERT_EQ(progress.percents.size(), 9u);
    // The first of nine reports is 0 and the last is 8 * 100 / 9, about 88.9. A report of 100 does
    // not come, so a receiver cannot wait for it as the sign of the end.
    EXPECT_DOUBLE_EQ(progress.percents.front(), 0.0);
    EXPECT_DOUBLE_EQ(progress.percents.back(), 8 * 100.0 / 9);
}

TEST(SiteWriter, FailedWrites) {
    auto store = openAsDocument(kFixture.string());
    {
        SCOPED_TRACE("folder missing: the first letter page fails, nothing is made");
        TempDir tmp;
        SiteWriter writer(*store, SiteSettings{});
        // The target folder must exist beforehand, as the export does not create it. Letter pages
        // are written first, so INDI_A.html is the one named in the error.
        EXPECT_FALSE(writer.exportHTML((tmp.path() / "missing").string()));
        EXPECT_NE(writer.error().find("INDI_A.html"), std::string::npos) << writer.error();
        EXPECT_FALSE(fs::exists(tmp.path() / "missing"));
    }
    {
        SCOPED_TRACE("a file where the individual pages' folder belongs");
        TempDir tmp;
        // A plain file under the folder's name keeps INDI from being made, so the failure comes
        // only when the individual pages are due.
        spit(tmp.path() / "INDI", "not a folder");
        SiteWriter writer(*store, SiteSettings{});
        EXPECT_FALSE(writer.exportHTML(tmp.path().string()));
        EXPECT_EQ(slurp(tmp.path() / "INDI"), "not a folder");
        // Pages written before the failure stay on disk; nothing is rolled back.
        EXPECT_TRUE(fs::exists(tmp.path() / "surnames" / "smith.html"));
        EXPECT_NE(writer.error().find("I1.html"), std::string::npos) << writer.error();
    }
}

TEST(SiteWriter, RewritingKeepsOtherFilesAndReplacesPages) {
    TempDir tmp;
    auto store = openAsDocument(kFixture.string());
    spit(tmp.path() / "INDI_A.html", "old");
    spit(tmp.path() / "notes.txt", "mine");
    SiteWriter writer(*store, SiteSettings{});
    ASSERT_TRUE(writer.exportHTML(tmp.path().string()));
    EXPECT_NE(slurp(tmp.path() / "INDI_A.html"), "old");
    EXPECT_EQ(slurp(tmp.path() / "notes.txt"), "mine");
    // A name starting with a dot marks a temporary file. None may be left in the site or its
    // subfolders after a successful export.
    for (const auto& entry : fs::recursive_directory_iterator(tmp.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("."))
            << "temporary file left: " << entry.path();
}

}  // namespace
