/*
 * Carries out a document's export, report and merge commands, each in two steps around a file
 * sheet. The handle method commits what is being typed and opens the sheet; when it ends, the
 * wrapper made by forDocument checks the document and passes the result to the matching do method.
 * That method acts only on an OK answer and hands the chosen path to a writer here, to the web
 * exporter or to the merge controller. If a file cannot be read or written, or the site is
 * incomplete, an alert sheet on the document's window says so.
 */
#include "ReportCommands.h"

#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "Alerts.h"
#include "Application.h"
#include "Convert.h"
#include "DocumentController.h"
#include "FilePanels.h"
#include "GCFile.h"
#include "HTMLController.h"
#include "LineageFiles.h"
#include "MergeController.h"
#include "RecordDocument.h"
#include "Workspace.h"

namespace {

// A real sheet ends from the event loop; the document may have been closed by then.
using EndHandler = void (*)(RecordDocument&, FilePanel&, int);

// Wraps a handler for use when the sheet ends. The captured pointer may be stale by then, so it
// goes to isOpen alone until that has confirmed it; for a closed document the handler is not
// called at all.
FilePanel::DidEnd forDocument(RecordDocument& document, EndHandler handler) {
    RecordDocument* target = &document;
    return [target, handler](FilePanel& panel, int returnCode) {
        if (!RecordDocument::isOpen(target)) return;
        // The store is read now: what is still being typed goes in first.
        target->commitEditing();
        handler(*target, panel, returnCode);
    };
}

// Serves the version exports as well as the lineage files; they differ in the file type and in the
// handler that gets the result.
void askForLineageFile(RecordDocument& document, const char* fileType, EndHandler handler) {
    document.commitEditing();
    auto panel = SavePanel::savePanel();
    panel->setRequiredFileType(fileType);
    panel->beginSheetForDirectory(expandTildeInPath("~/Documents/"), "", document.window(),
                                  forDocument(document, handler));
}

// The call further down with the store as its first argument is another overload, which does the
// writing, and no recursion. The full text is composed before that call.
void writeLineageFile(RecordDocument& document, const std::string& path, Lineage kind,
                      bool report) {
    GCFile& store = document.ged();
    // The subject is worked out after the sheet has ended, so it follows the person and family
    // current at that moment, not those current when the command was chosen.
    const IndiPtr subject = lineageSubject(store, document.currentIndi(), document.currentFam());
    const std::string text =
        report ? reportFileText(store, subject, kind) : extractFileText(store, subject, kind);
    std::string error;
    if (!writeLineageFile(store, path, text, report ? LineageFile::Report : LineageFile::Extract,
                          &error)) {
        // A file the user asked for and did not get must not pass in silence.
        beginAlertSheet("The file could not be written.", "OK", "", "", document.window(), nullptr,
                        "\xe2\x80\x9c" + std::filesystem::path(path).filename().string() +
                            "\xe2\x80\x9d: " + error);
        return;
    }
    // Reached only after a successful write. A report is opened for reading, while an extract is
    // just left in its place.
    if (report) Workspace::sharedWorkspace().openFile(path);
}

// How the export is written: converted to a version, or as it stands.
enum class Written { Gedcom7, Gedcom551, AsItStands };

// Saves a converted copy under the chosen path. The new path is set on the copy, so the document
// goes on using its own.
void writeConverted(RecordDocument& document, const std::string& path, Written how) {
    GCFile& store = document.ged();
    const std::string name =
        "\xe2\x80\x9c" + std::filesystem::path(path).filename().string() + "\xe2\x80\x9d: ";
    // Another version's text never replaces the open file behind its window.
    std::error_code error;
    // equivalent compares the files themselves and not the spelling of their paths, so a link to
    // the open file is caught too. When it cannot compare, as with a target that does not exist
    // yet, it returns false through the error code overload and the export goes on. A store
    // without a path has no file to protect.
    if (store.path() && std::filesystem::equivalent(path, *store.path(), error)) {
        beginAlertSheet("The file could not be written.", "OK", "", "", document.window(), nullptr,
                        name + "it is this window's own file; choose another name.");
        return;
    }
    // A copy in the same version is the file as it stands; it knows where the media are.
    const bool seven = how == Written::AsItStands ? store.isGedcom7() : how == Written::Gedcom7;
    // AsItStands follows the store: one in GEDCOM 7 goes through toGedcom7 and any other through
    // toGedcom551. For the other two values the store's own version plays no part in the choice.
    std::unique_ptr<GCFile> converted =
        seven ? convert::toGedcom7(store) : convert::toGedcom551(store);
    // saveToFile takes no path, so the copy must be given its own first.
    converted->setPath(path);
    if (!converted->saveToFile())
        beginAlertSheet("The file could not be written.", "OK", "", "", document.window(), nullptr,
                        name + converted->saveError().value_or("it could not be written"));
}

}  // namespace

void ReportCommands::handleExportGedcom7(RecordDocument& document) {
    askForLineageFile(document, "ged", &doExportGedcom7);
}

void ReportCommands::handleExportGedcom551(RecordDocument& document) {
    askForLineageFile(document, "ged", &doExportGedcom551);
}

void ReportCommands::handleExportGedzip(RecordDocument& document) {
    askForLineageFile(document, "gdz", &doExportGedzip);
}

// A cancelled sheet writes nothing, but edits committed by forDocument on the way here stay in the
// store.
void ReportCommands::doExportGedcom7(RecordDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode == ModalResponseOK) writeConverted(document, panel.filename(), Written::Gedcom7);
}

void ReportCommands::doExportGedcom551(RecordDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode == ModalResponseOK)
        writeConverted(document, panel.filename(), Written::Gedcom551);
}

void ReportCommands::doExportGedzip(RecordDocument& document, FilePanel& panel, int returnCode) {
    // The panel requires the ending, so what is written is always an archive.
    if (returnCode == ModalResponseOK)
        writeConverted(document, panel.filename(), Written::AsItStands);
}

void ReportCommands::handleDescendantsGEDCOM(RecordDocument& document) {
    askForLineageFile(document, "ged", &doDescendantsGEDCOM);
}

void ReportCommands::handleAncestorsGEDCOM(RecordDocument& document) {
    askForLineageFile(document, "ged", &doAncestorsGEDCOM);
}

void ReportCommands::handleDescendantReport(RecordDocument& document) {
    askForLineageFile(document, "txt", &doDescendantReport);
}

void ReportCommands::handleAncestorsReport(RecordDocument& document) {
    askForLineageFile(document, "txt", &doAncestorsReport);
}

// Asks for a folder and not a file, because the site consists of many pages.
void ReportCommands::handleAllHTML(RecordDocument& document) {
    document.commitEditing();
    auto panel = OpenPanel::openPanel();
    panel->setAllowsMultipleSelection(false);
    panel->setCanChooseDirectories(true);
    panel->setCanChooseFiles(false);
    panel->setPrompt("Choose");
    panel->beginSheetForDirectory(homeDirectory(), "", {}, document.window(),
                                  forDocument(document, &doAllHTML));
}

void ReportCommands::handleMergeFile(RecordDocument& document) {
    document.commitEditing();
    auto panel = OpenPanel::openPanel();
    panel->setAllowsMultipleSelection(false);
    panel->setCanChooseDirectories(false);
    panel->setCanChooseFiles(true);
    panel->beginSheetForDirectory(homeDirectory(), "", {"ged"}, document.window(),
                                  forDocument(document, &doMerge));
}

void ReportCommands::doDescendantsGEDCOM(RecordDocument& document, FilePanel& panel,
                                         int returnCode) {
    if (returnCode != ModalResponseOK) return;
    // The false asks for an extract in GEDCOM, which is not opened afterwards.
    writeLineageFile(document, panel.filename(), Lineage::Descendants, false);
}

void ReportCommands::doAncestorsGEDCOM(RecordDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode != ModalResponseOK) return;
    writeLineageFile(document, panel.filename(), Lineage::Ancestors, false);
}

void ReportCommands::doDescendantReport(RecordDocument& document, FilePanel& panel,
                                        int returnCode) {
    if (returnCode != ModalResponseOK) return;
    // The true asks for a readable report, which is opened once it has been written.
    writeLineageFile(document, panel.filename(), Lineage::Descendants, true);
}

void ReportCommands::doAncestorsReport(RecordDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode != ModalResponseOK) return;
    writeLineageFile(document, panel.filename(), Lineage::Ancestors, true);
}

void ReportCommands::doAllHTML(RecordDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode != ModalResponseOK) return;
    HTMLController& html = HTMLController::sharedHTML();
    // The exporter is shared by all documents and keeps a pointer to the store it was last given,
    // so it has to be set before each export. Otherwise it would write the previous document's
    // data, or use a store that is gone.
    html.setGED(document.ged());
    // The call returns when the export is over. Its result is held back until the window has been
    // raised, so success and failure both return the keyboard, and the alert appears on a window
    // already in front.
    const bool written = html.exportHTML(panel.filename());
    // The progress window had the keyboard; give it back to the window the user works in.
    if (QWidget* window = document.window()) {
        window->raise();
        window->activateWindow();
    }
    if (written) return;
    beginAlertSheet("", "Ok", "", "", document.window(), nullptr,
                    "The export did not complete successfully.");
}

void ReportCommands::doMerge(RecordDocument& document, FilePanel& panel, int returnCode) {
    if (returnCode != ModalResponseOK) return;
    const std::string path = panel.filename();
    // Made on the heap because ownership passes to the merge controller, which may need the file
    // long after this function has returned.
    auto incoming = std::make_unique<GCFile>(path);
    if (!incoming->readOk()) {
        // Never taken for an empty file: the document stays as it was, unmarked.
        const std::string name = std::filesystem::path(path).filename().string();
        beginAlertSheet("The file \xe2\x80\x9c" + name + "\xe2\x80\x9d could not be merged.", "OK",
                        "", "", document.window(), nullptr,
                        incoming->readError().value_or("The file could not be read."));
        return;
    }
    // May return with a conflict still waiting for its answer, so the merge must not be taken as
    // finished here; the controller refreshes the document itself at the end. If another merge is
    // already running, the call does nothing and the file just read is discarded.
    MergeController::sharedMerge().doMerge(document.ged(), std::move(incoming), &document);
}
