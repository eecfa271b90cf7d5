// Observers are called in the order they were added.

#include "NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name,
                                     Callback callback, const void* object) {
    entries_.push_back({nextId_++, observer, name, object, std::move(callback)});
}

void NotificationCenter::removeObserver(const void* observer) {
    std::erase_if(entries_, [&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    std::erase_if(entries_,
                  [&](const Entry& e) { return e.observer == observer && e.name == name; });
}

void NotificationCenter::postNotificationName(const std::string& name, const void* object) {
    // Callbacks may add or remove observers, so walk a snapshot of ids and look each one up.
    std::vector<unsigned long long> ids;
    for (const auto& e : entries_)
        if (e.name == name && (!e.object || e.object == object)) ids.push_back(e.id);
    const Notification note{name, object};
    for (auto id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) continue;
        Callback callback = it->callback;  // a copy: the entry may go away during the call
        callback(note);
    }
}
