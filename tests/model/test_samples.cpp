// Real files from other programs: read and saved unchanged, they give back the same records and
// lines in their own encoding.
#include <gtest/gtest.h>

#include <algorithm>

#include "DocumentOpen.h"
#include "GCFile.h"
#include "TestSupport.h"

using namespace testsupport;

namespace {

// Lists the sample files, or nothing when the folder is absent, which lets the tests skip instead
// of fail.
std::vector<std::filesystem::path> sampleFiles() {
    std::vector<std::filesystem::path> files;
    // Tested first because directory_iterator throws on a folder that does not exist.
    if (!std::filesystem::is_directory(samplesDir())) return files;
    for (const auto& e : std::filesystem::directory_iterator(samplesDir())) {
        std::string ext = e.path().extension().string();
        if (ext == ".ged" || ext == ".GED") files.push_back(e.path());
    }
    // The iterator's order is unspecified; sorting makes runs go through the files in the same
    // order.
    std::sort(files.begin(), files.end());
    return files;
}

// The text's records as blocks of lines without line ends, indentation and blank lines, in the
// order a save writes them (header, individuals, families, sources, others), without the trailer
// and without the submitter's change date.
std::vector<std::string> recordBlocks(const std::string& text, const std::string& submitter) {
    std::vector<std::pair<int, std::string>> blocks;
    std::string line;
    size_t pos = 0;
    bool inSubmitterChan = false;
    while (pos < text.size()) {
        // Either character ends a line, so CR, LF and CRLF all work: CRLF gives an extra empty
        // line, which is dropped below.
        size_t eol = text.find_first_of("\r\n", pos);
        if (eol == std::string::npos) eol = text.size();
        line = text.substr(pos, eol - pos);
        pos = eol + 1;
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.empty()) continue;
        // The reader's own normalisation: blanks between the tokens collapse, blanks after a tag
        // without value go.
        {
            // The four positions mark the ends and starts of the first three parts. For "1  NAME
            // John" they are a=1, b=3, c=7 and d=10, giving "1 NAME John". Blanks inside the value
            // are kept, and "1 DEAT " has no d and becomes "1 DEAT".
            size_t a = line.find(' ');
            size_t b = a == std::string::npos ? a : line.find_first_not_of(' ', a);
            size_t c = b == std::string::npos ? b : line.find(' ', b);
            size_t d = c == std::string::npos ? c : line.find_first_not_of(' ', c);
            if (b != std::string::npos) {
                std::string norm =
                    line.substr(0, a) + " " +
                    line.substr(b, c == std::string::npos ? std::string::npos : c - b);
                if (d != std::string::npos) norm += " " + line.substr(d);
                line = norm;
            }
        }
        if (line[0] == '0') {
            // Records of other kinds, such as notes and submitters, keep rank 4; rank 5 marks the
            // trailer, which is left out at the end.
            int rank = 4;
            if (line == "0 HEAD")
                rank = 0;
            else if (line.ends_with(" INDI"))
                rank = 1;
            else if (line.ends_with(" FAM"))
                rank = 2;
            else if (line.ends_with(" SOUR"))
                rank = 3;
            else if (line == "0 TRLR")
                rank = 5;
            // The block starts empty because the record's own line is added at the end of the
            // loop, like the lines below it.
            blocks.push_back({rank, ""});
            inSubmitterChan = false;
            if (!submitter.empty() && line == "0 " + submitter + " SUBM") rank = 4;
        }
        if (blocks.empty()) continue;
        if (line.rfind("1 ", 0) == 0)
            inSubmitterChan = line == "1 CHAN" &&
                              blocks.back().second.find(" SUBM\n") != std::string::npos &&
                              blocks.back().second.rfind("0 " + submitter + " SUBM\n", 0) == 0;
        // The flag is set anew at each level 1 line, so it covers only what stands under the
        // submitter's CHAN. Just the DATE line is dropped; other lines there are still compared.
        if (inSubmitterChan && line.rfind("2 DATE", 0) == 0) continue;
        blocks.back().second += line + "\n";
    }
    // Compares ranks only and must be stable, so that records of one kind stay in file order and a
    // change of that order by a save is noticed.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& [rank, block] : blocks)
        if (rank != 5) out.push_back(block);
    return out;
}

// Writes the records as the model holds them, in store order, so two stores can be compared
// without regard to file encoding.
std::string dumpTree(const GCFile& s) {
    std::string out;
    for (int i = 0; i < s.numRecords(); ++i) s.recordAtIndex(i)->appendDataForFile(out);
    return out;
}

TEST(Samples, SavedUnchangedGiveBackTheSameRecordsLinesAndBytes) {
    auto files = sampleFiles();
    if (files.empty()) GTEST_SKIP() << "no sample folder at " << samplesDir();
    ScopedClock fixed;
    TempDir dir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string original = slurp(file);
        GCFile store(file.string());
        ASSERT_TRUE(store.readOk());
        EXPECT_GT(store.numRecords(), 0);
        const FileEncoding enc = store.encoding();
        std::string submitter;
        // The header's SUBM value is the submitter's label. Without one it stays empty and no
        // change date is left out of the comparison.
        if (auto head = store.recordWithLabel("HEAD"))
            submitter = head->valueOfSubfieldWithType("SUBM").value_or("");

        // Turns the save to the temporary folder, so the sample itself is not overwritten.
        store.setPath(dir.file(file.filename().string()));
        ASSERT_TRUE(store.saveToFile());
        const std::string saved = slurp(dir.file(file.filename().string()));

        GCFile again(dir.file(file.filename().string()));
        EXPECT_EQ(again.encoding(), enc);
        EXPECT_EQ(dumpTree(again), dumpTree(store));

        FileEncoding e1, e2;
        // Comparing the two stores cannot show a line that the reader dropped, since both would
        // lack it. The original text is therefore compared with the saved text as well.
        auto want = recordBlocks(decodeText(original, &e1), submitter);
        auto got = recordBlocks(decodeText(saved, &e2), submitter);
        // Must stop the test on a mismatch, because the loop indexes want by the size of got.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "record " << i;
        EXPECT_EQ(e1, e2);
    }
}

// Opening puts every record's lines in order; the text of a note record (its CONC and CONT lines,
// which one sample mixes) must read the same afterwards.
TEST(Samples, OpeningKeepsEveryRecordsText) {
    if (sampleFiles().empty()) GTEST_SKIP() << "no sample folder";
    for (const auto& path : sampleFiles()) {
        // The plain read is the reference for the opened document. Records are compared by index,
        // so opening must also keep their number and order.
        GCFile asRead(path.string());
        auto opened = openAsDocument(path.string());
        ASSERT_TRUE(opened) << path;
        ASSERT_EQ(opened->numRecords(), asRead.numRecords()) << path;
        for (int i = 0; i < asRead.numRecords(); ++i)
            ASSERT_EQ(opened->recordAtIndex(i)->textValue(), asRead.recordAtIndex(i)->textValue())
                << path << " record " << asRead.recordAtIndex(i)->fieldValue();
    }
}

TEST(Samples, EncodingsOfTheKnownSamples) {
    if (sampleFiles().empty()) GTEST_SKIP() << "no sample folder";
    const std::pair<const char*, FileEncoding> expected[] = {
        {"555SAMPLE16LE.GED", {TextEncoding::Utf16LE, true}},
        {"norse_gods_cp1252.ged", {TextEncoding::Windows1252, false}},
        {"555SAMPLE.GED", {TextEncoding::Utf8, true}},
    };
    for (const auto& [name, enc] : expected) {
        // A sample that is absent is passed over by itself, so a folder with only some of them
        // still checks the rest.
        if (!std::filesystem::exists(samplesDir() / name)) continue;
        GCFile store((samplesDir() / name).string());
        EXPECT_EQ(store.encoding(), enc) << name;
    }
}

}  // namespace
