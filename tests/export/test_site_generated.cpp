// A whole site of a generated 10,000-person file: nothing private of a person who may be living
// reaches any page, and every link on every page leads to a file of the site.
//
// The generator lives beside the samples (../shared/tools/gen_gedcom.py); without it, or without
// python3, the test is skipped with a message.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "DocumentOpen.h"
#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "SiteWriter.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const char* const kWithheld = "Details withheld: this person may be living.";

// Gives every DATE, PLAC, NOTE and SOUR text of a person a marker "LEAKP<core>#<n>" (a family's
// marriage date "LEAKF<core>#<n>"), so that any of them found on a page names its owner. Dates
// get the marker as a trailing phrase, which the date reader skips, so nobody's dates change;
// every citation points at a source record of its own whose title is the marker.
std::string markPrivateTexts(const std::string& gedcom) {
    std::istringstream in(gedcom);
    std::string out, sources, line, owner;
    int n = 0, sourceCount = 0;
    bool inMarriage = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t a = line.find(' ');
        const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        const std::string level = line.substr(0, a);
        const std::string tag = a == std::string::npos ? "" : line.substr(a + 1, b - a - 1);
        std::string value = b == std::string::npos ? "" : line.substr(b + 1);
        if (level == "0") {
            owner.clear();
            if (line.ends_with(" INDI")) owner = "LEAKP" + tag.substr(1, tag.size() - 2);
            if (line.ends_with(" FAM")) owner = "LEAKF" + tag.substr(1, tag.size() - 2);
            if (line == "0 TRLR") out += sources;
            out += line + "\n";
            continue;
        }
        if (level == "1") inMarriage = tag == "MARR";
        const std::string marker = owner + "#" + std::to_string(++n);
        const bool person = owner.starts_with("LEAKP");
        if (owner.empty() || (!person && !(inMarriage && tag == "DATE"))) {
            out += line + "\n";
            continue;
        }
        if (tag == "DATE")
            value += " (" + marker + ")";
        else if (tag == "PLAC")
            value += " " + marker;
        else if (tag == "NOTE" && level == "1")
            value = marker + " " + value;
        else if (tag == "SOUR") {
            value = "@LS" + std::to_string(++sourceCount) + "@";
            sources += "0 " + value + " SOUR\n1 TITL " + marker + "\n";
        } else {
            out += line + "\n";
            continue;
        }
        out += level + " " + tag + " " + value + "\n";
    }
    return out;
}

std::string coreOf(const std::string& label) {
    return label.substr(1, label.size() - 2);
}

class GeneratedSite : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path tool = samplesDir().parent_path() / "tools" / "gen_gedcom.py";
        if (!fs::exists(tool) || std::system("python3 --version >/dev/null 2>&1") != 0) return;
        // Some 20,000 pages: in memory where there is a memory file system, since making and
        // removing that many files on a busy disk takes minutes.
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "kinloom-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        dir_ = new fs::path(tmpl);
        const fs::path raw = *dir_ / "raw.ged";
        const std::string cmd = "python3 '" + tool.string() + "' --people 10000 --seed 3 '" +
                                raw.string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) return;
        spit(*dir_ / "marked.ged", markPrivateTexts(slurp(raw)));
        store_ = openAsDocument((*dir_ / "marked.ged").string()).release();
        for (bool hideLiving : {true, false}) {
            const fs::path folder = *dir_ / (hideLiving ? "hidden" : "shown");
            fs::create_directory(folder);
            (hideLiving ? hidden_ : shown_) = new Pages(writeSite(hideLiving, folder));
        }
    }
    static void TearDownTestSuite() {
        delete store_;
        delete hidden_;
        delete shown_;
        if (dir_) {
            std::error_code ec;
            fs::remove_all(*dir_, ec);
        }
        delete dir_;
        store_ = nullptr;
        hidden_ = shown_ = nullptr;
        dir_ = nullptr;
    }
    using Pages = std::map<std::string, std::string>;

    void SetUp() override {
        if (!hidden_ || !shown_)
            GTEST_SKIP() << "no ../shared/tools/gen_gedcom.py or python3: nothing generated";
    }

    // The site's pages by path relative to the site folder.
    static Pages writeSite(bool hideLiving, const fs::path& folder) {
        // The generated data end in 2023.
        ScopedClock clock(ScopedClock::localNoon(2024, 1, 1));
        SiteSettings settings{"Generated", true, "owner@example.org"};
        settings.hideLiving = hideLiving;
        SiteWriter writer(*store_, settings);
        EXPECT_TRUE(writer.exportHTML(folder.string())) << writer.error();
        Pages pages;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                pages[fs::relative(entry.path(), folder).string()] = slurp(entry.path());
        return pages;
    }

    static fs::path* dir_;
    static GCFile* store_;
    static Pages* hidden_;
    static Pages* shown_;
};

fs::path* GeneratedSite::dir_ = nullptr;
GCFile* GeneratedSite::store_ = nullptr;
GeneratedSite::Pages* GeneratedSite::hidden_ = nullptr;
GeneratedSite::Pages* GeneratedSite::shown_ = nullptr;

TEST_F(GeneratedSite, NothingPrivateOfThePossiblyLivingOnAnyPage) {
    const Pages& pages = *hidden_;

    std::set<std::string> withheld;
    for (const IndiPtr& p : store_->individuals()) {
        const std::string core = coreOf(p->fieldValue());
        const std::string& page = pages.at("INDI/" + core + ".html");
        if (page.find(kWithheld) == std::string::npos) continue;
        withheld.insert(core);
        // Proven dead is never withheld; born in the last 60 years without a death line is.
        for (const char* tag : {"DEAT", "BURI", "CREM"})
            EXPECT_FALSE(p->subfieldWithType(tag)) << core;
    }
    int recentlyBorn = 0;
    for (const IndiPtr& p : store_->individuals()) {
        auto birth = p->birthDate();
        if (!birth || birth->year < 1964 || p->subfieldWithType("DEAT") ||
            p->subfieldWithType("BURI"))
            continue;
        ++recentlyBorn;
        EXPECT_TRUE(withheld.count(coreOf(p->fieldValue()))) << p->fieldValue();
    }
    EXPECT_GT(recentlyBorn, 100);
    EXPECT_GT(withheld.size(), 1000u);

    // A family's marriage date is private when either spouse may be living.
    std::set<std::string> privateFamilies;
    for (const FamPtr& f : store_->families()) {
        for (const char* tag : {"HUSB", "WIFE"}) {
            auto spouse = f->valueOfSubfieldWithType(tag);
            if (spouse && withheld.count(coreOf(*spouse)))
                privateFamilies.insert(coreOf(f->fieldValue()));
        }
    }

    int shownMarkers = 0;
    for (const auto& [name, page] : pages) {
        for (size_t at = page.find("LEAK"); at != std::string::npos;
             at = page.find("LEAK", at + 4)) {
            const std::string owner = page.substr(at + 5, page.find('#', at) - at - 5);
            const bool isPrivate =
                page[at + 4] == 'P' ? withheld.count(owner) > 0 : privateFamilies.count(owner) > 0;
            EXPECT_FALSE(isPrivate) << page.substr(at, 20) << " on " << name;
            ++shownMarkers;
        }
    }
    // The markers do reach the pages of those who are shown.
    EXPECT_GT(shownMarkers, 10000);

    // Wherever a withheld person is named, no lifespan follows the name.
    int namedWithheld = 0;
    for (const auto& [name, page] : pages) {
        for (size_t at = page.find(".html\">"); at != std::string::npos;
             at = page.find(".html\">", at + 1)) {
            const size_t start = page.find_last_of("/\"\n", at) + 1;
            if (!withheld.count(page.substr(start, at - start))) continue;
            ++namedWithheld;
            const size_t end = page.find("</a>", at);
            EXPECT_EQ(page.compare(end, 8, "</a><br>"), 0)
                << page.substr(start, end - start + 20) << " on " << name;
        }
    }
    EXPECT_GT(namedWithheld, static_cast<int>(withheld.size()));
}

TEST_F(GeneratedSite, EveryLinkLeadsToAPageOfTheSite) {
    for (bool hideLiving : {true, false}) {
        SCOPED_TRACE(hideLiving ? "living withheld" : "everyone shown");
        const Pages& pages = hideLiving ? *hidden_ : *shown_;
        const fs::path site = *dir_ / (hideLiving ? "hidden" : "shown");
        size_t links = 0;
        std::set<std::string> missing;
        for (const auto& [name, page] : pages) {
            const fs::path folder = fs::path(name).parent_path();
            for (size_t at = page.find("href=\""); at != std::string::npos;
                 at = page.find("href=\"", at)) {
                at += 6;
                std::string target = page.substr(at, page.find('"', at) - at);
                // A browser drops line feeds and tabs inside a URL.
                std::erase(target, '\n');
                std::erase(target, '\t');
                ++links;
                if (target.starts_with("mailto:")) continue;
                const fs::path resolved =
                    (site / folder / testsupport::percentDecoded(target)).lexically_normal();
                if (!fs::is_regular_file(resolved)) missing.insert(name + " -> " + target);
            }
        }
        EXPECT_TRUE(missing.empty()) << missing.size() << " broken, first " << *missing.begin();
        EXPECT_GT(links, 50000u);
    }
}

}  // namespace
