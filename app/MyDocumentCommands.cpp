// The document's report, export and merge commands; their panels and windows live with the
// export code.

#include "MyDocument.h"
#include "ReportCommands.h"

void MyDocument::handleDescendantsGEDCOM() {
    ReportCommands::handleDescendantsGEDCOM(*this);
}
void MyDocument::handleAncestorsGEDCOM() {
    ReportCommands::handleAncestorsGEDCOM(*this);
}
void MyDocument::handleDescendantReport() {
    ReportCommands::handleDescendantReport(*this);
}
void MyDocument::handleAncestorsReport() {
    ReportCommands::handleAncestorsReport(*this);
}
void MyDocument::handleAllHTML() {
    ReportCommands::handleAllHTML(*this);
}
void MyDocument::handleMergeFile() {
    ReportCommands::handleMergeFile(*this);
}
