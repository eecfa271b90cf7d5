#include "Merge.h"

#include <algorithm>

#include "ChangeJournal.h"
#include "DocumentOpen.h"
#include "Edits.h"
#include "GCFile.h"

namespace {

bool isCrossReference(const std::string& label) {
    return label.size() >= 3 && label.front() == '@' && label.back() == '@';
}

// Whether `relative` has the line that makes a link line of tag `tag` in the record labelled
// `label` two-way: a family's HUSB/WIFE for FAMS, its CHIL for FAMC, a person's FAMS for
// HUSB/WIFE, their FAMC for CHIL.
bool answers(const GCField& relative, std::string_view tag, const std::string& label) {
    auto has = [&](std::string_view t) { return relative.subfieldWithType(t, label) != nullptr; };
    if (tag == "FAMS") return has("HUSB") || has("WIFE");
    if (tag == "FAMC") return has("CHIL");
    if (tag == "CHIL") return has("FAMC");
    return has("FAMS");
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

MergeScan::MergeScan(GCFile& original, GCFile& incoming)
    : original_(original), incoming_(incoming) {
    if (!incoming.readOk()) {
        readError_ = incoming.readError();
        done_ = true;
        return;
    }
    // Built now, under the incoming file's own labels: records keep being found by them after
    // they have moved to the document and keep-both has relabelled them.
    incoming_.buildLabelIndex();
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
            if (edit::mergeAdd(original_, record)) takenIn(record, label);
            ++counts_.added;
            continue;
        }
        if (sameRecord(*ours, *record)) {
            ++counts_.skipped;
            continue;
        }
        ++counts_.conflicts;
        conflict_ = MergeConflict{label, std::move(ours), std::move(record), index_};
        waiting_ = true;
        return Step::Conflict;
    }
    finish();
    return Step::Done;
}

// A document's records are in the order opening gave them, the incoming file's as they were
// written: both are compared in that order, so lines that opening merely moved (events by date,
// children by birth) make no conflict. The incoming record is compared before it or its
// relatives have been relabelled.
bool MergeScan::sameRecord(const GCField& ours, const GCField& incoming) const {
    return ours.isIdentical(incoming) ||
           textInDocumentOrder(ours, original_) == textInDocumentOrder(incoming, incoming_);
}

void MergeScan::resolve(MergeAnswer answer) {
    if (!waiting_) return;
    switch (answer) {
        case MergeAnswer::KeepOriginal:
            ++counts_.keptOriginal;
            break;
        case MergeAnswer::ReplaceOriginal:
            if (edit::mergeReplace(original_, conflict_.original, conflict_.incoming) &&
                original_.holdsRecord(conflict_.incoming)) {
                replaced_.emplace_back(conflict_.label, conflict_.original);
                takenIn(conflict_.incoming, conflict_.label);
            }
            ++counts_.replaced;
            break;
        case MergeAnswer::KeepBoth:
            keepBoth();
            break;
    }
    waiting_ = false;
}

void MergeScan::stop() {
    if (done_) return;
    stopped_ = true;
    finish();
}

void MergeScan::finish() {
    if (change_) unlinkOneWayLines();
    done_ = true;
    waiting_ = false;
    conflict_ = MergeConflict{};
    change_.reset();  // the whole merge is one step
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
    // The incoming file's pointers name its first record of a label; a later record repeating
    // that label is relabelled alone.
    const bool pointedBy = incoming_.recordWithLabel(oldLabel) == conflict_.incoming;
    std::vector<FieldPtr> lines;
    if (auto it = pointersIn_.find(oldLabel); pointedBy && it != pointersIn_.end()) {
        // A record taken in may have left again, replaced under a label its file repeats.
        for (FieldPtr& line : it->second)
            if (line->store() == &original_) lines.push_back(std::move(line));
        pointersIn_.erase(it);
    }
    if (!edit::mergeKeepBoth(original_, conflict_.incoming, newLabel, lines)) {
        ++counts_.keptOriginal;
        return;
    }
    if (pointedBy) renamed_.emplace(oldLabel, newLabel);
    pointedAt_.insert(newLabel);
    takenIn(conflict_.incoming, oldLabel);
    lastNewLabel_ = newLabel;
    ++counts_.keptBoth;
}

// Its pointers to records that keep-both has relabelled follow them now; the others are
// remembered, to follow a relabelling still to come (people come before their families).
void MergeScan::takenIn(const FieldPtr& record, const std::string& label) {
    takenIn_.insert(record.get());
    std::vector<std::pair<FieldPtr, const std::string*>> follow;
    std::vector<const GCField*> stack{record.get()};
    while (!stack.empty()) {
        const GCField* field = stack.back();
        stack.pop_back();
        for (const FieldPtr& sub : field->subfields()) {
            const std::string& value = sub->fieldValue();
            if (isCrossReference(value)) {
                if (field == record.get() && edit::isLinkLine(*sub)) {
                    // Its relative there may have come in already and follow a new label.
                    FieldPtr there = incoming_.recordWithLabel(value);
                    const bool twoWay =
                        there && (answers(*there, sub->fieldType(), label) ||
                                  answers(*there, sub->fieldType(), record->fieldValue()));
                    linkLines_.push_back({record, sub, twoWay});
                }
                if (auto it = renamed_.find(value); it != renamed_.end())
                    follow.emplace_back(sub, &it->second);
                else
                    pointersIn_[value].push_back(sub);
            }
            if (sub->numSubfields() > 0) stack.push_back(sub.get());
        }
    }
    for (const auto& [line, newLabel] : follow) edit::mergeRepoint(original_, {line}, *newLabel);
}

// Links between two records taken in are as the incoming file had them. A link that was two-way
// there and now names a record of the document (one identical to the incoming file's, or kept
// as the original) stays two-way only when that record names it back; after a stop, it may name
// a record that never came in. A replaced record's relatives in the document may no longer be
// named back by the record that replaced it. Such lines are kept as text, not as links; links
// that were one-way or unresolved in their own file stay as they were.
void MergeScan::unlinkOneWayLines() {
    std::vector<FieldPtr> lines;
    std::unordered_set<const GCField*> chosen;
    auto unlink = [&](const FieldPtr& line) {
        if (chosen.insert(line.get()).second) lines.push_back(line);
    };
    for (const LinkLine& link : linkLines_) {
        if (!link.twoWayThere || !original_.holdsRecord(link.record)) continue;
        FieldPtr relative = original_.recordWithLabel(link.line->fieldValue());
        if (!relative) {
            unlink(link.line);
            continue;
        }
        if (takenIn_.count(relative.get())) continue;
        if (!answers(*relative, link.line->fieldType(), link.record->fieldValue()))
            unlink(link.line);
    }
    for (const auto& [label, old] : replaced_) {
        if (takenIn_.count(old.get())) continue;
        FieldPtr now = original_.recordWithLabel(label);
        for (const FieldPtr& link : old->subfields()) {
            if (!edit::isLinkLine(*link)) continue;
            FieldPtr relative = original_.recordWithLabel(link->fieldValue());
            if (!relative || takenIn_.count(relative.get())) continue;
            const std::string& relativeLabel = relative->fieldValue();
            for (const FieldPtr& back : relative->subfields()) {
                if (!edit::isLinkLine(*back) || back->fieldValue() != label) continue;
                const bool wasTwoWay = answers(*old, back->fieldType(), relativeLabel);
                if (wasTwoWay && !(now && answers(*now, back->fieldType(), relativeLabel)))
                    unlink(back);
            }
        }
    }
    if (lines.empty()) return;
    if (edit::mergeUnlink(original_, lines)) counts_.unlinked += static_cast<int>(lines.size());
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
    std::vector<const GCField*> stack;
    auto walk = [&](const GCFile& store) {
        for (int i = 0, n = store.numRecords(); i < n; ++i) {
            stack.assign(1, store.recordAtIndex(i).get());
            while (!stack.empty()) {
                const GCField* field = stack.back();
                stack.pop_back();
                for (const FieldPtr& sub : field->subfields()) {
                    if (isCrossReference(sub->fieldValue())) pointedAt_.insert(sub->fieldValue());
                    if (sub->numSubfields() > 0) stack.push_back(sub.get());
                }
            }
        }
    };
    walk(original_);
    walk(incoming_);
}

std::vector<MergeScan::AlignedLine> MergeScan::alignedConflict() const {
    if (!waiting_) return {};
    return alignLines(splitLines(textInDocumentOrder(*conflict_.original, original_)),
                      splitLines(textInDocumentOrder(*conflict_.incoming, incoming_)));
}

namespace {

enum class Step : unsigned char { Both, OnlyA, OnlyB };

// The steps of a longest common subsequence of a[i, i + n) and b[j, j + m) under `same`; beyond
// a size where the table would cost too much, every line of a, then every line of b, alone.
template <class Same>
std::vector<Step> commonSteps(const std::vector<std::string>& a, size_t i0, size_t n,
                              const std::vector<std::string>& b, size_t j0, size_t m, Same same) {
    std::vector<Step> steps;
    constexpr size_t kMaxCells = 4'000'000;  // 16 MB of table at most
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kMaxCells) {
        steps.assign(n, Step::OnlyA);
        steps.insert(steps.end(), m, Step::OnlyB);
        return steps;
    }
    // lcs[i][j]: the longest common subsequence from i and j on.
    std::vector<unsigned> lcs((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> unsigned& { return lcs[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = same(a[i0 + i], b[j0 + j]) ? at(i + 1, j + 1) + 1
                                                  : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && same(a[i0 + i], b[j0 + j])) {
            steps.push_back(Step::Both);
            ++i, ++j;
        } else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
            steps.push_back(Step::OnlyA);
            ++i;
        } else {
            steps.push_back(Step::OnlyB);
            ++j;
        }
    }
    return steps;
}

// A GEDCOM line's level and tag ("1 NAME"), so that a changed value faces its old value.
std::string_view levelAndTag(std::string_view line) {
    size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return line;
    size_t end = line.find(' ', blank + 1);
    return line.substr(0, end);
}

}  // namespace

std::vector<MergeScan::AlignedLine> alignLines(const std::vector<std::string>& a,
                                               const std::vector<std::string>& b) {
    using Row = MergeScan::AlignedLine;
    std::vector<Row> rows;
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    for (size_t i = 0; i < head; ++i) rows.push_back({a[i], b[i], false});
    const std::vector<Step> steps =
        commonSteps(a, head, a.size() - head - tail, b, head, b.size() - head - tail,
                    [](const std::string& x, const std::string& y) { return x == y; });
    // Between two common lines, the lines of each side are aligned again by level and tag, so a
    // changed line faces its counterpart; the others face an empty row.
    size_t i = head, j = head;
    for (size_t s = 0; s < steps.size();) {
        if (steps[s] == Step::Both) {
            rows.push_back({a[i++], b[j++], false});
            ++s;
            continue;
        }
        size_t onlyA = 0, onlyB = 0;
        for (; s < steps.size() && steps[s] != Step::Both; ++s)
            (steps[s] == Step::OnlyA ? onlyA : onlyB)++;
        for (Step step :
             commonSteps(a, i, onlyA, b, j, onlyB, [](const std::string&x, const std::string&y) {
                 return levelAndTag(x) == levelAndTag(y);
             })) {
            Row row;
            row.differs = true;
            if (step != Step::OnlyB) row.original = a[i++];
            if (step != Step::OnlyA) row.incoming = b[j++];
            rows.push_back(std::move(row));
        }
    }
    for (size_t k = 0; k < tail; ++k) rows.push_back({a[i + k], b[j + k], false});
    return rows;
}

MergeCounts runMerge(MergeScan& scan, MergeResolver& resolver) {
    while (scan.next() == MergeScan::Step::Conflict) scan.resolve(resolver.answer(scan.conflict()));
    return scan.counts();
}
