#pragma once
// Keeps the family panel's chooser lists in step with the store, building them on a worker.
//
//   request (main) --snapshot, reused while the document's content is unchanged-->
//   worker: buildChooserLists --result--> main: install, when it answers the latest request
//
// One worker runs at a time. Requests made meanwhile only move the target; when the worker ends,
// a result that no longer answers the latest request is dropped and the latest one is built,
// so a burst of updates costs one or two builds, the last request always wins, and a list is
// installed whole or not at all. Snapshot and result pass between the threads under a mutex;
// the worker sees nothing else.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "chooserLists.h"

class GCFile;

class ChooserRebuild {
public:
    using People = std::shared_ptr<const std::vector<IndiPtr>>;
    using Lists = std::shared_ptr<const ChooserLists>;
    // Runs on the main thread with a finished build.
    using Install = std::function<void(const People& people, const Lists& lists)>;
    // Runs on the main thread when a build starts (true) and when none is left to do (false).
    using Busy = std::function<void(bool busy)>;

    ChooserRebuild(Install install, Busy busy);
    ~ChooserRebuild();
    ChooserRebuild(const ChooserRebuild&) = delete;
    ChooserRebuild& operator=(const ChooserRebuild&) = delete;

    // Asks for the lists of `store` (null: empty lists). `source` and `generation` identify the
    // store's content: while both stay the same, the snapshot taken for them is reused.
    void request(const void* source, const GCFile* store, std::uint64_t generation);
    bool isBusy() const { return running_ || pending_; }
    // How many snapshots were taken so far (each one reads every person on the main thread).
    int snapshotsTaken() const { return snapshotsTaken_; }

private:
    struct Snapshot {
        const void* source = nullptr;
        const GCFile* store = nullptr;
        std::uint64_t generation = 0;
        People people;  // main thread only
        std::shared_ptr<const ChooserSnapshot> values;
    };
    // What the worker and the main thread hand each other.
    struct Handoff {
        std::mutex mutex;
        std::shared_ptr<const ChooserSnapshot> job;
        Lists result;
    };

    void startWorker();
    void workerFinished();

    Install install_;
    Busy busy_;
    std::shared_ptr<const Snapshot> wanted_;     // the latest request's snapshot
    std::shared_ptr<const Snapshot> building_;   // what the running worker builds
    std::shared_ptr<const Snapshot> installed_;  // what the choosers show
    std::shared_ptr<Handoff> handoff_ = std::make_shared<Handoff>();
    std::shared_ptr<ChooserRebuild*> alive_;  // the worker's way back, dropped with this
    bool running_ = false;
    bool pending_ = false;
    int snapshotsTaken_ = 0;
};
