/*
 * Keeps callbacks beside the observers they belong to and calls them in the order they were added.
 */
#include "ContentNotifier.h"

#include <algorithm>

void ContentNotifier::addObserver(const void* observer, Callback callback) {
    observers_.emplace_back(observer, std::move(callback));
}

void ContentNotifier::removeObserver(const void* observer) {
    std::erase_if(observers_, [observer](const auto& o) { return o.first == observer; });
}

void ContentNotifier::post(const ContentChange& change) const {
    // Copied because a callback may add or remove observers, which would invalidate the loop's
    // iterators.
    const auto observers = observers_;
    for (const auto& [observer, callback] : observers) callback(change);
}
