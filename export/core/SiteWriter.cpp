#include "SiteWriter.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Dates.h"
#include "FileIO.h"
#include "GCFile.h"
#include "HtmlWriter.h"
#include "INDI.h"
#include "PersonPage.h"
#include "TextCase.h"
#include "TextCodec.h"

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The text between the first and second "@" of a label; the whole label when it has no "@".
std::string labelCore(std::string_view label) {
    size_t at = label.find('@');
    if (at == std::string_view::npos) return std::string(label);
    std::string_view rest = label.substr(at + 1);
    return std::string(rest.substr(0, rest.find('@')));
}

std::string surnameFilePart(const std::string& surname) {
    return surname == "?" ? "unknown" : surname;
}

std::string joinPath(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string path = folder;
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

// Gives each wanted name, in order, a file name that no other page of its folder has: the name
// itself while it is free, otherwise name-2, name-3, ..., skipping every name that some page
// wants for its own, so that no later record loses its own name either. Names compare byte for
// byte, as the file system compares them.
std::vector<std::string> uniqueNames(const std::vector<std::string>& wanted,
                                     std::initializer_list<std::string_view> sitePages) {
    std::unordered_set<std::string> taken;
    for (std::string_view page : sitePages) taken.emplace(page);
    std::unordered_set<std::string> inUse = taken;
    inUse.insert(wanted.begin(), wanted.end());
    // Where each name's suffixes go on; suffixes once skipped stay in use.
    std::unordered_map<std::string, int> nextSuffix;
    std::vector<std::string> names;
    names.reserve(wanted.size());
    for (const std::string& name : wanted) {
        if (taken.insert(name).second) {
            names.push_back(name);
            continue;
        }
        int& k = nextSuffix.try_emplace(name, 2).first->second;
        std::string candidate;
        do {
            candidate = name + "-" + std::to_string(k++);
        } while (!inUse.insert(candidate).second);
        names.push_back(std::move(candidate));
    }
    return names;
}

void makeFolderIfAbsent(const std::string& path) {
    // Unchecked on purpose: a folder that cannot be made shows up as a failed page inside it.
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) std::filesystem::create_directory(path, ec);
}

}  // namespace

// Everything the pages need from the people, computed once. The letter pages and the surname
// pages are defined as a scan of every person per letter and per surname; grouping once gives
// the same lists in the same order without the quadratic work.
//
// The file names of the pages are settled here too, before anything is written, and every link
// is made from them: two labels with the same core, or a surname named like the surname list,
// would otherwise write one file over the other.
struct SiteWriter::Index {
    struct Person {
        IndiPtr indi;
        std::string last, first, suffix, full, core;
        std::vector<std::string> words;  // lower-cased full name, cut at blanks
        std::string page;                // file name in D/INDI, without ".html"
    };
    std::vector<Person> people;                // store order
    std::array<std::vector<int>, 26> letters;  // each sorted as the letter page lists them
    std::vector<std::string> surnames;         // distinct, sorted by character codes
    std::vector<std::string> surnamePages;     // file name in D/surnames of each, without ".html"
    std::unordered_map<std::string, std::vector<int>> peopleWithWord;  // ascending store order

    explicit Index(const GCFile& store);
    // The people whose full name holds every word of text (ignoring case), in store order.
    std::vector<int> peopleNamed(std::string_view text) const;
};

SiteWriter::Index::Index(const GCFile& store) {
    const int n = store.numIndividuals();
    people.reserve(static_cast<size_t>(n));
    std::array<std::string, 26> letterPrefix;
    for (size_t k = 0; k < 26; ++k) letterPrefix[k] = capitalizedText(kAlphabet.substr(k, 1));

    std::unordered_map<std::string_view, bool> seenSurname;
    for (int i = 0; i < n; ++i) {
        const IndiPtr& indi = store.indiAtIndex(i);
        Person p{indi,
                 indi->lastName(),
                 indi->firstName(),
                 indi->nameSuffix(),
                 indi->fullName(),
                 labelCore(indi->fieldValue()),
                 {},
                 {}};
        p.words = blankSeparatedWords(lowerCaseText(p.full));
        for (const std::string& w : p.words) {
            std::vector<int>& list = peopleWithWord[w];
            if (list.empty() || list.back() != i) list.push_back(i);
        }
        const std::string capitalized = capitalizedText(p.last);
        for (size_t k = 0; k < 26; ++k) {
            // Every prefix is one ASCII letter, so only the first byte can match.
            if (!capitalized.empty() && capitalized[0] == kAlphabet[k] &&
                capitalized.starts_with(letterPrefix[k]))
                letters[k].push_back(i);
        }
        people.push_back(std::move(p));
    }
    for (const Person& p : people)
        if (seenSurname.emplace(p.last, true).second) surnames.push_back(p.last);
    std::sort(surnames.begin(), surnames.end(),
              [](const std::string& a, const std::string& b) { return compareText(a, b) < 0; });

    std::vector<std::string> wanted;
    wanted.reserve(people.size());
    for (const Person& p : people) wanted.push_back(p.core);
    std::vector<std::string> pages = uniqueNames(wanted, {});
    for (size_t i = 0; i < people.size(); ++i) people[i].page = std::move(pages[i]);
    wanted.clear();
    for (const std::string& surname : surnames) wanted.push_back(surnameFilePart(surname));
    surnamePages = uniqueNames(wanted, {"index"});
    for (auto& list : letters) {
        std::stable_sort(list.begin(), list.end(), [this](int a, int b) {
            const Person &x = people[static_cast<size_t>(a)], &y = people[static_cast<size_t>(b)];
            int c = compareText(x.last, y.last);
            return (c != 0 ? c : compareText(x.first, y.first)) < 0;
        });
    }
}

std::vector<int> SiteWriter::Index::peopleNamed(std::string_view text) const {
    std::vector<int> result;
    if (text.empty()) return result;
    const std::vector<std::string> wanted = blankSeparatedWords(lowerCaseText(text));
    const std::vector<int>* shortest = nullptr;
    for (const std::string& w : wanted) {
        auto it = peopleWithWord.find(w);
        if (it == peopleWithWord.end()) return result;
        if (!shortest || it->second.size() < shortest->size()) shortest = &it->second;
    }
    for (int i : *shortest) {
        const auto& words = people[static_cast<size_t>(i)].words;
        bool all = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
            return std::find(words.begin(), words.end(), w) != words.end();
        });
        if (all) result.push_back(i);
    }
    return result;
}

SiteWriter::SiteWriter(const GCFile& store, SiteSettings settings, SiteProgress* progress)
    : store_(store), settings_(std::move(settings)), progress_(progress ? progress : &silent_) {}

SiteWriter::~SiteWriter() = default;

const SiteWriter::Index& SiteWriter::index() {
    if (!index_) index_ = std::make_unique<Index>(store_);
    return *index_;
}

namespace {

// The date text where the settings ask for it, taken when the piece is written.
std::string stamp(const SiteSettings& s) {
    return s.includeTimestamp ? standardDateText() : std::string();
}

void bannerA(HtmlWriter& w, const SiteSettings& s) {
    w.markup("<body>\n\n").markup("<table border=0 width=600 cellpadding=10>");
    w.markup("<tr><td bgcolor=\"#CCCCCC\"><font size=+2>")
        .text(s.title)
        .markup("</font>\n<br>\n<i>");
    w.text(stamp(s)).markup("</i>\n<tr><td>\n");
}

void bannerB(HtmlWriter& w, const SiteSettings& s) {
    w.markup(
        "<body>\n<table border=0 width=600 cellpadding=10><tr><td bgcolor=#CCCCCC><font size=+2>");
    w.text(s.title).markup("</font>\n<br>\n<i>").text(stamp(s)).markup("</i>\n<tr><td>\n");
}

void contactLink(HtmlWriter& w, const SiteSettings& s) {
    if (s.emailAddress.empty()) return;
    w.markup(" | <a href=\"mailto:").text(s.emailAddress).markup("\">Contact</a>\n");
}

void pageEnd(HtmlWriter& w) {
    w.markup("</table></body></html>\n");
}

}  // namespace

std::string SiteWriter::HTMLHeader() const {
    HtmlWriter w;
    w.markup("<html><head><title>").text(settings_.title);
    if (settings_.includeTimestamp) w.markup(" ").text(standardDateText());
    w.markup("</title>\n");
    w.markup("<style type=\"text/css\"><!--\n");
    w.markup(
        "body{\n  background: #FFFFFF;\n  font-family: sans-serif;\n  font-size: 12px;\n  color: "
        "#000000;\n}\n");
    w.markup("td{\n  font-family: sans-serif;\n  font-size: 12px;\n  color: #000000;\n}\n");
    w.markup("--></style>\n</head>\n");
    return w.take();
}

bool SiteWriter::writePage(const std::string& path, const std::string& html) {
    std::string reason;
    if (writeFileAtomically(path, encodeText(html, readableEncoding(store_.encoding())), &reason,
                            {.durable = false, .followLinks = false, .removeLeftOvers = false}))
        return true;
    if (error_.empty()) error_ = "cannot write " + path + ": " + reason;
    return false;
}

bool SiteWriter::refuseNamePart(std::string_view part, std::string_view what) {
    // A "/" would put the page outside its folder; such a page counts as one not written.
    if (part.find('/') == std::string_view::npos) return false;
    if (error_.empty())
        error_ = std::string(what) + " \"" + std::string(part) +
                 "\" holds a \"/\"; its page is not written";
    return true;
}

bool SiteWriter::exportHTML(const std::string& folder) {
    error_.clear();
    const Index& idx = index();

    std::string homePage = HTMLHeader();
    HtmlWriter home;
    bannerA(home, settings_);
    home.markup("<a href=\"surnames/index.html\">All surnames</a> |\n");

    progress_->phase("Building Index Pages");
    for (char letter : kAlphabet) {
        const std::string_view L(&letter, 1);
        home.markup("<a href=\"INDI_").text(L).markup(".html\">").text(L).markup("</a>\n");
        if (!buildINDIIndexPage(letter, folder)) return false;
    }

    home.markup("<p>\n")
        .number(store_.numIndividuals())
        .markup(" individual records in this database<br>\n");
    home.number(store_.numFamilies()).markup(" family records in this database\n<br>\n");
    home.number(static_cast<std::int64_t>(idx.surnames.size()))
        .markup(" surnames in this database\n");
    if (!settings_.emailAddress.empty())
        home.markup("<p><a href=\"mailto:")
            .text(settings_.emailAddress)
            .markup("\">Contact the owner of this database</a>\n");
    home.markup("\n\n\n\n\n");
    pageEnd(home);
    if (!writePage(joinPath(folder, "index.html"), homePage + home.str())) return false;

    const std::string surnameFolder = joinPath(folder, "surnames");
    makeFolderIfAbsent(surnameFolder);
    std::string listPage = HTMLHeader();
    HtmlWriter list;
    bannerB(list, settings_);
    list.markup("<a href=\"../index.html\">Home</a>\n");
    contactLink(list, settings_);
    list.markup("<p>");
    for (size_t i = 0; i < idx.surnames.size(); ++i) {
        list.markup("<a href=\"\n").linkPart(idx.surnamePages[i]).markup(".html\">\n");
        list.text(surnameFilePart(idx.surnames[i])).markup("</a><br>\n");
    }
    list.markup("\n");
    pageEnd(list);
    if (!writePage(joinPath(surnameFolder, "index.html"), listPage + list.str())) return false;

    const bool complete = buildSurnamePages(folder) && buildINDIPages(folder);
    // One flush for the whole site instead of one per page.
    std::string reason;
    if (!syncFolder(folder, &reason) && complete) {
        error_ = "cannot flush " + folder + ": " + reason;
        return false;
    }
    return complete;
}

bool SiteWriter::buildINDIIndexPage(char letter, const std::string& folder) {
    const std::string_view L(&letter, 1);
    const Index& idx = index();
    const std::vector<int>& entries = idx.letters[static_cast<size_t>(letter - 'A')];
    progress_->log("letter page " + std::string(L));

    std::string page = HTMLHeader();
    HtmlWriter w;
    bannerB(w, settings_);
    w.markup("<a href=\"index.html\">Home</a>\n");
    contactLink(w, settings_);
    w.markup("<p>");
    for (char m : kAlphabet) {
        const std::string_view M(&m, 1);
        w.markup("<a href=\"INDI_").text(M).markup(".html\">\n").text(M).markup("</a>\n");
    }
    w.markup("<p><tr><td valign=top>");
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        const Index::Person& p = idx.people[static_cast<size_t>(entries[i])];
        if (n > 20 && i == n / 2) w.markup("<td valign=top>");
        w.markup("<a href=\"INDI").markup("/").linkPart(p.page).markup(".html\">");
        w.text(p.last)
            .markup(", ")
            .text(p.first)
            .markup(" ")
            .text(p.suffix)
            .markup("</a><br>\n")
            .markup("\n\n");
    }
    pageEnd(w);
    return writePage(joinPath(folder, "INDI_" + std::string(L) + ".html"), page + w.str());
}

bool SiteWriter::buildSurnamePages(const std::string& folder) {
    const Index& idx = index();
    progress_->phase("Building Surname Pages");
    const std::string surnameFolder = joinPath(folder, "surnames");
    for (size_t k = 0; k < idx.surnames.size(); ++k) {
        const std::string& surname = idx.surnames[k];
        const std::string& F = idx.surnamePages[k];
        if (refuseNamePart(F, "surname")) return false;
        std::string page = HTMLHeader();
        HtmlWriter w;
        bannerA(w, settings_);
        w.markup("<a href=\"../index.html\">Home</a>\n");
        contactLink(w, settings_);
        w.markup("<p>");
        for (int i : idx.peopleNamed(surname)) {
            const Index::Person& p = idx.people[static_cast<size_t>(i)];
            w.markup("<a href=\"../INDI/\n")
                .linkPart(p.page)
                .markup(".html\">")
                .text(p.full)
                .markup("</a><br>\n\n");
        }
        w.markup("\n\n");
        pageEnd(w);
        if (!writePage(joinPath(surnameFolder, F + ".html"), page + w.str())) return false;
    }
    return true;
}

bool SiteWriter::buildINDIPages(const std::string& folder) {
    const Index& idx = index();
    const std::string indiFolder = joinPath(folder, "INDI");
    makeFolderIfAbsent(indiFolder);
    progress_->phase("Building Individual Pages");
    std::vector<std::string> names;
    names.reserve(idx.people.size());
    for (const Index::Person& p : idx.people) names.push_back(p.page);
    PersonPages pages(store_, names, settings_.hideLiving, todayDate());
    pages.setPedigreeCharts(settings_.pedigreeCharts);
    const int count = static_cast<int>(idx.people.size());
    for (int i = 0; i < count; ++i) {
        const Index::Person& p = idx.people[static_cast<size_t>(i)];
        progress_->progress(static_cast<double>(i) * 100.0 / count, i, count);
        progress_->log("individual page " + p.page);
        if (refuseNamePart(p.page, "label")) return false;
        std::string page = HTMLHeader();
        HtmlWriter w;
        bannerB(w, settings_);
        w.markup("<a href=\"../index.html\">Home</a>\n");
        contactLink(w, settings_);
        w.markup("<p>");
        pages.writeBody(w, i);
        pageEnd(w);
        if (!writePage(joinPath(indiFolder, p.page + ".html"), page + w.str())) return false;
    }
    return true;
}
