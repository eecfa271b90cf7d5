// libFuzzer target: the web site of people whose labels, names, surnames, title and contact
// address are any bytes (read as a file's bytes are).
//
// No page may land outside the chosen folder, and no text may reach a page as markup. The second
// is checked against a twin site: the same people with every < > & " of their texts replaced by
// a character just below it followed by U+10FFFF, which keeps every sort order, every grouping
// and every link path's shape. The twin's texts need no escaping, so its pages are the markup
// alone: each page of the site must hold the same < > " in the same order, and as many &lt; &gt;
// &amp; &quot; as its twin holds stand-ins.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "FileIO.h"
#include "GCFile.h"
#include "SiteWriter.h"
#include "TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTop = "\xF4\x8F\xBF\xBF";  // U+10FFFF, above every other character
constexpr std::string_view kSpecial = "<>&\"";
constexpr std::string_view kBelow = ";=%!";  // the character just below each of kSpecial
constexpr std::array<std::string_view, 4> kEntity = {"&lt;", "&gt;", "&amp;", "&quot;"};

void check(bool ok, const char* what, const std::string& where = {}) {
    if (ok) return;
    std::fprintf(stderr, "site: %s %s\n", what, where.c_str());
    std::abort();
}

std::string standIns(std::string_view text) {
    std::string out;
    for (char c : text) {
        size_t k = kSpecial.find(c);
        if (k == std::string_view::npos) {
            out += c;
        } else {
            out += kBelow[k];
            out += kTop;
        }
    }
    return out;
}

size_t count(std::string_view text, std::string_view piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// Whether text (after an "&") is a character reference: a name or a decimal number, then ";".
bool startsEntity(std::string_view text) {
    size_t i = 0;
    const bool number = !text.empty() && text[0] == '#';
    if (number) ++i;
    const size_t start = i;
    while (i < text.size() && (number ? std::isdigit(static_cast<unsigned char>(text[i]))
                                      : std::isalpha(static_cast<unsigned char>(text[i]))))
        ++i;
    return i > start && i < text.size() && text[i] == ';';
}

struct Person {
    std::string label, name, surname;
};

struct Input {
    SiteSettings settings;
    std::vector<Person> people;
};

Input twinOf(const Input& in) {
    Input twin = in;
    twin.settings.title = standIns(in.settings.title);
    twin.settings.emailAddress = standIns(in.settings.emailAddress);
    for (Person& p : twin.people) {
        p.label = standIns(p.label);
        p.name = standIns(p.name);
        p.surname = standIns(p.surname);
    }
    return twin;
}

// People in pairs, each pair a couple with the next person as their child, so that pages which
// name relatives see these texts too.
std::unique_ptr<GCFile> storeOf(const Input& in) {
    auto store = GCFile::emptyStore();
    const size_t n = in.people.size();
    for (size_t i = 0; i < n; ++i) {
        const Person& p = in.people[i];
        FieldPtr indi = store->addRecord(std::string("INDI"), p.label);
        FieldPtr name = indi->addSubfield(std::string("NAME"), p.name);
        if (!p.surname.empty()) name->addSubfield(std::string("SURN"), p.surname);
        const std::string fams = "@F" + std::to_string(i / 2) + "@";
        if (i % 2 == 0 && i + 1 < n) {
            FieldPtr fam = store->addRecord(std::string("FAM"), fams);
            fam->addSubfield(std::string("HUSB"), p.label);
            fam->addSubfield(std::string("WIFE"), in.people[i + 1].label);
            if (i + 2 < n) fam->addSubfield(std::string("CHIL"), in.people[i + 2].label);
        }
        if (i + 1 < n || i % 2 == 1) indi->addSubfield(std::string("FAMS"), fams);
        if (i >= 2 && i % 2 == 0)
            indi->addSubfield(std::string("FAMC"), "@F" + std::to_string(i / 2 - 1) + "@");
    }
    return store;
}

// Every file below root, by path relative to root.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_directory()) continue;
        std::string error;
        auto bytes = readWholeFile(it->path().string(), &error);
        check(bytes.has_value(), "cannot read back", it->path().string());
        files.emplace(it->path().string().substr(root.string().size() + 1), std::move(*bytes));
    }
    return files;
}

// In memory where the machine offers it: every run writes two whole sites.
struct Scratch {
    fs::path root;
    Scratch() {
        fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        root = base / ("kinloom-fuzz-site-" + std::to_string(::getpid()));
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

const fs::path& scratch() {
    static const Scratch s;
    return s.root;
}

// Writes the site of in into a folder three levels down in an empty scratch folder; every file
// found in the scratch folder afterwards must be inside the site's folder.
std::map<std::string, std::string> siteOf(const Input& in, bool* complete) {
    const fs::path& root = scratch();
    fs::remove_all(root);
    const fs::path folder = root / "a" / "b" / "site";
    fs::create_directories(folder);
    auto store = storeOf(in);
    SiteWriter writer(*store, in.settings);
    *complete = writer.exportHTML(folder.string());
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path& p = it->path();
        const bool inside =
            p == root / "a" || p == root / "a" / "b" || p == folder ||
            std::mismatch(folder.begin(), folder.end(), p.begin(), p.end()).first == folder.end();
        check(inside, "a file outside the site's folder:", p.string());
    }
    return filesBelow(folder);
}

std::string text(FuzzedDataProvider& data) {
    return decodeText(data.ConsumeRandomLengthString(40), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    Input in;
    in.settings.includeTimestamp = false;
    in.settings.title = text(data);
    in.settings.emailAddress = text(data);
    while (data.remaining_bytes() > 0 && in.people.size() < 40) {
        Person p;
        p.label = text(data);
        p.name = text(data);
        p.surname = text(data);
        in.people.push_back(std::move(p));
    }
    // The stand-in must be new to the texts.
    auto holdsTop = [](const std::string& t) { return t.find(kTop) != std::string::npos; };
    if (holdsTop(in.settings.title) || holdsTop(in.settings.emailAddress)) return -1;
    for (const Person& p : in.people)
        if (holdsTop(p.label) || holdsTop(p.name) || holdsTop(p.surname)) return -1;

    bool complete = false, twinComplete = false;
    const std::map<std::string, std::string> site = siteOf(in, &complete);
    const std::map<std::string, std::string> twin = siteOf(twinOf(in), &twinComplete);
    check(complete == twinComplete, "the twin site was written to a different end");
    check(site.size() == twin.size(), "the twin site has a different number of files");

    for (const auto& [path, page] : site) {
        auto other = twin.find(standIns(path));
        check(other != twin.end(), "no twin page for", path);
        std::string marks, twinMarks;
        for (char c : page)
            if (c == '<' || c == '>' || c == '"') marks += c;
        for (char c : other->second)
            if (c == '<' || c == '>' || c == '"') twinMarks += c;
        check(marks == twinMarks, "a text reached the page as markup:", path);
        for (size_t k = 0; k < kEntity.size(); ++k) {
            std::string standIn(1, kBelow[k]);
            standIn += kTop;
            check(count(page, kEntity[k]) ==
                      count(other->second, kEntity[k]) + count(other->second, standIn),
                  "a text is not escaped as it should be:", path);
        }
        for (size_t at = page.find('&'); at != std::string::npos; at = page.find('&', at + 1))
            check(startsEntity(std::string_view(page).substr(at + 1)), "a bare & on", path);
    }
    return 0;
}
