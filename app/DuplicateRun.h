#pragma once
// One duplicate search of a document, off the main thread, as a verification runs (see
// VerifyRun.h): the store's text copied on the main thread a slice per event, read into a
// private store on a worker and searched there; the pairs come back on the main thread.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Duplicates.h"

class RecordDocument;

class DuplicateRun : public QObject {
public:
    using Progress = std::function<void(double fraction, const QString& phase)>;
    // The pairs in findDuplicates' order, or `cancelled` with none.
    using Finished = std::function<void(std::vector<DuplicatePair> pairs, bool cancelled)>;

    // Starts at once; `document` must outlive the run or destroy it first.
    DuplicateRun(RecordDocument& document, DuplicateThreshold threshold, Progress progress,
                 Finished finished);
    ~DuplicateRun() override;

    void cancel();
    bool isRunning() const { return running_; }
    // The document's content generation the pairs are of (set once the text is whole).
    std::uint64_t generation() const { return generation_; }

    static constexpr int kSliceMs = 8;

private:
    struct Shared {
        std::atomic<bool> cancelled{false};
    };
    void buildSlice();
    void startWorker();
    void finish(std::vector<DuplicatePair> pairs, bool cancelled);

    RecordDocument& document_;
    DuplicateThreshold threshold_;
    Progress progress_;
    Finished finished_;
    std::string text_;
    size_t records_ = 0;
    std::uint64_t generation_ = 0;
    bool running_ = true;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::shared_ptr<DuplicateRun*> alive_;  // the worker's way back, dropped with this
};
