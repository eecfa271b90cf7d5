#pragma once
// One verification of a document, off the main thread:
//
//   main: the store's text, a slice per event --text--> worker: a private store read from it,
//   verifyStore --rows--> main: finished()
//
// The document's store is read only on the main thread, between events, and only while its
// content stays the same: a change while the text is built starts the text again, so the text
// is always one state of the store. The worker sees nothing but that text. Destroying the run
// or cancelling it drops whatever the worker still hands back.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

class VerifyRun : public QObject {
public:
    // `fraction` from 0 to 1; `phase` says what is being done.
    using Progress = std::function<void(double fraction, const QString& phase)>;
    // The findings in verifyStore's order, or `cancelled` with none.
    using Finished = std::function<void(std::vector<VerifyRow> rows, bool cancelled)>;

    // Starts at once; `document` must outlive the run or destroy it first.
    VerifyRun(RecordDocument& document, VerifyOptions options, Progress progress,
              Finished finished);
    ~VerifyRun() override;

    // Stops as soon as the worker looks (between its steps) and reports `cancelled`.
    void cancel();
    bool isRunning() const { return running_; }
    // The document's content generation the findings are of (set once the text is whole).
    std::uint64_t generation() const { return generation_; }

    // How long the main thread may build text before it lets events through.
    static constexpr int kSliceMs = 8;

private:
    struct Shared {
        std::atomic<bool> cancelled{false};
    };
    void buildSlice();
    void startWorker();
    void finish(std::vector<VerifyRow> rows, bool cancelled);

    RecordDocument& document_;
    VerifyOptions options_;
    Progress progress_;
    Finished finished_;
    std::string text_;
    size_t records_ = 0;
    std::uint64_t generation_ = 0;
    bool running_ = true;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::shared_ptr<VerifyRun*> alive_;  // the worker's way back, dropped with this
};
