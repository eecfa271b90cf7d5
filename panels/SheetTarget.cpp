/*
 * Remembers what a sheet was opened for and decides at its end whether the answer may still be
 * written. Both cancel and end clear open_, so an end that follows a cancel yields null.
 */
#include "SheetTarget.h"

#include "Edits.h"
#include "RecordDocument.h"

namespace panels {

void SheetTarget::open(const RecordDocument* document, FieldPtr record, FieldPtr line,
                       std::function<void()> cancel) {
    open_ = true;
    document_ = document;
    record_ = std::move(record);
    line_ = std::move(line);
    cancel_ = std::move(cancel);
}

void SheetTarget::follow(const RecordDocument* document, const FieldPtr& record) {
    if (open_ && (document != document_ || record != record_)) cancel();
}

void SheetTarget::cancel() {
    if (!open_) return;
    open_ = false;
    // The call-back may end the sheet, whose end then finds nothing to apply.
    if (auto close = std::move(cancel_)) close();
}

GCFile* SheetTarget::end() {
    const bool wasOpen = open_;
    open_ = false;
    cancel_ = nullptr;
    // The document may have closed since open, so document_ is dereferenced below just after
    // isOpen has confirmed it.
    if (!wasOpen || !RecordDocument::isOpen(document_) || !record_) return nullptr;
    GCFile& store = const_cast<RecordDocument*>(document_)->ged();
    if (!store.holdsRecord(record_)) return nullptr;
    if (line_ && !edit::inStore(store, line_.get())) return nullptr;
    return &store;
}

}  // namespace panels
