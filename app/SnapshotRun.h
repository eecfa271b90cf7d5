#pragma once
// Work over one state of a document, off the main thread:
//
//   main: the store's text, a slice per event --text--> worker: a private store read from it,
//   the work --result--> main: finished()
//
// The document's store is read only on the main thread, between events, and only while its
// content stays the same: a change while the text is built starts the text again, so the text
// is always one state of the store. The worker sees nothing but that text. Destroying the run
// or cancelling it drops whatever the worker still hands back.

#include <QObject>
#include <QString>
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GCFile;
class RecordDocument;

class SnapshotRun : public QObject {
public:
    // `fraction` from 0 to 1 of the whole run; `phase` says what is being done.
    using Progress = std::function<void(double fraction, const QString& phase)>;
    // What the work tells as it goes: the fraction of the work done (0 to 1) and its phase;
    // false once the run is cancelled.
    using StepProgress = std::function<bool(double fraction, const QString& phase)>;
    // Runs on the worker over the private store; its result goes to Finished.
    using Work = std::function<std::any(GCFile& store, const StepProgress& progress)>;
    // The work's result, or `cancelled` with none.
    using Finished = std::function<void(std::any result, bool cancelled)>;

    // Starts at once; `document` must outlive the run or destroy it first.
    SnapshotRun(RecordDocument& document, Work work, Progress progress, Finished finished);
    ~SnapshotRun() override;

    // Stops as soon as the worker looks (between its steps) and reports `cancelled`.
    void cancel();
    bool isRunning() const { return running_; }
    // The document's content generation the result is of (set once the text is whole).
    std::uint64_t generation() const { return generation_; }

    // How long the main thread may build text before it lets events through.
    static constexpr int kSliceMs = 8;

private:
    struct Shared {
        std::atomic<bool> cancelled{false};
    };
    void buildSlice();
    void startWorker();
    void finish(std::any result, bool cancelled);

    RecordDocument& document_;
    Work work_;
    Progress progress_;
    Finished finished_;
    std::string text_;
    size_t records_ = 0;
    std::uint64_t generation_ = 0;
    bool running_ = true;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::shared_ptr<SnapshotRun*> alive_;  // the worker's way back, dropped with this
};
