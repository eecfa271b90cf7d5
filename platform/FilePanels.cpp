// File panels on QFileDialog, with the test script and the record of requests.

#include "FilePanels.h"

#include <QDir>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QStringList>
#include <deque>

#include "Application.h"

namespace {

// Takes a panel's request from start to end: completes and records it, gets an answer from the
// script if one is set or else from a QFileDialog built from the request, and stores the outcome
// as the panel's paths. Both ways pass through finish, so scripted answers are trimmed and given
// endings just as real ones are. The script and the record are shared by all panels. A modal or
// scripted panel is settled when run returns; a sheet returns earlier and delivers its result
// through the call-back.
FilePanel::Script& script() {
    static FilePanel::Script s;
    return s;
}

std::vector<FilePanelRequest>& record() {
    static std::vector<FilePanelRequest> r;
    return r;
}

// An ending counts whatever its case. With type "txt" and others {"md"}, "a.TXT" and "a.md" stay
// as they are, while "a.v2" becomes "a.v2.txt".
std::string withRequiredType(const std::string& path, const std::string& type,
                             const std::vector<std::string>& others) {
    if (type.empty() || path.empty()) return path;
    const QString p = QString::fromStdString(path);
    for (const std::string& other : others)
        if (p.endsWith("." + QString::fromStdString(other), Qt::CaseInsensitive)) return path;
    // The dot is part of the comparison, so a file called "mytxt" still gets ".txt".
    const QString suffix = "." + QString::fromStdString(type);
    if (p.endsWith(suffix, Qt::CaseInsensitive)) return path;
    return path + suffix.toStdString();
}

QFileDialog* makeDialog(const FilePanelRequest& r, const std::string& title, QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    if (!title.empty()) dialog->setWindowTitle(QString::fromStdString(title));
    QString dir = QString::fromStdString(expandTildeInPath(r.directory));
    dialog->setDirectory(dir.isEmpty() ? QDir::homePath() : dir);
    if (!r.fileName.empty()) dialog->selectFile(QString::fromStdString(r.fileName));
    if (r.kind == FilePanelRequest::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The dialog adds its default suffix only to names that have none. "report.v2" passes
        // through it unchanged and gets its ".txt" later, in finish.
        if (!r.requiredFileType.empty()) {
            dialog->setDefaultSuffix(QString::fromStdString(r.requiredFileType));
            QStringList patterns{"*." + QString::fromStdString(r.requiredFileType)};
            for (const auto& t : r.otherFileTypes) patterns << "*." + QString::fromStdString(t);
            dialog->setNameFilter(patterns.join(' '));
        }
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // Folders are offered only when files are ruled out; with both allowed the dialog picks
        // files.
        if (r.canChooseDirectories && !r.canChooseFiles) {
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
        } else {
            dialog->setFileMode(r.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                          : QFileDialog::ExistingFile);
        }
        // Media types only widen a list of extensions. Without extensions no filter is set and any
        // file can be chosen, so the media types are not looked at.
        if (!r.allowedFileTypes.empty()) {
            QStringList patterns;
            for (const auto& t : r.allowedFileTypes) patterns << "*." + QString::fromStdString(t);
            const QMimeDatabase types;
            for (const auto& name : r.allowedMimeTypes) {
                const QMimeType type = types.mimeTypeForName(QString::fromStdString(name));
                if (!type.isValid()) continue;
                // A media type often repeats an extension already listed, so a pattern goes in
                // only once.
                for (const QString& glob : type.globPatterns())
                    if (!patterns.contains(glob)) patterns << glob;
            }
            dialog->setNameFilter(patterns.join(' '));
        }
    }
    if (!r.prompt.empty())
        dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(r.prompt));
    return dialog;
}

}  // namespace

void FilePanel::setScript(Script s) {
    script() = std::move(s);
}

void FilePanel::scriptAnswers(std::vector<FilePanelAnswer> answers) {
    // std::function copies what it holds, so the queue sits behind a shared pointer: all copies of
    // the script then use up the same answers.
    auto queue = std::make_shared<std::deque<FilePanelAnswer>>(answers.begin(), answers.end());
    script() = [queue](const FilePanelRequest&) {
        // The script stays set once the answers run out. After two answers, the third panel and
        // those after it are cancelled and no dialog appears.
        if (queue->empty()) return FilePanelAnswer::cancel();
        FilePanelAnswer a = queue->front();
        queue->pop_front();
        return a;
    };
}

bool FilePanel::isScripted() {
    return static_cast<bool>(script());
}
// This is the live record, not a copy: later panels add to it and clearRequests empties it.
const std::vector<FilePanelRequest>& FilePanel::requests() {
    return record();
}
void FilePanel::clearRequests() {
    record().clear();
}

// Clearing first means that a cancelled panel has no paths, even if the answer came with some.
void FilePanel::finish(int code, std::vector<std::string> paths) {
    paths_.clear();
    if (code != ModalResponseOK) return;
    // A script may give several paths where the panel allows one; the first is kept.
    if (!request_.allowsMultipleSelection && paths.size() > 1) paths.resize(1);
    for (auto& p : paths)
        paths_.push_back(withRequiredType(p, request_.requiredFileType, request_.otherFileTypes));
}

int FilePanel::run(const std::string& directory, const std::string& file, QWidget* sheetWindow,
                   DidEnd didEnd) {
    request_.directory = directory;
    request_.fileName = file;
    request_.sheet = sheetWindow != nullptr;
    // Recorded before the answer is sought, so a script or call-back that looks at requests()
    // already finds this one last.
    record().push_back(request_);
    paths_.clear();

    if (script()) {
        FilePanelAnswer a = script()(request_);
        // Whatever a script returns other than OK counts as Cancel, so callers see just these two
        // codes.
        const int code = a.returnCode == ModalResponseOK ? ModalResponseOK : ModalResponseCancel;
        finish(code, a.paths);
        if (didEnd) didEnd(*this, code);
        return code;
    }

    QFileDialog* dialog =
        makeDialog(request_, title_, sheetWindow ? sheetWindow->window() : nullptr);
    // Reads the selection from the dialog, so it has to run before the dialog is deleted.
    auto collect = [this, dialog](int result) {
        std::vector<std::string> paths;
        for (const QString& f : dialog->selectedFiles()) paths.push_back(f.toStdString());
        const int code = result == QDialog::Accepted ? ModalResponseOK : ModalResponseCancel;
        finish(code, std::move(paths));
        return code;
    };
    if (!sheetWindow) {
        const int code = collect(dialog->exec());
        delete dialog;
        return code;
    }
    // The panel keeps itself alive until its call-back has run.
    auto self = shared_from_this();
    dialog->setWindowModality(Qt::WindowModal);
    dialog_ = dialog;
    // The connection holds self, and it goes when the dialog is destroyed, which releases the
    // panel. The dialog is still emitting its signal here, so it is deleted later rather than at
    // once. The paths are collected before didEnd, which may ask the panel for them.
    QObject::connect(dialog, &QDialog::finished, dialog, [self, dialog, collect, didEnd](int r) {
        const int code = collect(r);
        dialog->hide();
        dialog->deleteLater();
        if (didEnd) didEnd(*self, code);
    });
    dialog->open();
    // Not a result: the user has yet to answer, and the paths stay empty until then.
    return ModalResponseContinue;
}

void FilePanel::cancel() {
    // Rejecting emits finished, so the sheet's call-back runs with Cancel. A scripted panel has no
    // dialog, and a deleted one has reset the pointer.
    if (dialog_ && dialog_->isVisible()) dialog_->reject();
}

std::shared_ptr<SavePanel> SavePanel::savePanel() {
    // The panel must belong to a shared_ptr, because run calls shared_from_this for sheets. The
    // constructor is private, out of reach of std::make_shared.
    return std::shared_ptr<SavePanel>(new SavePanel);
}

int SavePanel::runModalForDirectory(const std::string& directory, const std::string& file) {
    return run(directory, file, nullptr, nullptr);
}

void SavePanel::beginSheetForDirectory(const std::string& directory, const std::string& file,
                                       QWidget* window, DidEnd didEnd) {
    run(directory, file, window, std::move(didEnd));
}

std::shared_ptr<OpenPanel> OpenPanel::openPanel() {
    return std::shared_ptr<OpenPanel>(new OpenPanel);
}

int OpenPanel::runModalForDirectory(const std::string& directory, const std::string& file,
                                    const std::vector<std::string>& types) {
    request_.allowedFileTypes = types;
    return run(directory, file, nullptr, nullptr);
}

void OpenPanel::beginSheetForDirectory(const std::string& directory, const std::string& file,
                                       const std::vector<std::string>& types, QWidget* window,
                                       DidEnd didEnd) {
    request_.allowedFileTypes = types;
    run(directory, file, window, std::move(didEnd));
}

std::string expandTildeInPath(const std::string& path) {
    if (path == "~") return QDir::homePath().toStdString();
    // Dropping just the "~" keeps the slash: "~/Notes" becomes the home folder followed by
    // "/Notes". A form such as "~name" is returned unchanged.
    if (path.rfind("~/", 0) == 0) return QDir::homePath().toStdString() + path.substr(1);
    return path;
}
