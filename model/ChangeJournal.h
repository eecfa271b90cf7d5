#pragma once
// Records what the model's mutating operations change, so that a group of changes can be undone
// exactly and then redone.
//
// While a journal is current on a thread (and not paused), each field remembers its own state
// (tag, value, marks, list of subfields) the first time it changes within a step, and each store
// that has a journal attached remembers each record it puts into or takes out of a place of its
// lists; a step that moves many records remembers the store's lists whole instead. So a step
// costs memory in proportion to what it changed. Undoing a step puts those states back; putting
// them back is itself recorded, which gives the step that redoes it.

#include <memory>
#include <unordered_set>
#include <vector>

#include "GCField.h"

class ChangeSet;

class ChangeJournal {
public:
    ChangeJournal();
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // The journal recording on this thread, or null (also null while paused).
    static ChangeJournal* recording();
    // Makes this journal the one recording on this thread (null: none).
    static void setCurrent(ChangeJournal* journal);
    static ChangeJournal* current();

    // Stops recording on this thread for its lifetime (reading, ordering on open, saving).
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };

    // Called by the model just before it changes a field's own state.
    void noteField(GCField& field);
    // Called by a store before it changes its lists: whether the step wants the place of each
    // record put in or taken out (noteListChange). False once the step remembers the lists whole.
    bool wantsPlaces(GCFile& store);
    void noteListChange(GCFile& store, int list, bool inserted, size_t place, FieldPtr record);
    // Remembers the store's lists whole (a change that replaces them all).
    void noteStore(GCFile& store);

    bool empty() const;
    // Drops a field or store that is going away from every step that names it.
    static void forget(const void* fieldOrStore);
    // Closes what was recorded since the last call into one step.
    std::shared_ptr<ChangeSet> take();

private:
    friend class ChangeSet;
    // The open step's state of the store, made when missing: its place in the step's stores.
    size_t stateOf(GCFile& store);
    std::unique_ptr<ChangeSet> open_;
    std::unordered_set<const void*> noted_;
};

// One closed step: the states to put back, oldest first.
class ChangeSet {
public:
    ChangeSet();
    ~ChangeSet();
    bool empty() const;
    size_t size() const;
    // About how many bytes the step holds (not counting the records it keeps alive).
    size_t bytes() const;
    // Puts every remembered state back (newest first) and returns the step that undoes that.
    std::shared_ptr<ChangeSet> revert();

private:
    friend class ChangeJournal;
    struct FieldState;
    struct ListChange;
    struct StoreState;
    std::vector<FieldState> fields_;
    std::vector<StoreState> stores_;
    // Order of everything remembered: index into fields_ (>= 0) or stores_ (-1 - index).
    std::vector<long> order_;
};
