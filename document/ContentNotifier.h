#pragma once
// What changed in one document's records, told to whoever watches that document. Views may still
// reload whole; a change names the record when there is one to name.

#include <functional>
#include <vector>

#include "GCField.h"

struct ContentChange {
    enum class Kind {
        RecordAdded,
        RecordRemoved,
        RecordChanged,  // its lines
        Reloaded,       // anything: an undo, a merge, a file read again
    };
    Kind kind = Kind::Reloaded;
    FieldPtr record;  // null for Reloaded

    static ContentChange added(FieldPtr record) { return {Kind::RecordAdded, std::move(record)}; }
    static ContentChange removed(FieldPtr record) {
        return {Kind::RecordRemoved, std::move(record)};
    }
    static ContentChange changed(FieldPtr record) {
        return {Kind::RecordChanged, std::move(record)};
    }
    static ContentChange reloaded() { return {}; }
};

class ContentNotifier {
public:
    using Callback = std::function<void(const ContentChange&)>;
    // Until removed, `callback` hears of every change posted here.
    void addObserver(const void* observer, Callback callback);
    void removeObserver(const void* observer);
    // Observers added or removed while a change is told hear of the next one.
    void post(const ContentChange& change) const;

private:
    std::vector<std::pair<const void*, Callback>> observers_;
};
