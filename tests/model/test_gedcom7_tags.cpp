// GEDCOM 7 files that use every standard tag of 7.0: each is valid by 7.0's structure table, and
// opening and saving gives back the same file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "DocumentOpen.h"
#include "GCFile.h"
#include "Gedcom7Structures.h"
#include "Gedcom7Trees.h"
#include "TestSupport.h"

namespace {

using namespace gedcom7trees;

// Every tag of the 7.0 standard structures, from the GEDCOM 7.0.18 release (see the NOTICE in
// tests/data/gedcom7-tags); generated once in its extracted-files/ with
//   awk -F'\t' 'NR>1{print $2}' substructures.tsv | sort -u
const std::vector<std::string> kStandardTags = {
    "ABBR",   "ADDR", "ADOP", "ADR1",  "ADR2",  "ADR3",  "AGE",  "AGNC", "ALIA",  "ANCI", "ANUL",
    "ASSO",   "AUTH", "BAPL", "BAPM",  "BARM",  "BASM",  "BIRT", "BLES", "BURI",  "CALN", "CAST",
    "CAUS",   "CENS", "CHAN", "CHIL",  "CHR",   "CHRA",  "CITY", "CONF", "CONL",  "CONT", "COPR",
    "CORP",   "CREA", "CREM", "CROP",  "CTRY",  "DATA",  "DATE", "DEAT", "DESI",  "DEST", "DIV",
    "DIVF",   "DSCR", "EDUC", "EMAIL", "EMIG",  "ENDL",  "ENGA", "EVEN", "EXID",  "FACT", "FAM",
    "FAMC",   "FAMS", "FAX",  "FCOM",  "FILE",  "FORM",  "GEDC", "GIVN", "GRAD",  "HEAD", "HEIGHT",
    "HUSB",   "IDNO", "IMMI", "INDI",  "INIL",  "LANG",  "LATI", "LEFT", "LONG",  "MAP",  "MARB",
    "MARC",   "MARL", "MARR", "MARS",  "MEDI",  "MIME",  "NAME", "NATI", "NATU",  "NCHI", "NICK",
    "NMR",    "NO",   "NOTE", "NPFX",  "NSFX",  "OBJE",  "OCCU", "ORDN", "PAGE",  "PEDI", "PHON",
    "PHRASE", "PLAC", "POST", "PROB",  "PROP",  "PUBL",  "QUAY", "REFN", "RELI",  "REPO", "RESI",
    "RESN",   "RETI", "ROLE", "SCHMA", "SDATE", "SEX",   "SLGC", "SLGS", "SNOTE", "SOUR", "SPFX",
    "SSN",    "STAE", "STAT", "SUBM",  "SURN",  "TAG",   "TEMP", "TEXT", "TIME",  "TITL", "TOP",
    "TRAN",   "TRLR", "TYPE", "UID",   "VERS",  "WIDTH", "WIFE", "WILL", "WWW",
};

std::vector<std::filesystem::path> fixtures() {
    std::vector<std::filesystem::path> out;
    for (const auto& entry :
         std::filesystem::directory_iterator(testsupport::dataDir() / "gedcom7-tags"))
        if (entry.path().extension() == ".ged") out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(Gedcom7Tags, TheTagTableIsTheStructureTablesTags) {
    EXPECT_TRUE(std::is_sorted(kStandardTags.begin(), kStandardTags.end()));
    std::set<std::string> fromStructures;
    for (const auto& [where, structure] : substructureTable()) fromStructures.insert(where.second);
    EXPECT_EQ(std::vector<std::string>(fromStructures.begin(), fromStructures.end()),
              kStandardTags);
}

TEST(Gedcom7Tags, TheFixturesUseEveryStandardTag) {
    const auto files = fixtures();
    ASSERT_GE(files.size(), 3u);
    std::set<std::string> used;
    for (const auto& path : files) {
        const std::string text = testsupport::slurp(path);
        for (std::string_view raw : textLines(text))
            if (const auto line = parseLine(raw)) used.insert(line->tag);
    }
    std::vector<std::string> missing;
    for (const std::string& tag : kStandardTags)
        if (!used.contains(tag)) missing.push_back(tag);
    EXPECT_TRUE(missing.empty()) << "no fixture uses:\n" << joined(missing);
}

TEST(Gedcom7Tags, EveryFixtureLineStandsWhereTheStandardAllowsIt) {
    for (const auto& path : fixtures())
        EXPECT_EQ(joined(nonStandardLines(testsupport::slurp(path))), "") << path;
}

// The check itself: a line in the wrong place or with the wrong kind of payload is found, the
// same tag in another structure is not.
TEST(Gedcom7Tags, TheStructureCheckFindsLinesOutOfPlace) {
    const std::string head = "0 HEAD\n1 GEDC\n2 VERS 7.0\n";
    const std::pair<std::string, size_t> cases[] = {
        {"0 INDI\n1 BIRT\n2 DATE 1900\n3 PHRASE about\n2 TYPE Home birth\n", 0},
        {"0 INDI\n1 EXID 12\n2 TYPE https://example.org/\n1 _X\n2 PAGE 3\n", 0},
        {"0 INDI\n1 PAGE 3\n", 1},                          // a citation's, not a person's
        {"0 HEAD\n1 DATE 1 JAN 2000\n2 PHRASE then\n", 1},  // the header's date takes no phrase
        {"0 INDI\n1 NAME A /B/\n2 TRAN A\n3 TRAN B\n", 1},
        {"0 @I1@ INDI\n1 FAMC Smith family\n", 1},  // a pointer
        {"0 INDI\n1 BIRT yes\n", 1},                // Y or nothing
        {"0 INDI\n1 NCHI two\n", 1},
        {"0 INDI\n1 CHAN today\n2 DATE 1 JAN 2000\n", 1},
        {"0 INDI\n1 NOTE @home\n", 1},  // a text starting with @ is written @@
        {"0 INDI\n1 NOTE a\n2 CONT b\n3 CONT c\n", 1},
        {"0 @N1@ SNOTE a\n1 CONT b\n1 CONT\n1 CHAN\n2 DATE 1 JAN 2000\n", 0},
        {"0 @N1@ SNOTE a\n1 CHAN\n2 DATE 1 JAN 2000\n1 CONT b\n", 1},  // b is no longer a's
        {"0 INDI\n2 NAME A /B/\n", 1},
        {"0 INDI\n1 @X1@ NAME A /B/\n", 1},
    };
    for (const auto& [text, problems] : cases)
        EXPECT_EQ(nonStandardLines(head + text + "0 TRLR\n").size(), problems) << text;
}

struct Saved {
    std::unique_ptr<GCFile> store;
    std::string bytes;
};

// Opens the file as a document and saves it to `to`.
Saved openAndSave(const std::filesystem::path& from, const std::filesystem::path& to) {
    Saved out;
    out.store = openAsDocument(from.string());
    EXPECT_TRUE(out.store) << from;
    if (!out.store) return out;
    out.store->setPath(to.string());
    EXPECT_TRUE(out.store->saveToFile()) << from << ": " << out.store->saveError().value_or("");
    out.bytes = testsupport::slurp(to);
    return out;
}

TEST(Gedcom7Tags, EachFixtureComesBackAsTheSameFileAndSavesTheSameTwice) {
    // Saving stamps the submitter's change date with today: the fixtures' date is this day.
    testsupport::ScopedClock clock;
    testsupport::TempDir dir;
    for (const auto& path : fixtures()) {
        SCOPED_TRACE(path.filename().string());
        const std::string original = testsupport::slurp(path);
        Saved first = openAndSave(path, dir.path() / "first.ged");
        ASSERT_TRUE(first.store);

        // The same lines under the same parents, read by the model and read without it.
        GCFile asRead(path.string());
        GCFile reread(dir.file("first.ged"));
        EXPECT_EQ(canonicalRecords(reread), canonicalRecords(asRead));
        EXPECT_EQ(canonicalText(first.bytes), canonicalText(original));
        EXPECT_EQ(joined(nonStandardLines(first.bytes)), "");

        EXPECT_EQ(reread.gedcomVersion(), asRead.gedcomVersion());
        EXPECT_TRUE(reread.isGedcom7());
        for (std::string_view raw : textLines(first.bytes)) {
            const auto line = parseLine(raw);
            ASSERT_TRUE(line) << raw;
            EXPECT_NE(line->tag, "CHAR") << raw;
            EXPECT_NE(line->tag, "CONC") << raw;
        }

        // A save is stable: the same store again, and the saved file opened and saved.
        ASSERT_TRUE(first.store->saveToFile());
        EXPECT_EQ(testsupport::slurp(dir.path() / "first.ged"), first.bytes);
        Saved second = openAndSave(dir.path() / "first.ged", dir.path() / "second.ged");
        EXPECT_EQ(second.bytes, first.bytes);
    }
}

}  // namespace
