#pragma once
// The shared document controller: makes, opens and closes documents, knows the current
// document, keeps the recent-files list, and reviews unsaved documents at quit.
//
// The current document is the document of the main window that was active last. Floating
// panels and sheets do not change it, so a panel acting on "the current document" acts on the
// document the user was last working in; when that one closes, the one active before it takes
// its place.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Document.h"

class DocumentController {
public:
    using Factory = std::function<std::unique_ptr<Document>()>;

    static DocumentController& sharedDocumentController();

    // The application's document class and its file type (the extension, without dot).
    void setDocumentFactory(Factory factory, const std::string& fileType = "ged");
    const std::string& fileType() const { return fileType_; }
    // Other endings its documents are also read from and saved to (Open offers them, Save As
    // keeps them), and media types whose files Open offers too.
    void setOtherFileTypes(std::vector<std::string> types, std::vector<std::string> mimeTypes) {
        otherFileTypes_ = std::move(types);
        otherMimeTypes_ = std::move(mimeTypes);
    }
    const std::vector<std::string>& otherFileTypes() const { return otherFileTypes_; }

    // File > New: a new untitled document with its window shown.
    Document* newDocument();
    // Opens the file, or brings forward the document that already shows it. When the file
    // cannot be read, tells the user why and makes no document (nullptr).
    Document* openDocumentWithContentsOfFile(const std::string& path, bool display = true);
    // Opens a document whose content `load` gives instead of its file (a recovered one), named
    // after `path` ("" for a document never saved) and marked edited. Null when load fails.
    Document* openDocumentWithContents(const std::function<bool(Document&)>& load,
                                       const std::string& path);
    // File > Open: asks for a file in an open panel, then opens it.
    Document* openDocument();

    Document* currentDocument() const;
    std::vector<Document*> documents() const;
    Document* documentForFileName(const std::string& path) const;

    // Asks about every edited document ("save changes?"); false when the user cancels one.
    bool reviewUnsavedDocuments();
    // Closes every document without asking.
    void closeAllDocuments();

    // The recent-files list, most recent first, kept in the user defaults.
    std::vector<std::string> recentDocumentFileNames() const;
    void noteNewRecentDocument(const std::string& path);
    void clearRecentDocuments();
    static constexpr int kMaximumRecentDocumentCount = 10;
    static constexpr const char* kRecentDocumentsKey = "RecentDocuments";

    // Called by documents and their windows.
    void removeDocument(Document* document);
    void documentBecameMain(Document* document);

private:
    DocumentController() = default;
    Document* adopt(std::unique_ptr<Document> document, bool display);

    Factory factory_;
    std::string fileType_ = "ged";
    std::vector<std::string> otherFileTypes_, otherMimeTypes_;
    std::vector<std::unique_ptr<Document>> documents_;
    std::vector<Document*> activation_;  // most recently active first
    int untitledCount_ = 0;
};
