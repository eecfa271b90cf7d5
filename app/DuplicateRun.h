#pragma once
// One duplicate search of a document, off the main thread, as a SnapshotRun: the store's text
// copied on the main thread a slice per event, read into a private store on a worker and
// searched there; the pairs come back on the main thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "Duplicates.h"
#include "SnapshotRun.h"

class RecordDocument;

class DuplicateRun {
public:
    using Progress = SnapshotRun::Progress;
    // The pairs in findDuplicates' order, or `cancelled` with none.
    using Finished = std::function<void(std::vector<DuplicatePair> pairs, bool cancelled)>;

    // Starts at once; `document` must outlive the run or destroy it first.
    DuplicateRun(RecordDocument& document, DuplicateThreshold threshold, Progress progress,
                 Finished finished);

    void cancel() { snapshot_.cancel(); }
    bool isRunning() const { return snapshot_.isRunning(); }
    // The document's content generation the pairs are of (set once the text is whole).
    std::uint64_t generation() const { return snapshot_.generation(); }

private:
    SnapshotRun snapshot_;
};
