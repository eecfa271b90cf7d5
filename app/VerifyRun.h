#pragma once
// One verification of a document, off the main thread:
//
//   main: the store's text, a slice per event --text--> worker: a private store read from it,
//   verifyStore --rows--> main: finished()
//
// as a SnapshotRun (see there for what the worker sees and when).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SnapshotRun.h"
#include "Verify.h"

class RecordDocument;

// One finding as the window lists it; plain values, since the store it came from is the
// worker's own and goes with it.
struct VerifyRow {
    VerifyRule rule;
    std::vector<std::string> labels;  // the records involved, the one listed under first
    std::string person;               // an individual's name, a family's spouses
    std::string message;
    VerifySeverity severity() const { return verifyRuleSeverity(rule); }
    // What stays the same for the same finding of the same file: rule, labels and message.
    std::string identity() const;
};

class VerifyRun {
public:
    // `fraction` from 0 to 1; `phase` says what is being done.
    using Progress = SnapshotRun::Progress;
    // The findings in verifyStore's order, or `cancelled` with none.
    using Finished = std::function<void(std::vector<VerifyRow> rows, bool cancelled)>;

    // Starts at once; `document` must outlive the run or destroy it first.
    VerifyRun(RecordDocument& document, VerifyOptions options, Progress progress,
              Finished finished);

    // Stops as soon as the worker looks (between its steps) and reports `cancelled`.
    void cancel() { snapshot_.cancel(); }
    bool isRunning() const { return snapshot_.isRunning(); }
    // The document's content generation the findings are of (set once the text is whole).
    std::uint64_t generation() const { return snapshot_.generation(); }

    // How long the main thread may build text before it lets events through.
    static constexpr int kSliceMs = SnapshotRun::kSliceMs;

private:
    SnapshotRun snapshot_;
};
