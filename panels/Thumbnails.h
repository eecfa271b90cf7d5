#pragma once
// Thumbnails of image files, read on worker threads and kept by path, modification time and
// height, so that drawing a row never waits for a disk or a decoder and a changed file is read
// again. Asking for one that is not ready starts its read and answers a null image; `ready`
// runs on the main thread when a read has finished.

#include <QDateTime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "Image.h"

class Thumbnails {
public:
    explicit Thumbnails(std::function<void()> ready) : ready_(std::move(ready)) {}
    ~Thumbnails() { *alive_ = false; }
    Thumbnails(const Thumbnails&) = delete;
    Thumbnails& operator=(const Thumbnails&) = delete;

    // The thumbnail when ready; null while it is read, and for a file that is missing or no
    // image.
    Image thumbnail(const std::string& path, int height);
    // Reads of this object still running.
    int pending() const { return static_cast<int>(pending_.size()); }

private:
    using Key = std::tuple<std::string, qint64, int>;  // path, modification time, height
    std::function<void()> ready_;
    std::map<Key, Image> done_;
    std::set<Key> pending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Reads a whole image on a worker thread and hands it to `done` on the main thread, unless a
// later request of the same reader has been made meanwhile (only the latest preview matters).
class LatestImageReader {
public:
    ~LatestImageReader() { *alive_ = false; }
    void read(const std::string& path, std::function<void(const Image&)> done);
    // Drops the answer of the read in progress.
    void cancel() { ++generation_; }

private:
    unsigned long generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
