#include "DuplicateRun.h"

#include <QElapsedTimer>
#include <QTimer>

#include "GCFile.h"
#include "RecordDocument.h"
#include "Threads.h"

namespace {

// The share of the bar each stage takes: the text, reading it back, the search.
constexpr double kTextShare = 0.4;
constexpr double kReadShare = 0.2;

}  // namespace

DuplicateRun::DuplicateRun(RecordDocument& document, DuplicateThreshold threshold,
                           Progress progress, Finished finished)
    : document_(document),
      threshold_(threshold),
      progress_(std::move(progress)),
      finished_(std::move(finished)),
      alive_(std::make_shared<DuplicateRun*>(this)) {
    generation_ = document_.contentGeneration();
    QTimer::singleShot(0, this, [this] { buildSlice(); });
}

DuplicateRun::~DuplicateRun() {
    shared_->cancelled = true;
}

void DuplicateRun::cancel() {
    if (!running_) return;
    shared_->cancelled = true;
    finish({}, true);
}

void DuplicateRun::buildSlice() {
    if (!running_) return;
    if (!RecordDocument::isOpen(&document_)) {
        running_ = false;
        return;
    }
    if (generation_ != document_.contentGeneration()) {
        // The store changed under the text: start again, so the text is one state of it.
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
        progress_(total > 0 ? kTextShare * static_cast<double>(records_) / total : 0,
                  QObject::tr("Copying the records..."));
        QTimer::singleShot(0, this, [this] { buildSlice(); });
        return;
    }
    startWorker();
}

void DuplicateRun::startWorker() {
    progress_(kTextShare, QObject::tr("Reading the records..."));
    std::weak_ptr<DuplicateRun*> way = alive_;
    auto text = std::make_shared<std::string>(std::move(text_));
    text_ = std::string();
    const DuplicateThreshold threshold = threshold_;
    detachNewThread([text, threshold, shared = shared_, way]() mutable {
        auto report = [way](double fraction, QString phase) {
            performOnMainThread([way, fraction, phase] {
                if (auto self = way.lock(); self && (*self)->running_)
                    (*self)->progress_(fraction, phase);
            });
        };
        auto pairs = std::make_shared<std::vector<DuplicatePair>>();
        if (!shared->cancelled) {
            std::unique_ptr<GCFile> store = GCFile::emptyStore();
            store->loadText(*text);
            text.reset();
            // The list accessors settle the store before the search reads it.
            store->individuals();
            store->families();
            DuplicateOptions options;
            options.threshold = threshold;
            options.progress = [&](int done, int total) {
                report(kTextShare + kReadShare +
                           (1 - kTextShare - kReadShare) * done / std::max(total, 1),
                       QObject::tr("Comparing..."));
                return !shared->cancelled;
            };
            if (!shared->cancelled) *pairs = findDuplicates(*store, options);
        }
        const bool cancelled = shared->cancelled;
        performOnMainThread([way, pairs, cancelled] {
            if (auto self = way.lock(); self && (*self)->running_)
                (*self)->finish(std::move(*pairs), cancelled);
        });
    });
}

void DuplicateRun::finish(std::vector<DuplicatePair> pairs, bool cancelled) {
    running_ = false;
    // The call-back may destroy this run; nothing of it is touched after.
    Finished finished = std::move(finished_);
    finished(std::move(pairs), cancelled);
}
