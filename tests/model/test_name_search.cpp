#include <gtest/gtest.h>

#include "DaitchMokotoff.h"
#include "GCFile.h"
#include "INDI.h"
#include "NameSearch.h"
#include "TestSupport.h"

namespace {

std::string codes(const std::string& word) {
    std::string out;
    for (const std::string& code : daitchMokotoffCodes(word))
        out += (out.empty() ? "" : " ") + code;
    return out;
}

// The examples of the published description of the coding first; then words that show one rule
// each, coded by hand from the chart. The codes of each word sorted.
TEST(DaitchMokotoff, PublishedExamples) {
    const struct {
        const char* word;
        const char* codes;
    } cases[] = {
        {"AUERBACH", "097400 097500"},  // AU at the start; CH two ways
        {"OHRBACH", "097400 097500"},   // H before a consonant is not coded
        {"LIPSHITZ", "874400"},
        {"LIPPSZYC", "874400 874500"},  // doubled P once; C two ways
        {"LEWINSKY", "876450"},
        {"LEVINSKI", "876450"},
        {"SZLAMAWICZ", "486740"},
        {"SHLAMOVITZ", "486740"},
        {"Moskowitz", "645740"},
        {"Moskovitz", "645740"},
        {"Peters", "734000 739400"},  // RS as 94 or 4
        {"Peterson", "734600 739460"},
        {"Jackson", "145460 154600 445460 454600"},  // J two ways, CK as 5 or 45
        {"ROSOCHOWACIEC", "944744 944745 944754 944755 945744 945745 945754 945755"},
        {"George", "595000"},
        {"John", "160000 460000"},
        // RS two ways, CH two ways; a 4 after 94 is dropped as the same sound.
        {"Bierschbach", "745740 745750 747400 747500 794574 794575 794740 794750"},
        {"Alpert", "087930"},
        {"Breuer", "791900"},  // EU before a vowel
        {"Haber", "579000"},   // H at the start
        {"Mannheim", "665600"},
        {"Mintz", "664000"},
        {"Topf", "370000"},
        {"Kleinmann", "586660"},  // NM as 66
        {"Golden", "583600"},
        {"Kagan", "556000"},         // the same code twice with a vowel between
        {"Cohen", "456000 556000"},  // H before a vowel; the O between keeps both 5s
        {"Müller", "689000"},        // accents ignored
        {"Mueller", "689000"},       // UE not coded inside the word
        {"Schwarz", "474000 479400"},
        {"Schwartz", "479400"},
        {"O'Brien", "079600"},  // the apostrophe is skipped
        {"", ""},
        {"Жуков", ""},  // no Latin letter, no code
    };
    for (const auto& c : cases) EXPECT_EQ(codes(c.word), c.codes) << c.word;
}

TEST(DaitchMokotoff, ManyAlternativesStayBounded) {
    // Every C and CH doubles the readings; only six digits are kept, so the codes stay few.
    const std::vector<std::string> many = daitchMokotoffCodes(std::string(400, 'C') + "HACHACH");
    EXPECT_LE(many.size(), 64u);
    for (const std::string& code : many) EXPECT_EQ(code.size(), 6u);
}

TEST(NameSearchText, FoldsCaseAndAccentsAndKeepsUndecodableBytes) {
    EXPECT_EQ(foldedText("ÉLODIE Łódź Æsa Straße"), "elodie lodz aesa strasse");
    EXPECT_EQ(foldedText("a\xff"
                         "B"),
              "a\xff"
              "b");
    EXPECT_EQ(searchWords(" Jean-Paul  O'Brien,\tjr. (Bob) "),
              (std::vector<std::string>{"jean", "paul", "obrien", "jr", "bob"}));
}

const char* kPeople =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I3@ INDI\n1 NAME John /Smith/\n2 GIVN Johnny\n"
    "0 @I1@ INDI\n1 NAME Jean-Paul /Müller/\n1 NAME Hans /Miller/\n"
    "0 @I2@ INDI\n1 NAME Victoria\n"
    "0 @I10@ INDI\n1 NAME Anna /Schwarz/\n"
    "0 @I20@ INDI\n1 NAME Mary /Smith/ Jr\n"
    "0 @I4@ INDI\n1 NAME /Sokolov/\n2 TRAN /Соколов/\n"
    "0 @I5@ INDI\n"
    "0 TRLR\n";

std::string labelsFound(const NameSearchIndex& index, const std::string& typed, bool soundsLike) {
    std::string out;
    for (const IndiPtr& person : index.find(typed, soundsLike))
        out += (out.empty() ? "" : " ") + person->fieldValue();
    return out;
}

TEST(NameSearch, EveryTypedWordStartsSomeNameWord) {
    auto store = testsupport::storeFromText(kPeople);
    const NameSearchIndex index(*store);
    const struct {
        const char* typed;
        bool soundsLike;
        const char* labels;
    } cases[] = {
        {"smith", false, "@I20@ @I3@"},  // label byte order, not the file's
        {"smi JOHN", false, "@I3@"},
        {"john jones", false, ""},  // every word must match
        {"johnny", false, "@I3@"},  // GIVN line
        {"jr", false, "@I20@"},     // after the surname
        {"muller", false, "@I1@"},
        {"MÜL", false, "@I1@"},
        {"paul jean", false, "@I1@"},
        {"miller hans", false, "@I1@"},  // the second NAME line
        {"vict", false, "@I2@"},         // a name without a surname
        {"соко", false, "@I4@"},         // translated name
        {"", false, ""},
        {" - ", false, ""},
        {"mueller", false, ""},
        {"mueller", true, "@I1@"},  // sounds like Müller and Miller
        {"schwartz", true, "@I10@"},
        {"schwartz anna", true, "@I10@"},
        {"smi", true, "@I20@ @I3@"},  // the start of a surname still matches
        {"jon", true, ""},            // given names only by their start
        {"anna", true, "@I10@"},
        {"smyth mary", true, "@I20@"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelsFound(index, c.typed, c.soundsLike), c.labels)
            << '"' << c.typed << '"' << (c.soundsLike ? " sounds like" : "");
}

TEST(NameSearch, EmptyStoreFindsNobody) {
    auto store = testsupport::storeFromText("0 HEAD\n0 TRLR\n");
    const NameSearchIndex index(*store);
    EXPECT_TRUE(index.find("a").empty());
    EXPECT_TRUE(NameSearchIndex().find("a", true).empty());
}

}  // namespace
