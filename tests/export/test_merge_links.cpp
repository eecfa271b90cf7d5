// Merges of real files: no one-way link and no unresolved pointer that neither file had, under
// every policy; a file merged with itself, or with a copy changed in one record, asks about that
// record alone; a stopped merge is one undo step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ChangeJournal.h"
#include "DocumentOpen.h"
#include "GCFile.h"
#include "INDI.h"
#include "LinkCheck.h"
#include "Merge.h"
#include "TestSupport.h"

using namespace testsupport;

namespace {

// The tests on real files run once for each of these, because what may not change, the links and
// the number of questions, must hold whichever answer is given.
constexpr MergeAnswer kPolicies[] = {MergeAnswer::KeepOriginal, MergeAnswer::ReplaceOriginal,
                                     MergeAnswer::KeepBoth};

const char* policyName(MergeAnswer a) {
    return a == MergeAnswer::KeepOriginal      ? "keep original"
           : a == MergeAnswer::ReplaceOriginal ? "replace"
                                               : "keep both";
}

// Gives one fixed answer to every conflict and notes the labels in the order they were asked. The
// tests read that list to see whether a merge asked at all, and about which records.
class Always : public MergeResolver {
public:
    explicit Always(MergeAnswer answer) : answer_(answer) {}
    MergeAnswer answer(const MergeConflict& c) override {
        labels.push_back(c.label);
        return answer_;
    }
    std::vector<std::string> labels;

private:
    MergeAnswer answer_;
};

// The whole store as one string, used to compare a document before and after a merge and to search
// for exact record texts.
std::string textOf(const GCFile& store) {
    std::string out;
    store.appendText(out, 0);
    return out;
}

// The document as the editor has it: read, then put in order.
std::unique_ptr<GCFile> documentFromText(const std::string& text) {
    auto store = storeFromText(text);
    // Ordering moves lines within records: a family read as HUSB, WIFE, CHIL becomes CHIL, HUSB,
    // WIFE. Incoming files are not put through this, so the tests also require that line order
    // alone raises no conflict.
    putInDocumentOrder(*store);
    return store;
}

// Adds a note line to the record with that label.
std::string changed(std::string text, const std::vector<std::string>& labels) {
    for (const std::string& label : labels) {
        // personAndFamily returns empty labels when it finds no match, and those must leave the
        // text as it is.
        if (label.empty()) continue;
        // The space after the label ends the match at the whole label and limits it to the line
        // that opens the record; pointers to it sit on lines of a deeper level.
        const std::string head = "0 " + label + " ";
        // The search includes the line break before the record, so the added one lands on its "0".
        // A record at the very start has no line break before it and is handled by the next line.
        // The label must exist in the text, since npos plus one is 0 too.
        size_t at = text.rfind("\n" + head) + 1;
        if (text.compare(0, head.size(), head) == 0) at = 0;
        // Moves on to the line below the record's first one. In "0 HEAD\n0 @I1@ INDI\n1 NAME A\n"
        // the record starts at 7, its line break is at 18, and the note goes in at 19.
        at = text.find('\n', at) + 1;
        text.insert(at, "1 NOTE changed for the merge test\n");
    }
    return text;
}

// A person with parents and a family of their own when there is one, and their parents' family;
// nothing in a file without people.
std::pair<std::string, std::string> personAndFamily(const GCFile& store) {
    IndiPtr pick;
    // The first person with parents is kept as a fallback, and the search goes on until someone
    // also has a family of their own. Editing such a person touches a record with links both up
    // and down.
    for (const IndiPtr& p : store.individuals()) {
        if (!p->subfieldWithType("FAMC")) continue;
        if (!pick) pick = p;
        if (p->subfieldWithType("FAMS")) {
            pick = p;
            break;
        }
    }
    // Without anyone who has parents, the first person is still worth editing, but there is no
    // family to go with them.
    if (!pick) return {store.numIndividuals() ? store.indiAtIndex(0)->fieldValue() : "", ""};
    // The value can be read without a check because the loop picks only people with a FAMC line.
    return {pick->fieldValue(), *pick->valueOfSubfieldWithType("FAMC")};
}

struct Input {
    std::string name;
    std::string text;  // as read
};

// The shared sample files, and a generated file when the generator runs.
std::vector<Input> realFiles(const TempDir& tmp) {
    // Missing samples or a generator that cannot run just leave the list shorter. The tests skip
    // only when it ends up empty.
    std::vector<Input> inputs;
    const auto samples = samplesDir();
    if (std::filesystem::is_directory(samples)) {
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::directory_iterator(samples)) {
            std::string ext = entry.path().extension().string();
            if (ext == ".ged" || ext == ".GED") paths.push_back(entry.path());
        }
        // Directory iteration has no fixed order, so sorting keeps the order of inputs the same
        // from run to run.
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths)
            inputs.push_back({path.filename().string(), textOf(GCFile(path.string()))});
    }
    // The generator is looked for in a tools directory beside the samples, and its output goes to
    // the caller's temporary directory, which must outlive the reading below.
    const auto tool = samples.parent_path() / "tools" / "gen_gedcom.py";
    const std::string out = tmp.file("generated.ged");
    if (std::filesystem::exists(tool) &&
        std::system(
            ("python3 '" + tool.string() + "' --people 300 --seed 11 '" + out + "' >/dev/null 2>&1")
                .c_str()) == 0)
        inputs.push_back({"generated 300", textOf(GCFile(out))});
    return inputs;
}

TEST(MergeLinks, RealFilesGainNoOneWayLinkUnderAnyPolicy) {
    TempDir tmp;
    const auto inputs = realFiles(tmp);
    if (inputs.empty()) GTEST_SKIP() << "no sample files at " << samplesDir();
    for (const Input& input : inputs) {
        auto read = storeFromText(input.text);
        const auto [person, family] = personAndFamily(*read);
        // The text a document has after opening and saving: read, put in order, written out. The
        // third variant uses it on both sides, so there the two files differ by the edits alone.
        const std::string saved = textOf(*documentFromText(input.text));
        const struct {
            const char* name;
            std::string document, incoming;
        } variants[] = {
            {"itself", input.text, input.text},
            {"as read, a person and a family edited", input.text,
             changed(input.text, {person, family})},
            {"saved, then merged with an edited copy", saved, changed(saved, {person, family})},
        };
        for (const auto& v : variants) {
            for (MergeAnswer policy : kPolicies) {
                SCOPED_TRACE(input.name + ": " + v.name + ", " + policyName(policy));
                // Both stores are built afresh for each policy, because a merge changes the
                // document and moves incoming records into it.
                auto ours = documentFromText(v.document);
                auto theirs = storeFromText(v.incoming);
                // The findings of both files must be taken before the scan starts. Afterwards the
                // stores are changed, and a link broken by the merge could pass for one that was
                // there before.
                const auto oursFound = linkFindings(*ours);
                const auto theirsFound = linkFindings(*theirs);
                MergeScan scan(*ours, *theirs);
                Always always(policy);
                runMerge(scan, always);
                // Faults that either file already had are allowed to remain, since real files
                // contain them. Only findings new to both make the test fail.
                EXPECT_EQ(newFindings(linkFindings(*ours), oursFound, theirsFound),
                          std::vector<std::string>{});
            }
        }
    }
}

TEST(MergeLinks, ItselfAsksNothingAndAOneRecordChangeAsksOnce) {
    TempDir tmp;
    const auto inputs = realFiles(tmp);
    if (inputs.empty()) GTEST_SKIP() << "no sample files at " << samplesDir();
    for (const Input& input : inputs) {
        const std::string person = personAndFamily(*storeFromText(input.text)).first;
        for (MergeAnswer policy : kPolicies) {
            SCOPED_TRACE(input.name + ", " + policyName(policy));
            auto ours = documentFromText(input.text);
            const std::string before = textOf(*ours);
            auto same = storeFromText(input.text);
            Always always(policy);
            MergeScan scan(*ours, *same);
            const MergeCounts counts = runMerge(scan, always);
            EXPECT_EQ(always.labels, std::vector<std::string>{});
            EXPECT_EQ(counts.added, 0);
            // Every incoming record must be counted as skipped, the header and trailer included
            // where the file has them.
            EXPECT_EQ(counts.skipped, same->numRecords());
            EXPECT_EQ(textOf(*ours), before);

            if (person.empty()) continue;  // a file without people
            // The second merge goes into the same document, which works because the checks above
            // require the first to have left its text unchanged.
            auto edited = storeFromText(changed(input.text, {person}));
            Always once(policy);
            MergeScan second(*ours, *edited);
            runMerge(second, once);
            // The full list is compared, so a second question about the same person, or one about
            // a relative linked to them, would fail as well.
            EXPECT_EQ(once.labels, std::vector<std::string>{person});
        }
    }
}

// A family of three; each case merges a variant and checks the lines that carry the links. The
// document's records are in the order opening gives them (lines without a date by tag).
const char* const kFamily =
    "0 @I1@ INDI\n1 NAME Al /Ash/\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bea /Ash/\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cy /Ash/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n";

TEST(MergeLinks, LinksThatCannotBeTwoWayAreKeptAsText) {
    // Has our child's label but another name, so it conflicts with @I3@; under keep-both the copy
    // becomes @I3_1@.
    const std::string cyrus = "0 @I3@ INDI\n1 NAME Cyrus /Ash/\n1 FAMC @F1@\n";
    // The parents are the same as ours, so they raise no conflict and stay as they are, still
    // naming @F1@. That is why a copied family @F1_1@ can only hold them as _HUSB and _WIFE.
    const std::string people =
        "0 @I1@ INDI\n1 NAME Al /Ash/\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Bea /Ash/\n1 FAMS @F1@\n";
    const struct {
        const char* name;
        std::string theirs;
        MergeAnswer answer;
        // Pieces of text that the merged document must and must not contain. A piece ending in a
        // line break and "0" reaches to the next record, which proves that the family has no
        // further lines. A lone "_" as absent means that no link became text and no record got a
        // new label, since the input has no underscore.
        std::vector<std::string> present, absent;
    } cases[] = {
        {"a copied child whose family is the same in both files: ours does not name the copy",
         people + cyrus + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n",
         MergeAnswer::KeepBoth,
         {"0 @I3_1@ INDI\n1 NAME Cyrus /Ash/\n1 _FAMC @F1@\n",
          "0 @F1@ FAM\n1 CHIL @I3@\n1 HUSB @I1@\n1 WIFE @I2@\n0"},
         {"CHIL @I3_1@"}},
        {"child and family both copied: the copies name each other, the parents are ours",
         people + cyrus + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n",
         MergeAnswer::KeepBoth,
         {"0 @I3_1@ INDI\n1 NAME Cyrus /Ash/\n1 FAMC @F1_1@\n",
          "0 @F1_1@ FAM\n1 _HUSB @I1@\n1 _WIFE @I2@\n1 CHIL @I3_1@\n1 MARR\n",
          "0 @F1@ FAM\n1 CHIL @I3@\n1 HUSB @I1@\n1 WIFE @I2@\n0"},
         {}},
        {"a replacing family without our child: the child's link is kept as text",
         people + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n",
         MergeAnswer::ReplaceOriginal,
         {"0 @I3@ INDI\n1 _FAMC @F1@\n1 NAME Cy /Ash/\n"},
         {"1 CHIL"}},
        {"a replacing family with the same members: every link stays",
         people + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n",
         MergeAnswer::ReplaceOriginal,
         {"1 CHIL @I3@\n1 MARR\n"},
         {"_"}},
        {"a new child of a family kept as ours",
         people + "0 @I4@ INDI\n1 NAME Di /Ash/\n1 FAMC @F1@\n"
                  "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n",
         MergeAnswer::KeepOriginal,
         {"0 @I4@ INDI\n1 NAME Di /Ash/\n1 _FAMC @F1@\n",
          "0 @F1@ FAM\n1 CHIL @I3@\n1 HUSB @I1@\n1 WIFE @I2@\n0"},
         {}},
        {"a link already one-way in the incoming file stays as it was",
         people + "0 @F2@ FAM\n1 HUSB @I1@\n",
         MergeAnswer::KeepBoth,
         {"0 @F2@ FAM\n1 HUSB @I1@\n"},
         {"_"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ours = documentFromText(kFamily);
        auto theirs = storeFromText(c.theirs);
        const auto oursFound = linkFindings(*ours);
        const auto theirsFound = linkFindings(*theirs);
        Always always(c.answer);
        MergeScan scan(*ours, *theirs);
        runMerge(scan, always);
        const std::string merged = textOf(*ours);
        for (const std::string& s : c.present)
            EXPECT_NE(merged.find(s), std::string::npos) << s << "\n---\n" << merged;
        for (const std::string& s : c.absent)
            EXPECT_EQ(merged.find(s), std::string::npos) << s << "\n---\n" << merged;
        // The text checks cover only the lines they name; this one looks for new link faults
        // anywhere in the document.
        EXPECT_EQ(newFindings(linkFindings(*ours), oursFound, theirsFound),
                  std::vector<std::string>{});
    }
}

// Stopped at a conflict: what came in stays, its links to records that never came in are kept
// as text, and one undo step takes the whole merge back.
TEST(MergeLinks, StopKeepsWhatCameInAsOneStep) {
    auto ours = documentFromText(kFamily);
    std::vector<std::shared_ptr<ChangeSet>> steps;
    // History starts after the document is read and ordered, so that work is not part of the
    // steps. The listener must be in place before the merge to catch its step.
    ours->startHistory().setStepListener([&](std::shared_ptr<ChangeSet> s) { steps.push_back(s); });
    const std::string before = textOf(*ours);
    // People are merged before families, so @I5@ is in and @F2@ is still waiting when the scan
    // halts at @I3@.
    auto theirs = storeFromText(
        "0 @I5@ INDI\n1 NAME Ed /Elm/\n1 FAMS @F2@\n"
        "0 @I3@ INDI\n1 NAME Cyrus /Ash/\n1 FAMC @F1@\n"
        "0 @F2@ FAM\n1 HUSB @I5@\n");
    MergeScan scan(*ours, *theirs);
    ASSERT_EQ(scan.next(), MergeScan::Step::Conflict);
    // Stopping takes the place of an answer: the open conflict leaves our record alone, and the
    // link from @I5@ to the family that never arrived is turned into _FAMS.
    scan.stop();
    EXPECT_TRUE(scan.done());
    EXPECT_TRUE(scan.stopped());
    EXPECT_EQ(scan.next(), MergeScan::Step::Done);
    EXPECT_EQ(ours->indiWithLabel("@I3@")->fullName(), "Cy Ash");
    ASSERT_TRUE(ours->indiWithLabel("@I5@"));
    EXPECT_EQ(ours->indiWithLabel("@I5@")->valueOfSubfieldWithType("_FAMS"), "@F2@");
    EXPECT_FALSE(ours->famWithLabel("@F2@"));
    // Has to hold before the step is used, both because the list is indexed next and because a
    // second step would mean one undo is not enough.
    ASSERT_EQ(steps.size(), 1u);
    steps[0]->revert();
    EXPECT_EQ(textOf(*ours), before);
}

TEST(MergeLinks, ConflictTextsAreAlignedLineForLine) {
    using Row = MergeScan::AlignedLine;
    // Prints one row per line, with a star where the sides differ and a dash where one side has no
    // line, so a whole alignment can be compared as one string.
    auto show = [](const std::vector<Row>& rows) {
        std::string out;
        for (const Row& r : rows)
            out += (r.differs ? "* " : "  ") + r.original.value_or("-") + " | " +
                   r.incoming.value_or("-") + "\n";
        return out;
    };
    // A changed line shares a row with its counterpart, and an added line faces a gap. In the last
    // case the removed CHIL @I1@ must not be paired with CHIL @I2@, which has an equal line
    // further on.
    const struct {
        std::vector<std::string> a, b;
        const char* rows;
    } cases[] = {
        {{"0 @I1@ INDI", "1 NAME A", "1 SEX M"},
         {"0 @I1@ INDI", "1 NAME B", "1 SEX M"},
         "  0 @I1@ INDI | 0 @I1@ INDI\n* 1 NAME A | 1 NAME B\n  1 SEX M | 1 SEX M\n"},
        {{"0 @I1@ INDI", "1 SEX M"},
         {"0 @I1@ INDI", "1 NOTE n", "2 CONT m", "1 SEX M"},
         "  0 @I1@ INDI | 0 @I1@ INDI\n* - | 1 NOTE n\n* - | 2 CONT m\n  1 SEX M | 1 SEX M\n"},
        {{"0 @F1@ FAM", "1 CHIL @I1@", "1 CHIL @I2@", "1 MARR"},
         {"0 @F1@ FAM", "1 CHIL @I2@", "1 MARR"},
         "  0 @F1@ FAM | 0 @F1@ FAM\n* 1 CHIL @I1@ | -\n  1 CHIL @I2@ | 1 CHIL @I2@\n"
         "  1 MARR | 1 MARR\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(alignLines(c.a, c.b)), c.rows);
}

}  // namespace
