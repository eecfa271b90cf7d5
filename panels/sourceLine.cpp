/*
 * Reads a record's source as one line of text, and attaches a chosen source once the document has
 * been found to be open and in front.
 */
#include "sourceLine.h"

#include "Application.h"
#include "Edits.h"
#include "RecordDocument.h"
#include "sourceSelectorController.h"

namespace panels {

std::string sourceLineText(const GCField& record, const GCFile& store) {
    return sourceLineText(&record, &store);
}

std::string sourceLineText(const GCField* record, const GCFile* store) {
    FieldPtr source = record ? record->subfieldWithType("SOUR") : nullptr;
    if (!source) return "No source";
    // A value such as "@S1@" is a label, so the record it names replaces the SOUR line for the
    // lookups below. A source written inline goes through the same lookups itself.
    if (source->fieldValue().starts_with("@")) {
        source = store ? store->recordWithLabel(source->fieldValue()) : nullptr;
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
    // Looked up when the sheet ends, since the document may have closed or gone behind another
    // window while the sheet was up.
    RecordDocument* document = editableDocument(record);
    // The row selected when OK was pressed, not one highlighted earlier and since deselected.
    const FieldPtr source =
        document ? sourceSelectorController::sharedSelector().chosenSource(document->ged())
                 : nullptr;
    if (!document || !edit::attachSource(document->ged(), *record, source)) return false;
    // Reached only after the source was attached, so a refused attempt announces no change.
    document->handleContentChange(ContentChange::changed(record));
    return true;
}

}  // namespace panels
