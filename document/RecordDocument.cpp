/*
 * Answers which document is in front, open or holding a record by asking the shared
 * DocumentController, and hands out content generations.
 */
#include "RecordDocument.h"

#include <algorithm>

#include "DocumentController.h"

RecordDocument* RecordDocument::front() {
    // Null both when no document is current and when the current one is of another kind.
    return dynamic_cast<RecordDocument*>(
        DocumentController::sharedDocumentController().currentDocument());
}

bool RecordDocument::isOpen(const RecordDocument* document) {
    if (!document) return false;
    const auto open = DocumentController::sharedDocumentController().documents();
    // Only addresses are compared, so the pointer may lead to a document already destroyed.
    return std::find(open.begin(), open.end(), document) != open.end();
}

RecordDocument* RecordDocument::owning(const FieldPtr& record) {
    if (!record) return nullptr;
    for (Document* d : DocumentController::sharedDocumentController().documents()) {
        auto* document = dynamic_cast<RecordDocument*>(d);
        if (document && document->ged().holdsRecord(record)) return document;
    }
    return nullptr;
}

std::uint64_t RecordDocument::nextGeneration() {
    // One counter serves all documents; the first value given is 1.
    static std::uint64_t last = 0;  // main thread only
    return ++last;
}
