#include "VerifyRun.h"

#include <QElapsedTimer>
#include <QTimer>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "RecordDocument.h"
#include "Threads.h"

namespace {

// The share of the bar each stage takes: the text, reading it back, the checks.
constexpr double kTextShare = 0.4;
constexpr double kReadShare = 0.2;

std::string personOf(const FieldPtr& record, const GCFile& store) {
    if (!record) return {};
    if (auto* indi = dynamic_cast<const INDI*>(record.get())) {
        std::string name = indi->fullName();
        return name.empty() ? record->fieldValue() : name;
    }
    if (auto* fam = dynamic_cast<const FAM*>(record.get())) {
        std::string names;
        for (const IndiPtr& spouse : {fam->husband(store), fam->wife(store)}) {
            if (!spouse) continue;
            if (!names.empty()) names += " & ";
            names += spouse->fullName().empty() ? spouse->fieldValue() : spouse->fullName();
        }
        return names.empty() ? record->fieldValue() : names;
    }
    return record->fieldValue();
}

std::vector<VerifyRow> rowsOf(const std::vector<VerifyFinding>& findings, const GCFile& store) {
    std::vector<VerifyRow> rows;
    rows.reserve(findings.size());
    for (const VerifyFinding& finding : findings) {
        VerifyRow row{finding.rule, {}, {}, finding.message};
        for (const FieldPtr& record : finding.records)
            row.labels.push_back(record ? record->fieldValue() : std::string());
        row.person = personOf(finding.records.empty() ? nullptr : finding.records.front(), store);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::string VerifyRow::identity() const {
    // Fields joined by characters no label or message holds (a GEDCOM line has no line break).
    std::string id(verifyRuleName(rule));
    for (const std::string& label : labels) id += '\n' + label;
    return id + '\n' + '\n' + message;
}

VerifyRun::VerifyRun(RecordDocument& document, VerifyOptions options, Progress progress,
                     Finished finished)
    : document_(document),
      options_(std::move(options)),
      progress_(std::move(progress)),
      finished_(std::move(finished)),
      alive_(std::make_shared<VerifyRun*>(this)) {
    // The worker must not ask the clock, which tests set on the main thread.
    if (!options_.today) options_.today = todayDate();
    generation_ = document_.contentGeneration();
    QTimer::singleShot(0, this, [this] { buildSlice(); });
}

VerifyRun::~VerifyRun() {
    shared_->cancelled = true;
}

void VerifyRun::cancel() {
    if (!running_) return;
    shared_->cancelled = true;
    finish({}, true);
}

void VerifyRun::buildSlice() {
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
        progress_(total > 0 ? kTextShare * static_cast<double>(records_) / total : 0,
                  QObject::tr("Copying the records..."));
        QTimer::singleShot(0, this, [this] { buildSlice(); });
        return;
    }
    startWorker();
}

void VerifyRun::startWorker() {
    progress_(kTextShare, QObject::tr("Reading the records..."));
    std::weak_ptr<VerifyRun*> way = alive_;
    auto text = std::make_shared<std::string>(std::move(text_));
    text_ = std::string();
    VerifyOptions options = options_;
    detachNewThread([text, options = std::move(options), shared = shared_, way]() mutable {
        auto report = [way](double fraction, QString phase) {
            performOnMainThread([way, fraction, phase] {
                if (auto self = way.lock(); self && (*self)->running_)
                    (*self)->progress_(fraction, phase);
            });
        };
        auto rows = std::make_shared<std::vector<VerifyRow>>();
        if (!shared->cancelled) {
            std::unique_ptr<GCFile> store = GCFile::emptyStore();
            store->loadText(*text);
            text.reset();
            options.progress = [&](int done, int total) {
                report(kTextShare + kReadShare + (1 - kTextShare - kReadShare) * done / total,
                       QObject::tr("Checking..."));
                return !shared->cancelled;
            };
            if (!shared->cancelled) *rows = rowsOf(verifyStore(*store, options), *store);
        }
        const bool cancelled = shared->cancelled;
        performOnMainThread([way, rows, cancelled] {
            if (auto self = way.lock(); self && (*self)->running_)
                (*self)->finish(std::move(*rows), cancelled);
        });
    });
}

void VerifyRun::finish(std::vector<VerifyRow> rows, bool cancelled) {
    running_ = false;
    // The call-back may destroy this run; nothing of it is touched after.
    Finished finished = std::move(finished_);
    finished(std::move(rows), cancelled);
}
