#pragma once
// The document framework's document: one file, its main window, its edited mark.
//
//   DocumentController --owns--> Document --owns--> DocumentWindow (the main window)
//
// A subclass reads and writes its file and builds its window; the framework does the rest:
// new, open, save, save as, revert, close, "save changes?", the edited mark in the title.
// A subclass's readFromFile must leave the document as it was when it fails, since revert
// reads into a document that is already shown.

#include <QMainWindow>
#include <string>

class Document;

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(Document& document);
    // Null once the document has let the window go (it is deleted a moment later).
    Document* document() const { return document_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class Document;
    Document* document_;
};

class Document {
public:
    enum ChangeType { ChangeDone, ChangeUndone, ChangeCleared };

    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // False with a reason in `error` (shown to the user) when the file cannot be read or written.
    virtual bool readFromFile(const std::string& path, const std::string& typeName,
                              std::string& error) = 0;
    virtual bool writeToFile(const std::string& path, const std::string& typeName,
                             std::string& error) = 0;
    // The name of the window layout, for the record; the layout itself is built by loadWindow.
    virtual std::string windowNibName() const { return {}; }
    // Builds the main window's contents (the layout), before windowControllerDidLoadNib.
    virtual void loadWindow(DocumentWindow& window) {}
    virtual void windowControllerDidLoadNib(DocumentWindow& window) {}
    // Ends any edit still open in the document's views, so that what the user typed is in the
    // document before a save, a close, a revert or anything else reads it.
    virtual void commitEditing() {}
    // The document has just become the current document (its window became the main window).
    virtual void documentDidBecomeMain() {}
    // Whether the user may not replace the file at path. Such a document's title says
    // "(read-only)" and Save asks for another file instead.
    virtual bool isFileWriteProtected(const std::string& path) const { return false; }
    // Whether another program has changed the document's file since the document read or last
    // wrote it. Save then asks before it replaces the file.
    virtual bool fileChangedOnDisk() const { return false; }

    // The file's path; "" for a document never saved.
    const std::string& fileName() const { return fileName_; }
    void setFileName(const std::string& path);
    // The file's name, or "Untitled", "Untitled 2", ... for a new document.
    std::string displayName() const;
    std::string fileType() const;

    DocumentWindow* window() const { return window_; }

    // Records a change: ChangeDone marks the document edited, ChangeUndone takes one back,
    // ChangeCleared (a save) unmarks it.
    void updateChangeCount(ChangeType change);
    bool isDocumentEdited() const { return changeCount_ != 0; }
    // Whether the document's file was write-protected when last looked at (open, save, revert).
    bool isReadOnly() const { return readOnly_; }

    // The File menu's commands. Each ends open edits first and reports its own failures.
    bool saveDocument();    // save as when there is no file yet
    bool saveDocumentAs();  // asks for a path in a save panel
    bool revertDocumentToSaved();
    // Asks "save changes?" when edited; false when the user cancels or the save fails.
    bool canCloseDocument();
    // Closes after canCloseDocument agrees; the document is destroyed. False when cancelled.
    bool close();

protected:
    // Called after every change of the edited mark's count (an edit, an undo, a save, a revert).
    virtual void changeCountDidChange() {}

private:
    friend class DocumentController;
    friend class DocumentWindow;
    void makeWindowControllers();
    void destroyWindow();
    void updateTitle();
    bool writeTo(const std::string& path);
    // Reads the file again in place of the document, in a new window; reports a failure.
    bool readAgain();

    std::string fileName_;
    int untitledNumber_ = 0;
    int changeCount_ = 0;
    bool readOnly_ = false;
    DocumentWindow* window_ = nullptr;
};
