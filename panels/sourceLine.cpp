#include "sourceLine.h"

#include "Application.h"
#include "RecordDocument.h"
#include "sourceSelectorController.h"

namespace panels {

std::string sourceLineText(const GCField& record, const GCFile& store) {
    FieldPtr source = record.subfieldWithType("SOUR");
    if (!source) return "No source";
    if (source->fieldValue().starts_with("@")) {
        source = store.recordWithLabel(source->fieldValue());
        if (!source) return "";
    }
    if (auto title = source->valueOfSubfieldWithType("TITL")) return *title;
    if (auto author = source->valueOfSubfieldWithType("AUTH")) return *author;
    return source->fieldValue();
}

RecordDocument* editableDocument(const FieldPtr& record) {
    RecordDocument* document = RecordDocument::owning(record);
    return document && document->isFront() ? document : nullptr;
}

bool attachChosenSource(const FieldPtr& record, int returnCode) {
    if (returnCode != ModalResponseOK) return false;
    RecordDocument* document = editableDocument(record);
    const FieldPtr source = sourceSelectorController::sharedSelector().selectedSource();
    if (!document || !document->ged().holdsRecord(source)) return false;
    FieldPtr line = record->subfieldWithType("SOUR");
    if (!line) line = record->addSubfield("SOUR", std::string());
    line->setFieldValue(source->fieldValue());
    document->handleContentChange();
    return true;
}

}  // namespace panels
