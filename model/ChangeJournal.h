#pragma once
// The undo history of one store: what its edits change, gathered into named steps.
//
//   GCFile --owns--> ChangeJournal --hands each closed step to--> its listener (the document's
//                                                                  undo stack, a test's list)
//
// An edit runs inside a scope bound to one store and one name:
//
//   Change change(store, "Change Husband");   // nested scopes join the outermost one
//   ... the store's fields and lists change ...
//                                             // the outermost scope closes the step
//
// Each field remembers its own state (tag, value, marks, list of subfields) the first time it
// changes within a step, and the store remembers each record it puts into or takes out of a
// place of its lists (or, once a step moves many, its lists whole). A step so costs memory in
// proportion to what it changed. Undoing a step puts those states back; putting them back is
// recorded too, which gives the step that redoes it.
//
// A step owns what it restores: the fields whose states it keeps, a field's old list of
// subfields, the records its list changes moved. No registry follows fields as they die, so
// destroying lines costs the same however many steps are kept. A step must not outlive its store.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "GCField.h"

class GCFile;
class ChangeSet;

class ChangeJournal {
public:
    explicit ChangeJournal(GCFile& store);
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // Receives every step as it closes, never an empty one. Without a listener steps are dropped.
    using StepListener = std::function<void(std::shared_ptr<ChangeSet>)>;
    void setStepListener(StepListener listener) { listener_ = std::move(listener); }

    // The name a change made outside any scope gives its step (never "Edit" alone).
    static constexpr std::string_view kLooseName = "Other Change";

    bool inScope() const { return depth_ > 0; }
    // Whether something changed outside any scope since the last step closed.
    bool hasLooseChanges() const;
    // Hands over, as a step of its own, whatever changed outside any scope. A debug build stops
    // at such a change instead: every edit is an operation run in a scope.
    void closeLooseChanges();

    // While paused nothing is recorded (the marks and date that saving rewrites).
    class Pause {
    public:
        explicit Pause(GCFile& store);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        ChangeJournal* journal_;
    };

    // Called by the store and its fields just before they change.
    void noteField(GCField& field);
    // Whether the open step wants the place of each record put in or taken out
    // (noteListChange); false once it remembers the lists whole.
    bool wantsPlaces();
    void noteListChange(int list, bool inserted, size_t place, FieldPtr record);
    // Remembers the store's lists whole (a change that replaces them all).
    void noteStore();

private:
    friend class Change;
    friend class ChangeSet;
    void beginScope(std::string_view name);
    void endScope();
    // Before recording: the change must belong to a scope (or to a loose step in release builds).
    bool accepts();
    void hand(std::shared_ptr<ChangeSet> step);
    std::shared_ptr<ChangeSet> takeOpen(std::string name);
    // The step that a revert of `step` records.
    std::shared_ptr<ChangeSet> revert(ChangeSet& step);
    // The open step, with its place in the order of what it remembers taken for the lists.
    ChangeSet& stepNotingLists();

    GCFile& store_;
    std::unique_ptr<ChangeSet> open_;
    std::unordered_set<const GCField*> noted_;
    StepListener listener_;
    std::string scopeName_;
    int depth_ = 0;
    int paused_ = 0;
    bool reverting_ = false;
};

// One closed step: the states to put back, oldest first.
class ChangeSet {
public:
    explicit ChangeSet(GCFile& store);
    ~ChangeSet();
    const std::string& name() const { return name_; }
    GCFile& store() const { return *store_; }
    bool empty() const;
    size_t size() const;
    // About how many bytes the step holds (not counting the records it keeps alive).
    size_t bytes() const;
    // Puts every remembered state back (newest first) and returns the step that undoes that,
    // under the same name.
    std::shared_ptr<ChangeSet> revert();

private:
    friend class ChangeJournal;
    struct FieldState {
        FieldPtr field;
        GCField::State state;
    };
    struct ListChange {
        int list;
        bool inserted;
        size_t place;
        FieldPtr record;
    };
    GCFile* store_;
    std::string name_;
    std::vector<FieldState> fields_;
    // The store's lists as the step found them: the changes made to them, newest last, or, once
    // there are many, the lists themselves (whole).
    std::vector<ListChange> listChanges_;
    bool listsNoted_ = false;
    bool listsWhole_ = false;
    std::vector<std::vector<FieldPtr>> lists_;
    // Order of everything remembered: index into fields_ (>= 0), or -1 for the store's lists.
    std::vector<long> order_;
};

// An edit of one store under one name; see ChangeJournal. Does nothing for a store without a
// journal (a file read by the command-line tool, say).
class Change {
public:
    Change(GCFile& store, std::string_view name);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

private:
    ChangeJournal* journal_;
};
