/*
 * Builds the text of a lineage file for one person and writes it to disk. The subject is chosen
 * first, the text is then made from it and the store, and the encoding is settled only at writing.
 * The caller must pass writeLineageFile the kind that matches the text, since it is not checked
 * there.
 */
#include "LineageFiles.h"

#include "Dates.h"
#include "FAM.h"
#include "FileIO.h"
#include "GCFile.h"
#include "HeaderCharset.h"
#include "INDI.h"
#include "TextCodec.h"

std::shared_ptr<INDI> lineageSubject(const GCFile& store, const std::shared_ptr<INDI>& currentIndi,
                                     const std::shared_ptr<FAM>& currentFam) {
    if (currentIndi) return currentIndi;
    if (!currentFam) return nullptr;
    if (IndiPtr husband = currentFam->husband(store)) return husband;
    return currentFam->wife(store);
}

std::string reportFileText(const GCFile& store, const std::shared_ptr<INDI>& subject,
                           Lineage kind) {
    if (!subject) return "";
    std::string text = "Kinloom: " + standardDateText() + "\n";
    text += kind == Lineage::Descendants ? "Descendants of " : "Ancestors of ";
    text += subject->fullName() + "\n\n";
    // The walk starts at generation 0, or with an empty prefix, so the subject stands at the left
    // edge.
    text += kind == Lineage::Descendants ? subject->descendantReportText(store, 0)
                                         : subject->ancestorsReportText(store, "");
    return text;
}

std::string extractFileText(const GCFile& store, const std::shared_ptr<INDI>& subject,
                            Lineage kind) {
    if (!subject) return "";
    std::string text;
    // Without a header record, the extract is just the body and the trailer; a submitter is looked
    // for only through the header.
    if (FieldPtr header = store.recordWithLabel("HEAD")) {
        header->appendDataForFile(text);
        if (auto submitterLabel = header->valueOfSubfieldWithType("SUBM"))
            if (FieldPtr submitter = store.recordWithLabel(*submitterLabel))
                submitter->appendDataForFile(text);
    }
    text += kind == Lineage::Descendants ? subject->descendantsGEDCOM(store)
                                         : subject->ancestorsGEDCOM(store);
    text += "0 TRLR\n";
    return text;
}

bool writeLineageFile(const GCFile& store, const std::string& path, const std::string& text,
                      LineageFile file, std::string* error) {
    // An extract may carry a CHAR line that has to agree with its bytes, and the store's lone-mark
    // list keeps line endings as they were read. A report has no header to keep true.
    const std::string bytes =
        file == LineageFile::Extract
            ? encodeGedcom(text, store.encoding(), nullptr, nullptr, &store.loneMarkLines())
            : encodeText(text, readableEncoding(store.encoding()));
    return writeFileAtomically(path, bytes, error);
}
