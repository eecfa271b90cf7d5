/*
 * Writes the unsaved text of a document to disk in the background and offers it back after a
 * session that ended badly. In a Keeper, documentChanged() starts a timer, start() and
 * buildSlice() collect the text on the main thread, a worker writes it, and written() returns
 * control to the keeper. remove() ends this at any stage; an epoch shared with the worker tells it
 * that its files are no longer wanted. At launch, offerLeftOvers() goes through what leftOvers()
 * could lock, and each recovery is discarded, released or adopted by the new document's keeper.
 */
#include "Recovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

#include "Alerts.h"
#include "DocumentController.h"
#include "FileIO.h"
#include "MyDocument.h"
#include "Threads.h"

namespace recovery {

namespace {

QString& folderOverride() {
    static QString path;
    return path;
}

QString fileOf(const QString& id, const char* ext) {
    return folder() + "/" + id + ext;
}

std::string localPath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

// Locks of the left-over recoveries that this instance has listed and not yet discarded or
// adopted: while listed here, no other instance offers them.
std::map<QString, std::unique_ptr<QLockFile>>& heldLeftOvers() {
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

// Does not wait: null means that the lock could not be had at once, as when a living instance
// holds it.
std::unique_ptr<QLockFile> tryToLock(const QString& id) {
    auto lock = std::make_unique<QLockFile>(fileOf(id, ".lock"));
    // Held as long as the instance lives, however long that is; a dead instance's lock is
    // stale because its process is gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

// The lock file is left alone; releasing its QLockFile removes it.
void removeFiles(const QString& id) {
    QFile::remove(fileOf(id, ".ged"));
    QFile::remove(fileOf(id, ".json"));
}

// Gives nothing if the description is unreadable or empty, the text file is missing or the
// encoding number is out of range. leftOvers() deletes such a recovery, so a new reason to refuse
// here is also a new reason to delete.
std::optional<Left> describe(const QString& id) {
    const auto bytes = readWholeFile(localPath(fileOf(id, ".json")));
    if (!bytes) return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes)).object();
    if (o.isEmpty() || !QFileInfo::exists(fileOf(id, ".ged"))) return std::nullopt;
    Left left;
    left.id = id;
    left.path = o.value("path").toString().toStdString();
    left.displayName = o.value("name").toString().toStdString();
    const int encoding = o.value("encoding").toInt();
    // Checked before the cast, so that no number outside the range up to Ansel becomes a
    // TextEncoding.
    if (encoding < 0 || encoding > static_cast<int>(TextEncoding::Ansel)) return std::nullopt;
    left.encoding = {static_cast<TextEncoding>(encoding), o.value("byteOrderMark").toBool()};
    left.savedAt = static_cast<qint64>(o.value("savedAt").toDouble());
    const QJsonObject stamp = o.value("stamp").toObject();
    if (!stamp.isEmpty()) {
        auto number = [&](const char* key) { return stamp.value(key).toString().toLongLong(); };
        FileStamp s;
        s.path = stamp.value("path").toString().toStdString();
        s.device = static_cast<std::uint64_t>(number("device"));
        s.inode = static_cast<std::uint64_t>(number("inode"));
        s.size = number("size");
        s.modified = number("modified");
        s.statusChanged = number("statusChanged");
        s.hash = static_cast<std::size_t>(stamp.value("hash").toString().toULongLong());
        left.stamp = s;
    }
    return left;
}

// Reads the document, so buildSlice() calls it on the main thread and hands the worker only the
// finished bytes.
QByteArray describeDocument(MyDocument& document) {
    QJsonObject o;
    o["path"] = QString::fromStdString(document.fileName());
    o["name"] = QString::fromStdString(document.displayName());
    o["encoding"] = static_cast<int>(document.ged().encoding().encoding);
    o["byteOrderMark"] = document.ged().encoding().byteOrderMark;
    o["savedAt"] = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    // So that saving the recovered document still notices another program's change.
    if (const auto& s = document.ged().fileStamp()) {
        // The numbers are stored as strings because a JSON number is read as a double, exact only
        // up to 2^53; a 64-bit hash could lose its low digits.
        QJsonObject stamp;
        stamp["path"] = QString::fromStdString(s->path);
        stamp["device"] = QString::number(s->device);
        stamp["inode"] = QString::number(s->inode);
        stamp["size"] = QString::number(s->size);
        stamp["modified"] = QString::number(s->modified);
        stamp["statusChanged"] = QString::number(s->statusChanged);
        stamp["hash"] = QString::number(static_cast<qulonglong>(s->hash));
        o["stamp"] = stamp;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

}  // namespace

QString folder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Recovery";
}

void setFolder(const QString& path) {
    folderOverride() = path;
}

std::vector<Left> leftOvers() {
    std::vector<Left> found;
    const QDir dir(folder());
    for (const QFileInfo& info : dir.entryInfoList({"*.json"}, QDir::Files, QDir::Name)) {
        const QString id = info.completeBaseName();
        // This instance already has the lock, and a second attempt to take it would fail and hide
        // the recovery, so it is only described again.
        if (heldLeftOvers().count(id)) {
            if (auto left = describe(id)) found.push_back(*left);
            continue;
        }
        auto lock = tryToLock(id);
        if (!lock) continue;  // a running instance's, or one another instance is offering
        // Described only once locked: the files of a live writer may be half done, and a failed
        // description leads to their deletion.
        auto left = describe(id);
        if (!left) {
            // A recovery whose writer died before its text was complete.
            removeFiles(id);
            continue;
        }
        // Without this move the lock would be released at the end of the pass, and another
        // instance could offer the same recovery.
        heldLeftOvers()[id] = std::move(lock);
        found.push_back(*left);
    }
    // The folder is read in order of id, which begins with the time the id was made; the time of
    // the last text can be much later.
    std::sort(found.begin(), found.end(),
              [](const Left& a, const Left& b) { return a.savedAt < b.savedAt; });
    return found;
}

// The files go while the lock is still held, so no other instance can list them in between.
void discard(const QString& id) {
    removeFiles(id);
    heldLeftOvers().erase(id);  // unlocks, which removes the lock file
}

std::optional<std::string> textOf(const QString& id) {
    return readWholeFile(localPath(fileOf(id, ".ged")));
}

int offerLeftOvers() {
    int opened = 0;
    // The loop runs over its own list of descriptions, so discarding, releasing or adopting a
    // recovery inside it does not disturb it.
    for (const Left& left : leftOvers()) {
        const QString when =
            QLocale().toString(QDateTime::fromMSecsSinceEpoch(left.savedAt), QLocale::LongFormat);
        const std::string name = left.displayName.empty() ? "Untitled" : left.displayName;
        const std::string where =
            left.path.empty() ? "It was never saved." : "Its file is " + left.path + ".";
        const int answer = runAlertPanel(
            "The document \xe2\x80\x9c" + name +
                "\xe2\x80\x9d has unsaved changes from a session that ended unexpectedly.",
            "They were kept " + when.toStdString() + ". " + where +
                " Recover opens the document with these changes; Discard deletes them.",
            "Recover", "Decide Later", "Discard");
        if (answer == AlertOtherReturn) {
            discard(left.id);
            continue;
        }
        if (answer != AlertDefaultReturn) {
            heldLeftOvers().erase(left.id);  // offered again at the next launch
            continue;
        }
        const auto text = textOf(left.id);
        // Stays null if the text cannot be read or no document comes of it; the files are then
        // kept and only the lock is given up.
        MyDocument* document = text ? MyDocument::openRecovered(*text, left) : nullptr;
        if (!document) {
            runAlertPanel(
                "The changes to \xe2\x80\x9c" + name + "\xe2\x80\x9d could not be recovered.",
                "The recovery file could not be read. It is kept in " + localPath(folder()) + ".",
                "OK");
            heldLeftOvers().erase(left.id);
            continue;
        }
        document->recoveryKeeper().adopt(left.id);
        ++opened;
    }
    return opened;
}

// What the worker and the keeper share: a removal bumps the epoch, and a write that finds the
// epoch changed when it ends removes what it wrote.
struct Keeper::Shared {
    std::mutex mutex;
    std::uint64_t epoch = 0;
    Keeper* keeper = nullptr;  // read and written on the main thread only
};

Keeper::Keeper(MyDocument& document) : document_(document), shared_(std::make_shared<Shared>()) {
    shared_->keeper = this;
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { start(); });
}

// The pointer is cleared first, so a worker that reports later finds no keeper to call. The shared
// block itself lives on for as long as the worker holds it.
Keeper::~Keeper() {
    shared_->keeper = nullptr;
    remove();
}

QString Keeper::id() const {
    return id_;
}

bool Keeper::idle() const {
    return !dirty_ && !building_ && !inFlight_;
}

QString Keeper::ensureId() {
    if (!id_.isEmpty()) return id_;
    QDir().mkpath(folder());
    // The counter tells apart ids made in the same millisecond by one process:
    // 1700000000000-4242-1 and 1700000000000-4242-2.
    static int counter = 0;
    for (;;) {
        const QString id = QString::number(QDateTime::currentMSecsSinceEpoch()) + "-" +
                           QString::number(QCoreApplication::applicationPid()) + "-" +
                           QString::number(++counter);
        if (auto lock = tryToLock(id)) {
            lock_ = std::move(lock);
            id_ = id;
            return id_;
        }
    }
}

// Any files this keeper has begun for itself are removed first. The lock then moves over without
// being released, and later writes replace the files under the same id. An id that is not held
// leaves the keeper with no recovery.
void Keeper::adopt(const QString& id) {
    remove();
    auto& held = heldLeftOvers();
    auto it = held.find(id);
    if (it == held.end()) return;
    lock_ = std::move(it->second);
    held.erase(it);
    id_ = id;
}

void Keeper::documentChanged() {
    if (!document_.isDocumentEdited()) {
        remove();
        return;
    }
    dirty_ = true;
    // A running timer is not restarted, so steady typing cannot put off the write: changes at 0,
    // 0.5 and 1.9 seconds lead to one build at 2 seconds. During a build or a write only dirty_ is
    // set, and written() starts the timer again.
    if (!timer_.isActive() && !building_ && !inFlight_) timer_.start(kDelayMs);
}

void Keeper::start() {
    if (!dirty_ || !document_.isDocumentEdited()) return;
    // Cleared before the build, so that a change made during it shows up as a new one.
    dirty_ = false;
    building_ = true;
    text_.clear();
    records_ = 0;
    generation_ = document_.contentGeneration();
    QTimer::singleShot(0, this, [this] { buildSlice(); });
}

void Keeper::buildSlice() {
    // remove() may have run while this call was waiting in the event queue; the slice then has
    // nothing to do.
    if (!building_) return;
    if (generation_ != document_.contentGeneration()) {
        // The store changed under the text: what was built may no longer be one state of it.
        text_.clear();
        records_ = 0;
        generation_ = document_.contentGeneration();
        // The text starts again from the present state, which already includes the change that set
        // this.
        dirty_ = false;
    }
    QElapsedTimer clock;
    clock.start();
    int count = 0;
    // Returns the record to go on from, or nothing once the text is complete. The clock is read
    // only on every 64th call, so a slice can end at call 64, 128 and so on, once 8 milliseconds
    // have passed.
    const auto more = document_.ged().appendText(
        text_, records_, [&] { return ++count % 64 == 0 && clock.elapsed() >= 8; });
    if (more) {
        records_ = *more;
        QTimer::singleShot(0, this, [this] { buildSlice(); });
        return;
    }
    building_ = false;
    inFlight_ = true;
    const QString id = ensureId();
    const std::string textPath = localPath(fileOf(id, ".ged"));
    const std::string jsonPath = localPath(fileOf(id, ".json"));
    // Taken before the worker starts, so that any later remove() makes the numbers differ.
    const std::uint64_t epoch = [&] {
        std::lock_guard lock(shared_->mutex);
        return shared_->epoch;
    }();
    detachNewThread([shared = shared_, text = std::move(text_), meta = describeDocument(document_),
                     textPath, jsonPath, epoch] {
        // The mutex is not held while writing, so remove() does not make the main thread wait for
        // the disk. If the epoch was 3 at the start and remove() makes it 4 during the write, the
        // worker sees the difference and deletes both files. If remove() comes after this second
        // check, it deletes them itself.
        std::unique_lock lock(shared->mutex);
        if (shared->epoch == epoch) {
            lock.unlock();
            // The text first: a description names a complete text.
            if (writeFileAtomically(textPath, text))
                writeFileAtomically(jsonPath, std::string_view(meta.constData(), meta.size()));
            lock.lock();
            if (shared->epoch != epoch) {
                std::remove(textPath.c_str());
                std::remove(jsonPath.c_str());
            }
        }
        lock.unlock();
        // Sent even if nothing was written, since inFlight_ is cleared only by written() and would
        // otherwise block all later writes.
        performOnMainThread([shared] {
            if (shared->keeper) shared->keeper->written();
        });
    });
    // A moved-from string has no specified content; this makes it empty for certain.
    text_ = std::string();
}

void Keeper::written() {
    inFlight_ = false;
    if (dirty_ && document_.isDocumentEdited()) timer_.start(kDelayMs);
}

// inFlight_ is left as it is, because a worker already started still reports through written().
// The epoch and the files change under one lock, so the worker's last check falls wholly before or
// after both. The lock file is released last, and the next change gets a new id.
void Keeper::remove() {
    timer_.stop();
    building_ = false;
    dirty_ = false;
    text_ = std::string();
    if (id_.isEmpty()) return;
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->epoch;
        removeFiles(id_);
    }
    lock_.reset();
    id_.clear();
}

}  // namespace recovery
