#pragma once
// Open and save panels, run modally or as a sheet on a window.
//
// A panel ends with a return code (ModalResponseOK or ModalResponseCancel) and, on OK, the chosen
// path in `filename()`. A save panel with a required file type adds ".type" to a chosen name
// that does not already end with it.
//
// Tests answer panels without a dialog: with a script set, every panel asks it for the answer
// (what the user would have chosen or typed) and ends at once: a sheet's call-back runs before
// beginSheetForDirectory returns. Every request, scripted or not, is recorded.

#include <QFileDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

struct FilePanelRequest {
    enum Kind { Open, Save } kind = Open;
    std::string directory;
    std::string fileName;
    std::string requiredFileType;               // save panels
    std::vector<std::string> allowedFileTypes;  // open panels; empty: any file
    // Save panels: other endings a typed name may keep instead of the required one.
    std::vector<std::string> otherFileTypes;
    // Open panels: media types whose file patterns the panel also offers, when this machine's
    // media type database knows them.
    std::vector<std::string> allowedMimeTypes;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    std::string prompt;  // the confirm button's title; empty: the panel's own
    bool sheet = false;
};

struct FilePanelAnswer {
    int returnCode = 0;
    std::vector<std::string> paths;
    static FilePanelAnswer ok(std::string path) { return {1, {std::move(path)}}; }
    static FilePanelAnswer cancel() { return {0, {}}; }
};

class FilePanel : public std::enable_shared_from_this<FilePanel> {
public:
    using DidEnd = std::function<void(FilePanel& panel, int returnCode)>;
    using Script = std::function<FilePanelAnswer(const FilePanelRequest&)>;

    virtual ~FilePanel() = default;

    void setPrompt(const std::string& prompt) { request_.prompt = prompt; }
    void setTitle(const std::string& title) { title_ = title; }

    // Ends a panel still open as a sheet as Cancel would; nothing for one already answered.
    void cancel();

    // The chosen path after OK; "" otherwise.
    std::string filename() const { return paths_.empty() ? std::string() : paths_.front(); }
    const std::vector<std::string>& filenames() const { return paths_; }

    // An empty script shows real dialogs again.
    static void setScript(Script script);
    // Answers the next panels in turn with these answers; a panel beyond them is cancelled.
    static void scriptAnswers(std::vector<FilePanelAnswer> answers);
    static bool isScripted();
    static const std::vector<FilePanelRequest>& requests();
    static void clearRequests();

protected:
    int run(const std::string& directory, const std::string& file, QWidget* sheetWindow,
            DidEnd didEnd);
    FilePanelRequest request_;
    std::string title_;

private:
    void finish(int code, std::vector<std::string> paths);
    std::vector<std::string> paths_;
    QPointer<QFileDialog> dialog_;
};

class SavePanel : public FilePanel {
public:
    static std::shared_ptr<SavePanel> savePanel();
    // The extension without dot, such as "txt"; "" for none.
    void setRequiredFileType(const std::string& type) { request_.requiredFileType = type; }
    // Endings (without dot) a chosen name keeps as they are instead of getting the required one.
    void setOtherFileTypes(std::vector<std::string> types) {
        request_.otherFileTypes = std::move(types);
    }

    int runModalForDirectory(const std::string& directory, const std::string& file);
    void beginSheetForDirectory(const std::string& directory, const std::string& file,
                                QWidget* window, DidEnd didEnd);

private:
    SavePanel() { request_.kind = FilePanelRequest::Save; }
};

class OpenPanel : public FilePanel {
public:
    static std::shared_ptr<OpenPanel> openPanel();
    void setAllowsMultipleSelection(bool on) { request_.allowsMultipleSelection = on; }
    void setCanChooseFiles(bool on) { request_.canChooseFiles = on; }
    void setCanChooseDirectories(bool on) { request_.canChooseDirectories = on; }
    void setAllowedMimeTypes(std::vector<std::string> types) {
        request_.allowedMimeTypes = std::move(types);
    }

    // `types` are extensions without dot; empty allows any file.
    int runModalForDirectory(const std::string& directory, const std::string& file,
                             const std::vector<std::string>& types);
    void beginSheetForDirectory(const std::string& directory, const std::string& file,
                                const std::vector<std::string>& types, QWidget* window,
                                DidEnd didEnd);

private:
    OpenPanel() { request_.kind = FilePanelRequest::Open; }
};

// "~" or "~/..." with the user's home folder put in.
std::string expandTildeInPath(const std::string& path);
