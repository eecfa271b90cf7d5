/*
 * Builds the work that a snapshot run does for one verification and hands its rows back. The
 * worker runs verifyStore on the store it is given, and rowsOf turns the findings into strings
 * while that store still exists. The rows travel in a std::any, which the constructor's callback
 * unpacks before it calls finished.
 */
#include "VerifyRun.h"

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace {

// A null record gives an empty string, and a record without a name falls back to its fieldValue. A
// missing spouse is skipped: husband A and wife B give "A & B", wife B alone gives "B".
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
    // The doubled break marks where the labels end: rule R, labels I1 and I2 and message m give R,
    // I1, I2, an empty line, then m.
    return id + '\n' + '\n' + message;
}

namespace {

SnapshotRun::Work verifyWork(VerifyOptions options) {
    // The worker must not ask the clock, which tests set on the main thread.
    if (!options.today) options.today = todayDate();
    return [options = std::move(options)](GCFile& store,
                                          const SnapshotRun::StepProgress& progress) mutable {
        // Set anew on each call, since it captures that call's progress by reference. 3 of 12
        // reports 0.25; a total of 0 reports 1 and avoids the division.
        options.progress = [&](int done, int total) {
            return progress(total > 0 ? static_cast<double>(done) / total : 1,
                            QObject::tr("Checking..."));
        };
        return std::any(rowsOf(verifyStore(store, options), store));
    };
}

}  // namespace

VerifyRun::VerifyRun(RecordDocument& document, VerifyOptions options, Progress progress,
                     Finished finished)
    : snapshot_(document, verifyWork(std::move(options)), std::move(progress),
                [finished = std::move(finished)](std::any result, bool cancelled) {
                    // The pointer is null when the result holds no rows, and finished then gets an
                    // empty list.
                    auto* rows = std::any_cast<std::vector<VerifyRow>>(&result);
                    finished(rows ? std::move(*rows) : std::vector<VerifyRow>(), cancelled);
                }) {}
