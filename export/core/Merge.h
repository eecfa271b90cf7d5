#pragma once
// Merging a second store into the document's store, record by record in the second store's
// order (individuals, families, sources, other records).
//
// The scan is a resumable state machine, so whoever answers the conflicts waits for one answer
// at a time with nothing nested, and any number of conflicts takes constant stack:
//
//   MergeScan scan(document, incoming);          // GUI: one modal run per conflict
//   while (scan.next() == MergeScan::Step::Conflict)
//       scan.resolve(askTheUser(scan.conflict()));
//
// A record whose label is new to the document is added; one identical to the document's record
// of that label, once both are in the order opening gives a document, is skipped; any other is a
// conflict. Records are moved, not copied: an added or replacing record is the incoming store's
// own object. The whole merge is one undo step of the original store, from the scan's start to
// its end.
//
// The merge adds no one-way link between families and people that neither file had. The
// incoming records follow the labels this merge gives their relatives (keep-both), whenever those
// records come in. When the scan ends, a link line of a record taken in that names a record of the
// document that does not name it back, and a document's link line that a replaced record no
// longer answers, is kept as "_FAMC", "_HUSB" and so on (see edit::mergeUnlink).

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "GCField.h"

class GCFile;
class Change;

enum class MergeAnswer { KeepOriginal, ReplaceOriginal, KeepBoth };

struct MergeConflict {
    std::string label;
    FieldPtr original;  // the document's record with that label
    FieldPtr incoming;  // the incoming record
    int index = -1;     // its position in the incoming store's record order
};

struct MergeCounts {
    int added = 0;    // new labels
    int skipped = 0;  // identical records
    int conflicts = 0;
    int keptOriginal = 0;
    int replaced = 0;
    int keptBoth = 0;
    int unlinked = 0;  // link lines kept under an underscored tag
};

class MergeScan {
public:
    // The two stores must be different objects and outlive the scan. An incoming store that
    // could not be read makes a scan that is done at once and changes nothing (see readError()).
    MergeScan(GCFile& original, GCFile& incoming);
    ~MergeScan();
    MergeScan(const MergeScan&) = delete;
    MergeScan& operator=(const MergeScan&) = delete;

    enum class Step { Conflict, Done };
    // Handles records from the next position on until a conflict or the end. While a conflict
    // waits for its answer, next() returns it again without moving on.
    Step next();
    bool waiting() const { return waiting_; }
    bool done() const { return done_; }
    // The conflict that waits; only meaningful while waiting().
    const MergeConflict& conflict() const { return conflict_; }
    // Settles the waiting conflict; the next call of next() goes on after it. Ignored when
    // nothing waits.
    void resolve(MergeAnswer answer);
    // Ends the merge where it is: what was taken in so far stays, the waiting conflict (if any)
    // brings nothing in, and the scan is done.
    void stop();
    bool stopped() const { return stopped_; }

    // Why the incoming file could not be read; nothing when it could.
    const std::optional<std::string>& readError() const { return readError_; }
    const MergeCounts& counts() const { return counts_; }
    // The label the last keep-both gave the incoming record; empty when it added nothing.
    const std::string& lastNewLabel() const { return lastNewLabel_; }

    // The waiting conflict's two records as GEDCOM text in the order opening gives a document,
    // line against line (see alignLines).
    struct AlignedLine {
        std::optional<std::string> original;  // nothing: a filler where that side has no line
        std::optional<std::string> incoming;
        bool differs = false;
    };
    std::vector<AlignedLine> alignedConflict() const;

private:
    bool sameRecord(const GCField& ours, const GCField& incoming) const;
    void keepBoth();
    // A record of the incoming store has just joined the document; `label` is its label there.
    void takenIn(const FieldPtr& record, const std::string& label);
    void finish();
    void unlinkOneWayLines();
    std::string unusedLabel(const std::string& label);
    void indexPointers();

    GCFile& original_;
    GCFile& incoming_;
    std::unique_ptr<Change> change_;  // open until the scan is done
    int index_ = -1;
    bool waiting_ = false;
    bool done_ = false;
    bool stopped_ = false;
    MergeConflict conflict_;
    MergeCounts counts_;
    std::optional<std::string> readError_;
    std::string lastNewLabel_;

    // The labels keep-both gave incoming records, by their labels in the incoming file.
    std::unordered_map<std::string, std::string> renamed_;
    // Lines of records taken in, by the label they point at, so that they follow a later rename.
    std::unordered_map<std::string, std::vector<FieldPtr>> pointersIn_;
    // The records taken in, and their link lines, checked when the scan ends.
    std::unordered_set<const GCField*> takenIn_;
    struct LinkLine {
        FieldPtr record;
        FieldPtr line;
        bool twoWayThere;  // in the incoming file
    };
    std::vector<LinkLine> linkLines_;
    // The document's records that were replaced, with their labels.
    std::vector<std::pair<std::string, FieldPtr>> replaced_;

    // Built on the first keep-both: every label either file points at, so a new label never
    // catches a stray pointer.
    bool pointersIndexed_ = false;
    std::unordered_set<std::string> pointedAt_;
};

// Lines a and b aligned on a longest common subsequence: rows holding a line of each (equal, or
// a changed line facing the line of the same level and tag) or a line of one side against a
// filler. Beyond a size where the full alignment would cost too much, the differing middle is
// shown as the lines of a, then those of b, each against fillers.
std::vector<MergeScan::AlignedLine> alignLines(const std::vector<std::string>& a,
                                               const std::vector<std::string>& b);

// Answers conflicts for runMerge: a fixed policy in the CLI, a script in the tests.
class MergeResolver {
public:
    virtual ~MergeResolver() = default;
    virtual MergeAnswer answer(const MergeConflict& conflict) = 0;
};

// Runs a whole merge, asking resolver for each conflict in order.
MergeCounts runMerge(MergeScan& scan, MergeResolver& resolver);
