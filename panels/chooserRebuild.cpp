/*
 * Takes a snapshot when the wanted content changes, has a worker sort it and installs the result
 * if it is still wanted. The members belong to the main thread; the worker shares just the
 * Handoff, which it keeps alive itself.
 */
#include "chooserRebuild.h"

#include "GCFile.h"
#include "Threads.h"

ChooserRebuild::ChooserRebuild(Install install, Busy busy)
    : install_(std::move(install)),
      busy_(std::move(busy)),
      alive_(std::make_shared<ChooserRebuild*>(this)) {}

// A worker still running finds no way back and its result is dropped.
ChooserRebuild::~ChooserRebuild() = default;

void ChooserRebuild::request(const void* source, const GCFile* store, std::uint64_t generation) {
    const bool same = wanted_ && wanted_->source == source && wanted_->store == store &&
                      wanted_->generation == generation;
    if (!same) {
        auto snapshot = std::make_shared<Snapshot>();
        snapshot->source = source;
        snapshot->store = store;
        snapshot->generation = generation;
        auto people = std::make_shared<std::vector<IndiPtr>>();
        if (store) *people = store->individuals();
        snapshot->values = std::make_shared<const ChooserSnapshot>(takeChooserSnapshot(*people));
        snapshot->people = std::move(people);
        wanted_ = std::move(snapshot);
        ++snapshotsTaken_;
    }
    // While a worker runs the request goes on, and workerFinished settles it.
    if (wanted_ == installed_ && !running_) return;  // the choosers show these lists already
    pending_ = true;
    busy_(true);
    if (!running_) startWorker();
}

void ChooserRebuild::startWorker() {
    building_ = wanted_;
    pending_ = false;
    running_ = true;
    {
        std::lock_guard lock(handoff_->mutex);
        handoff_->job = building_->values;
    }
    std::weak_ptr<ChooserRebuild*> way = alive_;
    detachNewThread([handoff = handoff_, way] {
        std::shared_ptr<const ChooserSnapshot> job;
        {
            std::lock_guard lock(handoff->mutex);
            job = std::move(handoff->job);
        }
        // Sorted outside the lock, so the main thread never waits for a build.
        auto lists = std::make_shared<const ChooserLists>(buildChooserLists(*job));
        {
            std::lock_guard lock(handoff->mutex);
            handoff->result = std::move(lists);
        }
        performOnMainThread([way] {
            if (auto self = way.lock()) (*self)->workerFinished();
        });
    });
}

void ChooserRebuild::workerFinished() {
    Lists lists;
    {
        std::lock_guard lock(handoff_->mutex);
        lists = std::move(handoff_->result);
    }
    running_ = false;
    std::shared_ptr<const Snapshot> built = std::move(building_);
    // Pointers are compared: a repeated request keeps the same snapshot object, a changed one
    // replaces it. If generations 6 and 7 are requested while 5 is being built, 5 is dropped and 7
    // is built next.
    if (built == wanted_) {
        installed_ = built;
        install_(built->people, lists);
    }
    if (wanted_ != installed_) {
        // busy_ is not called here, since the choosers were told true already and work remains.
        startWorker();
    } else {
        pending_ = false;
        busy_(false);
    }
}
