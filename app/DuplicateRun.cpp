/*
 * Runs a duplicate search as the work of a SnapshotRun: searchWork packs the pairs found into a
 * std::any, and the constructor's callback unpacks them for the caller.
 */
#include "DuplicateRun.h"

#include "GCFile.h"

namespace {

SnapshotRun::Work searchWork(DuplicateThreshold threshold) {
    return [threshold](GCFile& store, const SnapshotRun::StepProgress& progress) {
        // The list accessors settle the store before the search reads it.
        store.individuals();
        store.families();
        DuplicateOptions options;
        options.threshold = threshold;
        // With 3 of 4 done the fraction is 0.75; a total of zero reports 1 instead of dividing by
        // it.
        options.progress = [&](int done, int total) {
            return progress(total > 0 ? static_cast<double>(done) / total : 1,
                            QObject::tr("Comparing..."));
        };
        return std::any(findDuplicates(store, options));
    };
}

}  // namespace

DuplicateRun::DuplicateRun(RecordDocument& document, DuplicateThreshold threshold,
                           Progress progress, Finished finished)
    : snapshot_(document, searchWork(threshold), std::move(progress),
                [finished = std::move(finished)](std::any result, bool cancelled) {
                    // The pointer form of any_cast gives null for an empty result, which becomes
                    // an empty list.
                    auto* pairs = std::any_cast<std::vector<DuplicatePair>>(&result);
                    finished(pairs ? std::move(*pairs) : std::vector<DuplicatePair>(), cancelled);
                }) {}
