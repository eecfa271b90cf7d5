/*
 * Copies a document's records as text in short slices on the main thread, then reads that text
 * into a private store on a worker and runs the given work there. Progress and the result come
 * back through performOnMainThread(), where running_ decides whether they still count. A shared
 * flag carries a cancel to the worker, and a weak pointer tells whether the run still exists.
 */
#include "SnapshotRun.h"

#include <QElapsedTimer>
#include <QTimer>

#include "GCFile.h"
#include "RecordDocument.h"
#include "Threads.h"

namespace {

// The share of the bar each stage takes: the text, reading it back, the work.
constexpr double kTextShare = 0.4;
constexpr double kReadShare = 0.2;

}  // namespace

SnapshotRun::SnapshotRun(RecordDocument& document, Work work, Progress progress, Finished finished)
    : document_(document),
      work_(std::move(work)),
      progress_(std::move(progress)),
      finished_(std::move(finished)),
      alive_(std::make_shared<SnapshotRun*>(this)) {
    generation_ = document_.contentGeneration();
    // The first slice waits for the event loop, so no call-back comes before the constructor has
    // returned.
    QTimer::singleShot(0, this, [this] { buildSlice(); });
}

SnapshotRun::~SnapshotRun() {
    shared_->cancelled = true;
}

// Reports at once without waiting for the worker; running_ is then false, so a result that arrives
// later is dropped.
void SnapshotRun::cancel() {
    if (!running_) return;
    shared_->cancelled = true;
    finish({}, true);
}

void SnapshotRun::buildSlice() {
    if (!running_) return;
    // A closed document's window, and this run with it, are on their way out.
    if (!RecordDocument::isOpen(&document_)) {
        running_ = false;
        return;
    }
    if (generation_ != document_.contentGeneration()) {
        // The store changed under the text: what was built may no longer be one state of it.
        text_.clear();
        records_ = 0;
        generation_ = document_.contentGeneration();
    }
    QElapsedTimer clock;
    clock.start();
    int count = 0;
    const auto more = document_.ged().appendText(
        text_, records_, [&] { return ++count % 64 == 0 && clock.elapsed() >= kSliceMs; });
    if (more) {
        records_ = *more;
        const int total = document_.ged().numRecords();
        // With 500 of 1000 records copied the bar stands at 0.4 * 0.5 = 0.2.
        progress_(total > 0 ? kTextShare * static_cast<double>(records_) / total : 0,
                  QObject::tr("Copying the records..."));
        QTimer::singleShot(0, this, [this] { buildSlice(); });
        return;
    }
    startWorker();
}

void SnapshotRun::startWorker() {
    progress_(kTextShare, QObject::tr("Reading the records..."));
    // The worker keeps only this weak pointer and locks it on the main thread; once the run is
    // destroyed the lock fails and the call does nothing.
    std::weak_ptr<SnapshotRun*> way = alive_;
    auto text = std::make_shared<std::string>(std::move(text_));
    text_ = std::string();
    detachNewThread([text, work = work_, shared = shared_, way]() mutable {
        auto report = [way](double fraction, QString phase) {
            performOnMainThread([way, fraction, phase] {
                if (auto self = way.lock(); self && (*self)->running_)
                    (*self)->progress_(fraction, phase);
            });
        };
        auto result = std::make_shared<std::any>();
        if (!shared->cancelled) {
            std::unique_ptr<GCFile> store = GCFile::emptyStore();
            store->loadText(*text);
            // The text is no longer needed once read, so its memory is freed before the work
            // begins.
            text.reset();
            const StepProgress step = [&](double fraction, const QString& phase) {
                // The work's own fraction fills the last 0.4 of the bar: halfway through gives 0.4
                // + 0.2 + 0.4 * 0.5 = 0.8.
                report(kTextShare + kReadShare + (1 - kTextShare - kReadShare) * fraction, phase);
                return !shared->cancelled;
            };
            if (!shared->cancelled) *result = work(*store, step);
        }
        const bool cancelled = shared->cancelled;
        performOnMainThread([way, result, cancelled] {
            if (auto self = way.lock(); self && (*self)->running_)
                (*self)->finish(cancelled ? std::any() : std::move(*result), cancelled);
        });
    });
}

void SnapshotRun::finish(std::any result, bool cancelled) {
    // Cleared before the call-back, so that a cancel() made from inside it does not report a
    // second time.
    running_ = false;
    // The call-back may destroy this run; nothing of it is touched after.
    Finished finished = std::move(finished_);
    finished(std::move(result), cancelled);
}
