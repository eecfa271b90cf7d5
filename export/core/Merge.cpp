#include "Merge.h"

#include "ChangeJournal.h"
#include "Edits.h"
#include "GCFile.h"

namespace {

bool isCrossReference(const std::string& label) {
    return label.size() >= 3 && label.front() == '@' && label.back() == '@';
}

}  // namespace

MergeScan::MergeScan(GCFile& original, GCFile& incoming)
    : original_(original), incoming_(incoming) {
    if (!incoming.readOk()) {
        readError_ = incoming.readError();
        done_ = true;
        return;
    }
    change_ = std::make_unique<Change>(original, edit::names::kMerge);
}

MergeScan::~MergeScan() = default;

MergeScan::Step MergeScan::next() {
    if (waiting_) return Step::Conflict;
    if (done_) return Step::Done;
    while (++index_ < incoming_.numRecords()) {
        FieldPtr record = incoming_.recordAtIndex(index_);
        const std::string& label = record->fieldValue();
        FieldPtr ours = original_.recordWithLabel(label);
        if (!ours) {
            edit::mergeAdd(original_, record);
            ++counts_.added;
            continue;
        }
        if (ours->isIdentical(*record)) {
            ++counts_.skipped;
            continue;
        }
        ++counts_.conflicts;
        conflict_ = MergeConflict{label, std::move(ours), std::move(record), index_};
        waiting_ = true;
        return Step::Conflict;
    }
    done_ = true;
    conflict_ = MergeConflict{};
    change_.reset();  // the whole merge is one step
    return Step::Done;
}

void MergeScan::resolve(MergeAnswer answer) {
    if (!waiting_) return;
    switch (answer) {
        case MergeAnswer::KeepOriginal:
            ++counts_.keptOriginal;
            break;
        case MergeAnswer::ReplaceOriginal:
            edit::mergeReplace(original_, conflict_.original, conflict_.incoming);
            ++counts_.replaced;
            break;
        case MergeAnswer::KeepBoth:
            keepBoth();
            break;
    }
    waiting_ = false;
}

// The incoming record joins under a label neither file uses, and the incoming file's pointers to
// its old label follow it, so it stays linked to its own relatives. A record without a
// cross-reference label (the header, the trailer) cannot be pointed at and a file has one of
// each: it stays out, as with keep original.
void MergeScan::keepBoth() {
    lastNewLabel_.clear();
    const std::string oldLabel = conflict_.label;
    if (!isCrossReference(oldLabel)) {
        ++counts_.keptOriginal;
        return;
    }
    indexPointers();
    const std::string newLabel = unusedLabel(oldLabel);
    std::vector<FieldPtr> lines;
    if (auto it = incomingPointers_.find(oldLabel); it != incomingPointers_.end()) {
        lines = std::move(it->second);
        incomingPointers_.erase(it);
    }
    edit::mergeKeepBoth(original_, conflict_.incoming, newLabel, lines);
    if (!lines.empty()) incomingPointers_.emplace(newLabel, std::move(lines));
    pointedAt_.insert(newLabel);
    lastNewLabel_ = newLabel;
    ++counts_.keptBoth;
}

std::string MergeScan::unusedLabel(const std::string& label) {
    const std::string core = label.substr(1, label.size() - 2);
    for (unsigned long k = 1;; ++k) {
        std::string candidate = "@" + core + "_" + std::to_string(k) + "@";
        if (!original_.recordWithLabel(candidate) && !incoming_.recordWithLabel(candidate) &&
            !pointedAt_.count(candidate))
            return candidate;
    }
}

// One walk over both stores' lines, with an explicit stack since a record may nest arbitrarily
// deep.
void MergeScan::indexPointers() {
    if (pointersIndexed_) return;
    pointersIndexed_ = true;
    pointedAt_.reserve(static_cast<size_t>(original_.numRecords() + incoming_.numRecords()));
    incomingPointers_.reserve(static_cast<size_t>(incoming_.numRecords()));
    std::vector<const GCField*> stack;
    auto walk = [&](const GCFile& store, bool remember) {
        for (int i = 0, n = store.numRecords(); i < n; ++i) {
            const FieldPtr record = store.recordAtIndex(i);
            stack.assign(1, record.get());
            while (!stack.empty()) {
                const GCField* field = stack.back();
                stack.pop_back();
                for (const FieldPtr& sub : field->subfields()) {
                    const std::string& value = sub->fieldValue();
                    if (isCrossReference(value)) {
                        pointedAt_.insert(value);
                        if (remember) incomingPointers_[value].push_back(sub);
                    }
                    if (sub->numSubfields() > 0) stack.push_back(sub.get());
                }
            }
        }
    };
    walk(original_, false);
    walk(incoming_, true);
}

MergeCounts runMerge(MergeScan& scan, MergeResolver& resolver) {
    while (scan.next() == MergeScan::Step::Conflict) scan.resolve(resolver.answer(scan.conflict()));
    return scan.counts();
}
