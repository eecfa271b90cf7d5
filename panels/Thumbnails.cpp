/*
 * Reads images on detached threads and hands them back on the main thread. The maps and counters
 * have no lock, so callers must stay on the main thread too. A worker carries `this` but leaves it
 * alone until alive_ shows that the object still exists.
 */
#include "Thumbnails.h"

#include <QFileInfo>

#include "Threads.h"

Image Thumbnails::thumbnail(const std::string& path, int height) {
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || height <= 0 || !info.isFile()) return {};
    const Key key{path, info.lastModified().toMSecsSinceEpoch(), height};
    if (auto it = done_.find(key); it != done_.end()) return it->second;
    // A row redrawn five times during one read asks five times but starts a single thread.
    if (!pending_.insert(key).second) return {};
    std::weak_ptr<bool> alive = alive_;
    detachNewThread([this, alive, key] {
        Image image =
            Image::imageWithContentsOfFileScaledToHeight(std::get<0>(key), std::get<2>(key));
        performOnMainThread([this, alive, key, image = std::move(image)] {
            const auto living = alive.lock();
            if (!living || !*living) return;
            // An older version of the same file is of no more use.
            std::erase_if(done_, [&](const auto& entry) {
                return std::get<0>(entry.first) == std::get<0>(key) &&
                       std::get<2>(entry.first) == std::get<2>(key);
            });
            // A null image is kept as well, so an unreadable file is not tried again until its
            // modification time changes.
            done_.emplace(key, image);
            pending_.erase(key);
            if (ready_) ready_();
        });
    });
    return {};
}

void LatestImageReader::read(const std::string& path, std::function<void(const Image&)> done) {
    // With reads 1 and 2 under way generation_ is 2, so answer 1 is dropped whichever ends first.
    const unsigned long generation = ++generation_;
    std::weak_ptr<bool> alive = alive_;
    detachNewThread([this, alive, generation, path, done = std::move(done)] {
        Image image = Image::imageWithContentsOfFile(path);
        performOnMainThread([this, alive, generation, done, image = std::move(image)] {
            const auto living = alive.lock();
            if (!living || !*living || generation != generation_) return;
            done(image);
        });
    });
}
