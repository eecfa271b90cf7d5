// The document's own commands; opening, the current document and quitting are the controller's.

#include "Document.h"

#include <QCloseEvent>
#include <QFileInfo>

#include "Alerts.h"
#include "DocumentController.h"
#include "FilePanels.h"
#include "Workspace.h"

// Runs one document's commands and its main window, which hold pointers to each other until the
// document lets the window go. Save, revert and close first end open edits, then ask or report
// through alert panels, and answer false when the command was not carried out. A non-zero change
// count means edited; a completed save or revert resets it. Closing, from the window or by
// command, must pass canCloseDocument before the controller destroys the document.
DocumentWindow::DocumentWindow(Document& document) : document_(&document) {
    resize(820, 560);
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    if (document_ && !document_->canCloseDocument()) {
        event->ignore();
        return;
    }
    event->accept();
    // The document goes now, this window once this event is over.
    if (document_) DocumentController::sharedDocumentController().removeDocument(document_);
}

void DocumentWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // ActivationChange also arrives when the window loses activation, so isActiveWindow is tested
    // too.
    if (document_ && event->type() == QEvent::ActivationChange && isActiveWindow())
        DocumentController::sharedDocumentController().documentBecameMain(document_);
}

Document::Document() = default;

Document::~Document() {
    destroyWindow();
}

void Document::destroyWindow() {
    if (!window_) return;
    // Cleared before hide, which can set off activation events that would otherwise reach a
    // document being destroyed or rebuilt.
    window_->document_ = nullptr;
    window_->hide();
    // Deleted later: this may run inside one of the window's own event handlers.
    window_->deleteLater();
    window_ = nullptr;
}

void Document::setFileName(const std::string& path) {
    fileName_ = path;
    updateTitle();
}

std::string Document::displayName() const {
    if (!fileName_.empty())
        return QFileInfo(QString::fromStdString(fileName_)).fileName().toStdString();
    // The number is 0 for a document opened from a file; the first new one has 1 and shows no
    // number, the second reads "Untitled 2".
    if (untitledNumber_ <= 1) return "Untitled";
    return "Untitled " + std::to_string(untitledNumber_);
}

std::string Document::fileType() const {
    return DocumentController::sharedDocumentController().fileType();
}

void Document::updateChangeCount(ChangeType change) {
    switch (change) {
        case ChangeDone:
            ++changeCount_;
            break;
        case ChangeUndone:
            // The count may go below zero: after a save, undoing an earlier change gives -1, which
            // counts as edited since the content has moved away from the file. A ChangeDone then
            // brings it back to 0.
            --changeCount_;
            break;
        case ChangeCleared:
            changeCount_ = 0;
            break;
    }
    if (window_) window_->setWindowModified(isDocumentEdited());
    changeCountDidChange();
}

void Document::updateTitle() {
    // Looked at again whenever the title is made: a file's permissions change behind our back.
    readOnly_ = !fileName_.empty() && isFileWriteProtected(fileName_);
    if (!window_) return;
    // Qt shows the edited mark at [*] when setWindowModified turns it on.
    window_->setWindowTitle(QString::fromStdString(displayName()) +
                            (readOnly_ ? " (read-only)" : "") + "[*]");
    window_->setWindowModified(isDocumentEdited());
}

void Document::makeWindowControllers() {
    window_ = new DocumentWindow(*this);
    // window_ is set before this call, so an override can already use window().
    loadWindow(*window_);
    windowControllerDidLoadNib(*window_);
    updateTitle();
}

bool Document::writeTo(const std::string& path) {
    std::string error;
    if (!writeToFile(path, fileType(), error)) {
        runAlertPanel(
            "The document \xe2\x80\x9c" + displayName() + "\xe2\x80\x9d could not be saved.", error,
            "OK");
        return false;
    }
    return true;
}

bool Document::saveDocument() {
    commitEditing();
    if (fileName_.empty()) return saveDocumentAs();
    // Refreshes readOnly_, which the next step tests.
    updateTitle();
    if (readOnly_) return saveDocumentAs();
    if (fileChangedOnDisk()) {
        const int answer = runAlertPanel(
            "The file has been changed by another application.",
            "Saving will replace the other application's changes; reverting will lose yours.",
            "Save Anyway", "Cancel", "Revert");
        // Escape cancels: it never throws the user's changes away.
        if (answer == AlertOtherReturn) readAgain();
        // Revert answers false as well: nothing was saved, so a close that led here through
        // canCloseDocument stops and the document stays open.
        if (answer != AlertDefaultReturn) return false;
    }
    if (!writeTo(fileName_)) return false;
    updateChangeCount(ChangeCleared);
    DocumentController::sharedDocumentController().noteNewRecentDocument(fileName_);
    return true;
}

bool Document::saveDocumentAs() {
    commitEditing();
    auto panel = SavePanel::savePanel();
    panel->setRequiredFileType(fileType());
    panel->setOtherFileTypes(DocumentController::sharedDocumentController().otherFileTypes());
    std::string directory = homeDirectory();
    // With the type "ged", a second new document suggests "Untitled 2.ged".
    std::string name = displayName() + "." + fileType();
    if (!fileName_.empty()) {
        QFileInfo info(QString::fromStdString(fileName_));
        directory = info.absolutePath().toStdString();
        name = info.fileName().toStdString();
    }
    if (panel->runModalForDirectory(directory, name) != 1 || panel->filename().empty())
        return false;
    const std::string path = panel->filename();
    if (!writeTo(path)) return false;
    // Renamed after the write has succeeded, so a failure keeps the old name and the edited mark.
    setFileName(path);
    updateChangeCount(ChangeCleared);
    DocumentController::sharedDocumentController().noteNewRecentDocument(path);
    return true;
}

bool Document::revertDocumentToSaved() {
    if (fileName_.empty()) return false;
    commitEditing();
    const int answer = runAlertPanel(
        "Do you want to revert to the most recently saved version of the document \xe2\x80\x9c" +
            displayName() + "\xe2\x80\x9d?",
        "Your current changes will be lost.", "Revert", "Cancel");
    if (answer != AlertDefaultReturn) return false;
    return readAgain();
}

bool Document::readAgain() {
    std::string error;
    if (!readFromFile(fileName_, fileType(), error)) {
        runAlertPanel(
            "The document \xe2\x80\x9c" + displayName() + "\xe2\x80\x9d could not be reverted.",
            error, "OK");
        return false;
    }
    // The window shows what was read: build it again in the old one's place.
    const bool shown = window_ && window_->isVisible();
    // Position and visibility are read before the old window goes; a document that was not shown
    // stays hidden.
    const QRect geometry = window_ ? window_->geometry() : QRect();
    destroyWindow();
    makeWindowControllers();
    if (geometry.isValid()) window_->setGeometry(geometry);
    // Done after the window is built, so changes recorded while it loads do not leave the document
    // edited.
    updateChangeCount(ChangeCleared);
    if (shown) {
        window_->show();
        // Hiding the old window may have made another document current.
        DocumentController::sharedDocumentController().documentBecameMain(this);
    }
    return true;
}

bool Document::canCloseDocument() {
    commitEditing();
    if (!isDocumentEdited()) return true;
    const int answer = runAlertPanel(
        "Do you want to save the changes you made in the document \xe2\x80\x9c" + displayName() +
            "\xe2\x80\x9d?",
        "Your changes will be lost if you don't save them.", "Save", "Cancel", "Don't Save");
    // A failed save or a cancelled save panel keeps the document open too. Don't Save answers true
    // and leaves the change count alone.
    if (answer == AlertDefaultReturn) return saveDocument();
    return answer == AlertOtherReturn;
}

bool Document::close() {
    if (!canCloseDocument()) return false;
    // Destroys this object, so no member may be used after it.
    DocumentController::sharedDocumentController().removeDocument(this);
    return true;
}
