/*
 * Keeps a set of marks in memory and mirrors it in the user defaults under a key made from the
 * document's file path. Loading merges the stored set with the one held, and each change writes
 * the whole set back. An empty key stands for a document without a file, and then nothing is read
 * or written.
 */
#include "FileMarks.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "MyDocument.h"
#include "UserDefaults.h"

std::string FileMarks::key(const MyDocument* document) const {
    if (!document || document->fileName().empty()) return {};
    // Made absolute and cleaned, so "/a/./b.ged" and "/a/b.ged" share one key.
    const QString path = QFileInfo(QString::fromStdString(document->fileName())).absoluteFilePath();
    // Percent-encoded, so the path's "/" does not make groups of the settings.
    return prefix_ + QUrl::toPercentEncoding(QDir::cleanPath(path)).toStdString();
}

void FileMarks::load(const MyDocument* document) {
    const std::string key = this->key(document);
    if (key.empty()) return;  // the session's marks
    const auto stored = UserDefaults::standardUserDefaults().stringArrayForKey(key);
    std::set<std::string> marks(stored.begin(), stored.end());
    // A document saved for the first time takes the marks it had.
    const bool more = !std::includes(marks.begin(), marks.end(), marks_.begin(), marks_.end());
    marks.insert(marks_.begin(), marks_.end());
    marks_ = std::move(marks);
    // Written back only when the held set added something the stored one lacked.
    if (more) store(key);
}

void FileMarks::set(const std::string& mark, bool on, const MyDocument* document) {
    if (on)
        marks_.insert(mark);
    else
        marks_.erase(mark);
    const std::string key = this->key(document);
    if (!key.empty()) store(key);
}

void FileMarks::store(const std::string& key) const {
    auto& defaults = UserDefaults::standardUserDefaults();
    // An empty set removes its key, so no empty lists stay in the settings.
    if (marks_.empty())
        defaults.removeObjectForKey(key);
    else
        defaults.setObject(key, std::vector<std::string>(marks_.begin(), marks_.end()));
}
