// Document life cycle, the current document and the recent-files list.

#include "DocumentController.h"

#include <QFileInfo>
#include <algorithm>

#include "Alerts.h"
#include "FilePanels.h"
#include "UserDefaults.h"
#include "Workspace.h"

namespace {

// Two spellings of one file are one document.
std::string canonical(const std::string& path) {
    QFileInfo info(QString::fromStdString(path));
    // canonicalFilePath resolves links and dots but is empty for a file that does not exist; the
    // absolute path then serves for the comparison.
    const QString c = info.canonicalFilePath();
    return (c.isEmpty() ? info.absoluteFilePath() : c).toStdString();
}

}  // namespace

DocumentController& DocumentController::sharedDocumentController() {
    // Held by pointer, so no destructor runs at exit, when Qt's application object may already be
    // gone.
    static DocumentController* controller = new DocumentController;  // lives to the end
    return *controller;
}

void DocumentController::setDocumentFactory(Factory factory, const std::string& fileType) {
    factory_ = std::move(factory);
    fileType_ = fileType;
}

// New, opened and recovered documents all enter here. It takes ownership and returns a plain
// pointer that is valid until removeDocument. The caller sets the path or untitled number first,
// because makeWindowControllers builds the title from them.
Document* DocumentController::adopt(std::unique_ptr<Document> document, bool display) {
    Document* doc = document.get();
    documents_.push_back(std::move(document));
    // Current before its window is built, so the window's first selection reaches it.
    documentBecameMain(doc);
    doc->makeWindowControllers();
    if (display) {
        doc->window()->show();
        doc->window()->raise();
        doc->window()->activateWindow();
    }
    return doc;
}

Document* DocumentController::newDocument() {
    if (!factory_) return nullptr;
    auto document = factory_();
    if (!document) return nullptr;
    // Closing a document frees no number: after the first two are closed, the next new one is
    // "Untitled 3".
    document->untitledNumber_ = ++untitledCount_;
    return adopt(std::move(document), true);
}

Document* DocumentController::openDocumentWithContentsOfFile(const std::string& path,
                                                             bool display) {
    // Looked up before anything is read, so one file does not get two documents with separate
    // changes.
    if (Document* open = documentForFileName(path)) {
        documentBecameMain(open);
        if (display && open->window()) {
            open->window()->show();
            open->window()->raise();
            open->window()->activateWindow();
        }
        return open;
    }
    if (!factory_) return nullptr;
    auto document = factory_();
    if (!document) return nullptr;
    std::string error;
    if (!document->readFromFile(path, fileType_, error)) {
        const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
        runAlertPanel("The document \xe2\x80\x9c" + name + "\xe2\x80\x9d could not be opened.",
                      error.empty() ? "The file could not be read." : error, "OK");
        // The unique_ptr drops the document here; it has not reached documents_, so the current
        // document and the recent list are unchanged.
        return nullptr;
    }
    document->fileName_ = canonical(path);
    noteNewRecentDocument(document->fileName_);
    return adopt(std::move(document), display);
}

Document* DocumentController::openDocumentWithContents(const std::function<bool(Document&)>& load,
                                                       const std::string& path) {
    if (!factory_) return nullptr;
    auto document = factory_();
    if (!document || !load(*document)) return nullptr;
    if (path.empty())
        document->untitledNumber_ = ++untitledCount_;
    else
        document->fileName_ = canonical(path);
    Document* doc = adopt(std::move(document), true);
    // Done after adopt, so the window exists to show the mark. The count becomes 1, so closing
    // asks to save.
    doc->updateChangeCount(Document::ChangeDone);
    return doc;
}

Document* DocumentController::openDocument() {
    auto panel = OpenPanel::openPanel();
    panel->setAllowsMultipleSelection(false);
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    std::vector<std::string> types{fileType_};
    types.insert(types.end(), otherFileTypes_.begin(), otherFileTypes_.end());
    panel->setAllowedMimeTypes(otherMimeTypes_);
    if (panel->runModalForDirectory(homeDirectory(), "", types) != 1 || panel->filename().empty())
        return nullptr;
    return openDocumentWithContentsOfFile(panel->filename());
}

Document* DocumentController::currentDocument() const {
    return activation_.empty() ? nullptr : activation_.front();
}

std::vector<Document*> DocumentController::documents() const {
    std::vector<Document*> out;
    for (const auto& d : documents_) out.push_back(d.get());
    return out;
}

Document* DocumentController::documentForFileName(const std::string& path) const {
    const std::string wanted = canonical(path);
    // Untitled documents have no path to compare and are passed over. Stored names are made
    // canonical again because setFileName keeps the path as given.
    for (const auto& d : documents_)
        if (!d->fileName().empty() && canonical(d->fileName()) == wanted) return d.get();
    return nullptr;
}

// Walks a copy of the list and stops at the first refusal. Documents already agreed on stay open,
// since closing them is left to closeAllDocuments.
bool DocumentController::reviewUnsavedDocuments() {
    for (Document* d : documents())
        if (!d->canCloseDocument()) return false;
    return true;
}

void DocumentController::closeAllDocuments() {
    while (!documents_.empty()) removeDocument(documents_.back().get());
}

void DocumentController::removeDocument(Document* document) {
    const bool wasFront = currentDocument() == document;
    // Taken out of the activation list first, so currentDocument cannot return the document while
    // it is being destroyed.
    std::erase(activation_, document);
    auto it = std::find_if(documents_.begin(), documents_.end(),
                           [&](const auto& d) { return d.get() == document; });
    if (it == documents_.end()) return;
    // Moved out before the erase, so the list is consistent when the destructor hides the window
    // and activation events call back into this class.
    std::unique_ptr<Document> gone = std::move(*it);
    documents_.erase(it);
    gone.reset();
    if (wasFront && currentDocument()) currentDocument()->documentDidBecomeMain();
}

void DocumentController::documentBecameMain(Document* document) {
    // A repeated activation ends here, so documentDidBecomeMain runs on a change of document. From
    // the order C, B, A, activating A gives A, C, B.
    if (currentDocument() == document) return;
    std::erase(activation_, document);
    activation_.insert(activation_.begin(), document);
    document->documentDidBecomeMain();
}

std::vector<std::string> DocumentController::recentDocumentFileNames() const {
    return UserDefaults::standardUserDefaults().stringArrayForKey(kRecentDocumentsKey);
}

void DocumentController::noteNewRecentDocument(const std::string& path) {
    if (path.empty()) return;
    auto list = recentDocumentFileNames();
    const std::string entry = canonical(path);
    // Removes an older entry for the same file, so noting c on a, b, c gives c, a, b. With ten
    // entries, an eleventh file pushes the last one out.
    std::erase(list, entry);
    list.insert(list.begin(), entry);
    if (list.size() > kMaximumRecentDocumentCount) list.resize(kMaximumRecentDocumentCount);
    UserDefaults::standardUserDefaults().setObject(kRecentDocumentsKey, list);
}

void DocumentController::clearRecentDocuments() {
    UserDefaults::standardUserDefaults().removeObjectForKey(kRecentDocumentsKey);
}
