// Conversion between GEDCOM 5.5.1 and 7.0, against the format's own sample pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "Convert.h"
#include "GCFile.h"
#include "Gedcom7Structures.h"
#include "Gedcom7Trees.h"
#include "TestSupport.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// The store's text as written, without the submitter's date of a save.
std::string textOf(const GCFile& store) {
    std::string out;
    store.appendText(out, 0);
    return out;
}

// The header's SOUR and SUBM lines may differ between two writers of the same data.
std::string withoutHeaderSourceAndSubmitter(std::string_view text) {
    std::string out;
    // skipping is set by a level-1 line of the header and holds for the deeper lines below it
    // until the next level-1 line. With "1 SOUR X", "2 VERS 1", "1 GEDC", the first two are
    // dropped and GEDC is kept. It may stay set when the header ends, which does no harm because
    // it counts only together with inHeader.
    bool inHeader = false, skipping = false;
    for (std::string_view line : gedcom7trees::textLines(text)) {
        if (line.starts_with("0 ")) inHeader = line == "0 HEAD";
        if (inHeader && line.starts_with("1 "))
            skipping = line.starts_with("1 SOUR") || line.starts_with("1 SUBM");
        if (inHeader && skipping && !line.starts_with("0 ")) continue;
        out += line;
        out += '\n';
    }
    return out;
}

// Each entry is the text of a whole record, so a single changed line puts the record on both
// sides, once in each form.
struct Difference {
    std::vector<std::string> oursOnly, theirsOnly;
};

Difference compareTrees(std::string_view ours, std::string_view theirs) {
    auto a = gedcom7trees::canonicalText(withoutHeaderSourceAndSubmitter(ours));
    auto b = gedcom7trees::canonicalText(withoutHeaderSourceAndSubmitter(theirs));
    Difference d;
    // std::set_difference needs both ranges sorted, so canonicalText has to deliver its records in
    // order. The order of the records in the files then plays no part in the comparison.
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(d.oursOnly));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(d.theirsOnly));
    return d;
}

std::string describe(const Difference& d) {
    std::string out;
    for (const auto& r : d.oursOnly) out += "ours only:\n" + r;
    for (const auto& r : d.theirsOnly) out += "theirs only:\n" + r;
    return out;
}

// Pairs whose 7.0 form this conversion does not reach exactly, each with why. Every record that
// differs (on either side) must hold one of the markers.
struct Allowed {
    const char* file;
    const char* reason;
    std::vector<std::string> markers;
};

const std::vector<Allowed>& allowed() {
    // The list is static so that every call returns the same vector: the search below takes
    // begin() and end() from separate calls, and iterators of two different copies could not be
    // compared. For atsign.ged the marker must stand in both records, since the changed label
    // gives them different first lines and neither can vouch for the other.
    static const std::vector<Allowed> list = {
        {"age-valid.ged",
         "their 7.0 form has a DEAT event (AGE 0y, Stillborn) the 5.5.1 file lacks",
         {"DEAT"}},
        {"atsign.ged",
         "theirs relabels the submitter @1@ as @S1@, though @1@ is a 7.0 label",
         {"SUBM"}},
        {"date-all.ged",
         "theirs also rewrites the NOTE texts that copy the dates (ROMAN -> _ROMAN): a note is the "
         "user's text and stays as written; and reads INT 799/81 (...) as 799, where a dual year "
         "alone is the years between everywhere else",
         {"ROMAN", "UNKNOWN", "INT 799/81"}},
        {"date-dual-invalid.ged",
         "a dual year under a day, month or modifier is its first year here, as in date-all.ged; "
         "this file's 7.0 form takes the nearest year with the digits after the slash instead (the "
         "text stays as the PHRASE either way)",
         {"PHRASE"}},
        {"filename-1.ged",
         "the header's FILE, which 7.0 lacks, is kept as _FILE, not dropped",
         {"_FILE"}},
        {"obsolete-1.ged",
         "the submission record and the header's pointer to it, which 7.0 lacks, are kept as "
         "_SUBN, "
         "not dropped",
         {"_SUBN"}},
    };
    return list;
}

std::string sample7(const std::string& name) {
    std::string text = slurp(dataDir() / "gedcom7" / name);
    // This text is compared without going through the reader. A mark left in front would keep the
    // first line from equalling "0 HEAD", and the header's SOUR and SUBM lines would not be
    // filtered out.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

// Each 5.5.1 sample with a 7.0 file of the same name is converted and compared record by record. A
// file that is not on the list must match exactly; a listed one must still differ, and only in
// records tied to its markers.
TEST(Convert, EverySamplePairMatchesTheFormatsOwn7Form) {
    int pairs = 0;
    for (const auto& entry : fs::directory_iterator(dataDir() / "gedcom551")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".ged" || !fs::exists(dataDir() / "gedcom7" / name))
            continue;
        ++pairs;
        GCFile source(entry.path().string());
        ASSERT_TRUE(source.readOk()) << name;
        const auto converted = convert::toGedcom7(source);
        ASSERT_TRUE(converted->isGedcom7()) << name;
        const std::string ours = textOf(*converted);
        for (const std::string& problem : gedcom7trees::nonStandardLines(ours))
            ADD_FAILURE() << name << ": " << problem;
        const Difference d = compareTrees(ours, sample7(name));
        const auto allowance = std::find_if(allowed().begin(), allowed().end(),
                                            [&](const Allowed& a) { return name == a.file; });
        if (allowance == allowed().end()) {
            EXPECT_TRUE(d.oursOnly.empty() && d.theirsOnly.empty()) << name << "\n" << describe(d);
            continue;
        }
        // An entry that no longer has any difference fails the test, so the list cannot keep
        // excusing a file that has come to match.
        EXPECT_FALSE(d.oursOnly.empty() && d.theirsOnly.empty())
            << name << " matches now: take it off the list";
        // A record differs for a listed reason when it or its counterpart (the other side's
        // record of the same first line) holds a marker.
        auto marked = [&](const std::string& record) {
            return std::any_of(
                allowance->markers.begin(), allowance->markers.end(),
                [&](const std::string& m) { return record.find(m) != std::string::npos; });
        };
        auto firstLine = [](const std::string& r) { return r.substr(0, r.find('\n')); };
        // Both directions are checked, because the marker may stand on one side only. When theirs
        // has a DEAT event that ours lacks, our record holds no marker but passes through their
        // record with the same first line. A record without a counterpart must hold the marker
        // itself.
        for (const auto& [side, other] :
             {std::pair{&d.oursOnly, &d.theirsOnly}, std::pair{&d.theirsOnly, &d.oursOnly}})
            for (const std::string& record : *side)
                EXPECT_TRUE(marked(record) ||
                            std::any_of(other->begin(), other->end(),
                                        [&](const std::string& r) {
                                            return firstLine(r) == firstLine(record) && marked(r);
                                        }))
                    << name << ": a difference not on the list\n"
                    << record;
    }
    // The exact number catches a missing data folder or a renamed sample, which would otherwise
    // let the loop pass with little or nothing compared. It has to be raised when a pair is added.
    EXPECT_EQ(pairs, 25);
}

// Where a payload cannot be carried over in full, the structured value keeps what can be expressed
// and the phrase keeps the user's own words. Text that is no date or age at all gives an empty
// value and stands wholly in the phrase.
TEST(Convert, PayloadsOfEveryKind) {
    // The ages further down use the same struct, with the age in the date field.
    struct Case {
        const char* date;
        const char* value;
        const char* phrase;
    };
    // The digits after the slash replace the last digits of the year: 1401/8 ends in 1408. For
    // 1799/01 that would give 1701, before the first year, so it moves on a century to 1801. With
    // a month in front only the first year is kept, and the phrase holds the original.
    const Case dates[] = {
        {"1401 B.C.", "1401 BCE", ""},
        {"1401/8", "BET 1401 AND 1408", "1401/8"},
        {"1799/01", "BET 1799 AND 1801", "1799/01"},
        {"NOV 1401/8", "NOV 1401", "NOV 1401/8"},
        {"(in the spring)", "", "in the spring"},
        {"INT 1850 (about then)", "1850", "about then"},
        {"sometime", "", "sometime"},
        {"FRENCH_R 1 VEND 3", "FRENCH_R 1 VEND 3", ""},
        {"@#DROMAN@ 5", "_ROMAN 5", ""},
        {"ROMAN", "", "ROMAN"},
        {"ABT in the spring", "", "ABT in the spring"},
        // A number too long to be a year stays text, with no crash.
        {"99999999999999999999/1", "", "99999999999999999999/1"},
    };
    for (const Case& c : dates) {
        // Escapes are resolved first, since dateTo7 expects the calendar as a plain word:
        // "@#DROMAN@ 5" reaches it as "_ROMAN 5".
        const auto got = convert::dateTo7(convert::unescape551(c.date, true));
        EXPECT_EQ(got.value, c.value) << c.date;
        EXPECT_EQ(got.phrase, c.phrase) << c.date;
        // And back: 5.5.1 escapes read as converting a file reads them.
        const std::string old = convert::dateTo551(got.value, got.phrase);
        EXPECT_EQ(convert::dateTo7(convert::unescape551(old, true)).value, got.value) << old;
        EXPECT_EQ(convert::dateTo7(convert::unescape551(old, true)).phrase, got.phrase) << old;
    }
    // A bare number counts as years, and the units are put in order, years before months. INFANT
    // becomes a value but keeps its word as the phrase. A unit given twice makes the whole age
    // plain text.
    const Case ages[] = {
        {"<8", "< 8y", ""},           {"11m 99y", "99y 11m", ""},
        {"INFANT", "< 1y", "INFANT"}, {"about ten", "", "about ten"},
        {"5y 5y", "", "5y 5y"},
    };
    for (const Case& c : ages) {
        const auto got = convert::ageTo7(c.date);
        EXPECT_EQ(got.value, c.value) << c.date;
        EXPECT_EQ(got.phrase, c.phrase) << c.date;
    }
    // A doubled @ becomes a single one, the calendar escape leaves its name, and the unknown
    // escape goes together with one of the spaces around it. An escape that is never closed, two
    // lines below, stays as typed.
    EXPECT_EQ(convert::unescape551("a @@ b @#DJULIAN@ 1 @#XOLD@ c"), "a @ b JULIAN 1 c");
    EXPECT_EQ(convert::unescape551("@#DROMAN@ 5", true), "_ROMAN 5");
    EXPECT_EQ(convert::unescape551("half @#D escape"), "half @#D escape");
    EXPECT_EQ(convert::fileUriOf("c:\\a b\\c.jpg"), "file:///c:/a%20b/c.jpg");
    // The way back gives forward slashes, so a Windows path does not return letter for letter.
    EXPECT_EQ(convert::pathOfUri("file:///c:/a%20b/c.jpg"), "c:/a b/c.jpg");
    // A percent sign without two hex digits after it, in the middle or at the very end, is kept as
    // a plain character.
    EXPECT_EQ(convert::pathOfUri("bad%zzescape%"), "bad%zzescape%");
    EXPECT_EQ(convert::mediaTypeOf("JPG"), "image/jpeg");
    EXPECT_EQ(convert::formOf("application/x-mp3"), "mp3");
    EXPECT_EQ(convert::languageTagOf("serbo_croa"), "sh");
    EXPECT_EQ(convert::languageNameOf("sh"), "Serbo_Croa");
}

TEST(Convert, LabelsAndPointersTo7) {
    // Labels 7.0 does not allow are renamed everywhere they are pointed at, without taking a
    // label already in use; a pointer to no record becomes @VOID@.
    auto store = GCFile::emptyStore();
    // The lower-case @i1@ and the space in @f 1@ are not allowed in 7.0, while @X1@ is allowed and
    // already taken. The new labels therefore start at X2 and follow the order of the records.
    // @X1@ comes last, so labels in use must be known before the first one is given out.
    store->loadText(
        "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @i1@ INDI\n1 FAMS @f 1@\n1 NOTE @gone@\n"
        "0 @f 1@ FAM\n1 HUSB @i1@\n0 @X1@ INDI\n1 NAME Taken /Label/\n0 TRLR\n");
    const std::string text = textOf(*convert::toGedcom7(*store));
    // The FAMS line points at a family that comes later in the file, so it can be right only if
    // all new labels are settled before the pointers are written.
    EXPECT_NE(text.find("0 @X2@ INDI\n1 FAMS @X3@\n1 SNOTE @VOID@\n"), std::string::npos) << text;
    EXPECT_NE(text.find("0 @X3@ FAM\n1 HUSB @X2@\n"), std::string::npos) << text;
    EXPECT_NE(text.find("0 @X1@ INDI\n1 NAME Taken /Label/\n"), std::string::npos) << text;
}

TEST(Convert, RolesSurviveTheWayThrough551) {
    // A role whose words would read as another one, or none, is not lost in 5.5.1's RELA.
    const std::string head = "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n";
    // 5.5.1 has a single RELA text for both role and phrase. If "mother" alone were written for
    // the last role, it would come back as the role for a mother and the witness would be gone.
    const std::vector<std::string> roles = {
        "2 ROLE FATH\n3 PHRASE Dad\n", "2 ROLE NGHBR\n3 PHRASE neighbor\n", "2 ROLE FRIEND\n",
        "2 ROLE OTHER\n3 PHRASE land-lord\n", "2 ROLE WITN\n3 PHRASE mother\n"};
    for (const std::string& role : roles) {
        auto store = GCFile::emptyStore();
        // The association points at the individual itself, so the pointer has a record to lead to
        // and does not turn into @VOID@.
        store->loadText(head + "1 ASSO @I1@\n" + role + "0 TRLR\n");
        const auto old = convert::toGedcom551(*store);
        EXPECT_NE(textOf(*old).find("2 RELA"), std::string::npos) << textOf(*old);
        const auto back = convert::toGedcom7(*old);
        // The comparison is with the store that was loaded, so a role or phrase changed on either
        // leg shows up.
        const Difference d = compareTrees(textOf(*back), textOf(*store));
        EXPECT_TRUE(d.oursOnly.empty() && d.theirsOnly.empty()) << role << describe(d);
    }
}

TEST(Convert, DeepFileConvertsWithoutRecursion) {
    std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n";
    const int depth = 200000;
    // Each line lies one level below the one before, giving a single chain of 200000 levels. One
    // call per level could exhaust the stack, in the conversion as well as in loading and writing.
    for (int level = 1; level <= depth; ++level) text += std::to_string(level) + " _X deep\n";
    text += "0 TRLR\n";
    auto store = GCFile::emptyStore();
    store->loadText(text);
    const auto seven = convert::toGedcom7(*store);
    const auto old = convert::toGedcom551(*seven);
    // Finding the deepest line after both conversions shows that the chain was neither cut off nor
    // flattened.
    EXPECT_NE(textOf(*old).find(std::to_string(depth) + " _X deep\n"), std::string::npos);
}

TEST(Convert, Every7SampleGoesTo551AndBackWithEveryLine) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dataDir() / "gedcom7")) {
        if (entry.path().extension() != ".ged") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        GCFile source(entry.path().string());
        ASSERT_TRUE(source.isGedcom7()) << name;
        const auto old = convert::toGedcom551(source);
        EXPECT_FALSE(old->isGedcom7()) << name;
        EXPECT_EQ(old->gedcomVersion(), "5.5.1") << name;
        // The tags below are searched with a space on each side, so an extension such as _SNOTE
        // does not count as the 7.0 tag.
        const std::string oldText = textOf(*old);
        // 5.5.1 has none of 7.0's own tags: they stand as extensions.
        for (const char* tag : {" SNOTE", " PHRASE", " EXID", " SCHMA", " CROP", " MEDI"})
            EXPECT_EQ(oldText.find(tag + std::string(" ")), std::string::npos) << name << tag;
        const auto back = convert::toGedcom7(*old);
        const Difference d = compareTrees(textOf(*back), textOf(source));
        EXPECT_TRUE(d.oursOnly.empty() && d.theirsOnly.empty()) << name << "\n" << describe(d);
    }
    // A lower limit is enough here: new 7.0 samples may be added freely, but an empty or missing
    // folder still fails.
    EXPECT_GE(files, 25);
}

TEST(Convert, Every551SampleKeepsItsDataThroughAnotherRoundTrip) {
    // 5.5.1 -> 7.0 -> 5.5.1 -> 7.0 gives the first 7.0 form again: the way back lost nothing the
    // 7.0 form holds, and no record, name, date or link went missing on the way.
    for (const auto& entry : fs::directory_iterator(dataDir() / "gedcom551")) {
        if (entry.path().extension() != ".ged") continue;
        const std::string name = entry.path().filename().string();
        GCFile source(entry.path().string());
        const auto first = convert::toGedcom7(source);
        // date-dual-valid.ged has no 7.0 form to compare with: its lines are checked here.
        for (const std::string& problem : gedcom7trees::nonStandardLines(textOf(*first)))
            ADD_FAILURE() << name << ": " << problem;
        const auto old = convert::toGedcom551(*first);
        const auto again = convert::toGedcom7(*old);
        // Records are counted against the first 7.0 form, but individuals in the next check
        // against the source file. Comparing the two 7.0 forms alone could not show a person lost
        // in the very first conversion, as both would lack the record.
        EXPECT_EQ(old->numRecords(), first->numRecords()) << name;
        EXPECT_EQ(old->numIndividuals(), source.numIndividuals()) << name;
        const Difference d = compareTrees(textOf(*again), textOf(*first));
        EXPECT_TRUE(d.oursOnly.empty() && d.theirsOnly.empty()) << name << "\n" << describe(d);
    }
}

}  // namespace
