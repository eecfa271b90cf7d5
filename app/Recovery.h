#pragma once
// Crash recovery: while a document has unsaved changes, its whole text is kept in a recovery file
// of the application's data folder, so that a crash, a killed process or a lost session costs
// at most the last few seconds of work. At the next launch the files that no running instance
// holds are offered back.
//
// A recovery is three files named by one id: "<id>.ged" (the text, in UTF-8 whatever the
// document's encoding), "<id>.json" (the document's file, encoding and the time of the text)
// and "<id>.lock" (a QLockFile held by the instance that writes them: a live instance's files
// are never offered, a killed one's lock is stale).

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileIO.h"
#include "TextCodec.h"

class MyDocument;

namespace recovery {

// The folder of the recovery files: "Recovery" in the application's data folder, or the folder
// set for tests.
QString folder();
void setFolder(const QString& path);  // empty: the application's data folder again

// A recovery file left by an instance that has ended.
struct Left {
    QString id;
    std::string path;         // the document's file; "" for a document never saved
    std::string displayName;  // the name the window showed
    FileEncoding encoding;
    std::optional<FileStamp> stamp;  // the file as the document had read or saved it
    qint64 savedAt = 0;              // milliseconds since 1970 of the text
};

// The recoveries of the folder that no running instance holds, oldest first. Each one listed
// is locked by this instance until it is discarded or adopted.
std::vector<Left> leftOvers();
// Deletes a recovery's files.
void discard(const QString& id);
// The recovered text, or nothing when it cannot be read.
std::optional<std::string> textOf(const QString& id);

// Asks about each left-over recovery ("Recover" or "Discard") and opens a document for each
// one recovered, marked edited; the number of documents opened.
int offerLeftOvers();

// Keeps one document's recovery file up to date. The text is built on the main thread a slice at
// a time between events (so typing never waits for a large file) and written on a worker
// thread, one write at a time.
class Keeper : public QObject {
public:
    explicit Keeper(MyDocument& document);
    ~Keeper() override;  // the files go with a document closed cleanly

    // The document's edited state or content changed: with unsaved changes the file is
    // written soon, without them it is removed.
    void documentChanged();
    // Takes over the files of a recovery (the document was recovered from it).
    void adopt(const QString& id);
    // The id of the document's recovery files; empty while it has none.
    QString id() const;
    // Whether nothing is waiting to be written (for tests and the benchmark).
    bool idle() const;

    // How long after a change the text is built.
    static constexpr int kDelayMs = 2000;

private:
    struct Shared;
    void start();
    void buildSlice();
    void written();
    void remove();
    QString ensureId();

    MyDocument& document_;
    QTimer timer_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QLockFile> lock_;
    QString id_;
    bool dirty_ = false;
    bool building_ = false;
    bool inFlight_ = false;
    std::string text_;
    size_t records_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace recovery
