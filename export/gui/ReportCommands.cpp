#include "ReportCommands.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "Alerts.h"
#include "Application.h"
#include "DocumentController.h"
#include "FilePanels.h"
#include "GCFile.h"
#include "HTMLController.h"
#include "LineageFiles.h"
#include "MergeController.h"
#include "MyDocument.h"
#include "Workspace.h"

namespace {

// A real sheet ends from the event loop; the document may have been closed by then.
bool stillOpen(const MyDocument* document) {
    const auto open = DocumentController::sharedDocumentController().documents();
    return std::find(open.begin(), open.end(), document) != open.end();
}

using EndHandler = void (*)(MyDocument&, FilePanel&, int);

FilePanel::DidEnd forDocument(MyDocument& document, EndHandler handler) {
    MyDocument* target = &document;
    return [target, handler](FilePanel& panel, int returnCode) {
        if (stillOpen(target)) handler(*target, panel, returnCode);
    };
}

void askForLineageFile(MyDocument& document, const char* fileType, EndHandler handler) {
    auto panel = SavePanel::savePanel();
    panel->setRequiredFileType(fileType);
    panel->beginSheetForDirectory(expandTildeInPath("~/Documents/"), "", document.window(),
                                  forDocument(document, handler));
}

void writeLineageFile(MyDocument& document, const std::string& path, Lineage kind, bool report) {
    GCFile& store = document.ged();
    const IndiPtr subject = lineageSubject(store, document.currentIndi(), document.currentFam());
    const std::string text =
        report ? reportFileText(store, subject, kind) : extractFileText(store, subject, kind);
    std::string error;
    if (!writeLineageFile(store, path, text, report ? LineageFile::Report : LineageFile::Extract,
                          &error)) {
        // A file the user asked for and did not get must not pass in silence.
        beginAlertSheet("The file could not be written.", "OK", "", "", document.window(), nullptr,
                        "\xe2\x80\x9c" + std::filesystem::path(path).filename().string() + "\xe2\x80\x9d: " + error);
        return;
    }
    if (report) Workspace::sharedWorkspace().openFile(path);
}

}  // namespace

void ReportCommands::handleDescendantsGEDCOM(MyDocument& document) {
    askForLineageFile(document, "ged", &doDescendantsGEDCOM);
}

void ReportCommands::handleAncestorsGEDCOM(MyDocument& document) {
    askForLineageFile(document, "ged", &doAncestorsGEDCOM);
}

void ReportCommands::handleDescendantReport(MyDocument& document) {
    askForLineageFile(document, "txt", &doDescendantReport);
}

void ReportCommands::handleAncestorsReport(MyDocument& document) {
    askForLineageFile(document, "txt", &doAncestorsReport);
}

void ReportCommands::handleAllHTML(MyDocument& document) {
    auto panel = OpenPanel::openPanel();
    panel->setAllowsMultipleSelection(false);
    panel->setCanChooseDirectories(true);
    panel->setCanChooseFiles(false);
    panel->setPrompt("Choose");
    panel->beginSheetForDirectory(homeDirectory(), "", {}, document.window(),
                                  forDocument(document, &doAllHTML));
}

void ReportCommands::handleMergeFile(MyDocument& document) {
    auto panel = OpenPanel::openPanel();
    panel->setAllowsMultipleSelection(false);
    panel->setCanChooseDirectories(false);
    panel->setCanChooseFiles(true);
    panel->beginSheetForDirectory(homeDirectory(), "", {"ged"}, document.window(),
                                  forDocument(document, &doMerge));
}

void ReportCommands::doDescendantsGEDCOM(MyDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode != ModalResponseOK) return;
    writeLineageFile(document, panel.filename(), Lineage::Descendants, false);
}

void ReportCommands::doAncestorsGEDCOM(MyDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode != ModalResponseOK) return;
    writeLineageFile(document, panel.filename(), Lineage::Ancestors, false);
}

void ReportCommands::doDescendantReport(MyDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode != ModalResponseOK) return;
    writeLineageFile(document, panel.filename(), Lineage::Descendants, true);
}

void ReportCommands::doAncestorsReport(MyDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode != ModalResponseOK) return;
    writeLineageFile(document, panel.filename(), Lineage::Ancestors, true);
}

void ReportCommands::doAllHTML(MyDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode != ModalResponseOK) return;
    HTMLController& html = HTMLController::sharedHTML();
    html.setGED(document.ged());
    if (html.exportHTML(panel.filename())) return;
    beginAlertSheet("", "Ok", "", "", document.window(), nullptr,
                    "The export did not complete successfully.");
}

void ReportCommands::doMerge(MyDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode != ModalResponseOK) return;
    const std::string path = panel.filename();
    auto incoming = std::make_unique<GCFile>(path);
    if (!incoming->readOk()) {
        // Never taken for an empty file: the document stays as it was, unmarked.
        const std::string name = std::filesystem::path(path).filename().string();
        beginAlertSheet("The file \xe2\x80\x9c" + name + "\xe2\x80\x9d could not be merged.", "OK",
                        "", "", document.window(), nullptr,
                        incoming->readError().value_or("The file could not be read."));
        return;
    }
    MergeController::sharedMerge().doMerge(document.ged(), std::move(incoming), &document);
}
