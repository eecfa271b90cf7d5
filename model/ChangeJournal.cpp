/*
 * Records the state of fields and record lists before they change and packs it into steps that can
 * be reverted. Edits open scopes through Change; within them the store and its fields call the
 * note functions, which fill the open ChangeSet, and the end of the outermost scope hands that set
 * to the listener. Reverting replays a set backwards through the same note functions, so the
 * opposite step builds up in the open set. This works only if each note is taken before its
 * change.
 */
#include "ChangeJournal.h"

#include <cassert>
#include <utility>

#include "GCFile.h"

namespace {
// Finding a record's place costs a walk of its list: past this many changes in one step (a
// merge, say) the step copies the store's lists instead.
constexpr size_t kMaxListChanges = 32;
}  // namespace

ChangeJournal::ChangeJournal(GCFile& store)
    : store_(store), open_(std::make_unique<ChangeSet>(store)) {}

ChangeJournal::~ChangeJournal() = default;

// Pauses are counted, so nested ones resume recording only when the last ends. A store without a
// journal makes both ends do nothing.
ChangeJournal::Pause::Pause(GCFile& store) : journal_(store.journal()) {
    if (journal_) ++journal_->paused_;
}

ChangeJournal::Pause::~Pause() {
    if (journal_) --journal_->paused_;
}

Change::Change(GCFile& store, std::string_view name) : journal_(store.journal()) {
    if (journal_) journal_->beginScope(name);
}

Change::~Change() {
    if (journal_) journal_->endScope();
}

void ChangeJournal::beginScope(std::string_view name) {
    if (depth_ == 0) {
        // Changes made before this scope are closed first, or they would be filed under its name.
        // Inner scopes skip this block: "B" opened inside "A" yields one step named "A".
        closeLooseChanges();
        scopeName_ = name;
    }
    ++depth_;
}

void ChangeJournal::endScope() {
    // Going from depth 2 to 1 closes nothing. At 0 the step is handed over, unless the scope
    // changed nothing.
    if (--depth_ > 0) return;
    if (!open_->empty()) hand(takeOpen(std::exchange(scopeName_, std::string())));
}

bool ChangeJournal::hasLooseChanges() const {
    return depth_ == 0 && !open_->empty();
}

void ChangeJournal::closeLooseChanges() {
    if (depth_ > 0 || open_->empty()) return;
    hand(takeOpen(std::string(kLooseName)));
}

std::shared_ptr<ChangeSet> ChangeJournal::takeOpen(std::string name) {
    // A fresh set takes the old one's place at once, so open_ is never null.
    std::shared_ptr<ChangeSet> closed = std::exchange(open_, std::make_unique<ChangeSet>(store_));
    closed->name_ = std::move(name);
    // Fields must be noted anew in the next step. The raw pointers in noted_ stay valid until here
    // because the open set's fields_ owns the same fields.
    noted_.clear();
    return closed;
}

void ChangeJournal::hand(std::shared_ptr<ChangeSet> step) {
    if (listener_) listener_(std::move(step));
}

bool ChangeJournal::accepts() {
    if (paused_ > 0) return false;
    // Every edit is an operation that names its step; a change outside any scope is a fault of
    // the caller. Release builds keep it as a step of its own rather than lose or misfile it.
    assert((depth_ > 0 || reverting_) && "a change to a journaled store outside any Change scope");
    return true;
}

void ChangeJournal::noteField(GCField& f) {
    // accepts() comes first so that a paused change doesn't mark the field as noted. Only the
    // first state counts: a value going from "A" to "B" to "C" keeps "A".
    if (!accepts() || !noted_.insert(&f).second) return;
    ChangeSet& set = *open_;
    set.fields_.push_back(ChangeSet::FieldState{f.shared_from_this(), f.state()});
    set.order_.push_back(static_cast<long>(set.fields_.size() - 1));
}

// The lists take a single -1 in order_, at the point where they first changed, however many list
// changes follow.
ChangeSet& ChangeJournal::stepNotingLists() {
    ChangeSet& set = *open_;
    if (!set.listsNoted_) {
        set.listsNoted_ = true;
        set.order_.push_back(-1);
    }
    return set;
}

void ChangeJournal::noteStore() {
    if (!accepts() || open_->listsWhole_) return;
    ChangeSet& set = stepNotingLists();
    // The lists as they were when the step began: the lists now, with the step's changes undone.
    std::vector<std::vector<FieldPtr>> lists = store_.listsAsFields();
    // Newest first, because a place is valid only in the list as it stood at that change. With A,
    // B, C now and B noted as inserted at 1, erasing place 1 gives back A, C.
    for (auto c = set.listChanges_.rbegin(); c != set.listChanges_.rend(); ++c) {
        std::vector<FieldPtr>& list = lists[static_cast<size_t>(c->list)];
        const auto at = list.begin() + static_cast<std::ptrdiff_t>(c->place);
        if (c->inserted)
            list.erase(at);
        else
            list.insert(at, c->record);
    }
    set.listsWhole_ = true;
    set.listChanges_ = {};
    set.lists_ = std::move(lists);
}

bool ChangeJournal::wantsPlaces() {
    if (paused_ > 0) return false;
    ChangeSet& set = *open_;
    // With 32 changes noted, the next request switches the step to whole lists and returns false,
    // so the caller need not look up places any more.
    if (!set.listsWhole_ && set.listChanges_.size() >= kMaxListChanges) noteStore();
    return !set.listsWhole_;
}

void ChangeJournal::noteListChange(int list, bool inserted, size_t place, FieldPtr record) {
    if (!accepts() || open_->listsWhole_) return;
    stepNotingLists().listChanges_.push_back(
        ChangeSet::ListChange{list, inserted, place, std::move(record)});
}

std::shared_ptr<ChangeSet> ChangeJournal::revert(ChangeSet& step) {
    assert(depth_ == 0 && "a step is undone inside an edit");
    // Leaves the open set empty, so that it gathers only the opposite of this step.
    closeLooseChanges();
    // Recording must run even if the caller has paused it, or the returned step would be empty;
    // the count is put back at the end.
    const int paused = std::exchange(paused_, 0);
    reverting_ = true;
    for (auto at = step.order_.rbegin(); at != step.order_.rend(); ++at) {
        if (*at >= 0) {
            const ChangeSet::FieldState& s = step.fields_[static_cast<size_t>(*at)];
            s.field->restoreState(s.state);
            continue;
        }
        if (step.listsWhole_) {
            store_.restoreLists(step.lists_);
            continue;
        }
        std::vector<FieldPtr> moved;
        for (auto c = step.listChanges_.rbegin(); c != step.listChanges_.rend(); ++c) {
            // The flag is flipped: a noted insertion is taken out and a noted removal is put back
            // at its old place.
            store_.restorePlace(c->list, !c->inserted, c->place, c->record);
            moved.push_back(c->record);
        }
        store_.placesRestored(moved);
    }
    reverting_ = false;
    paused_ = paused;
    // The opposite step goes to the caller and not to the listener. Reverting it in turn redoes
    // the edit under the same name.
    return takeOpen(step.name_);
}

ChangeSet::ChangeSet(GCFile& store) : store_(&store) {}
ChangeSet::~ChangeSet() = default;

bool ChangeSet::empty() const {
    // Testing order_ is enough, since field and list notes both leave an entry there.
    return order_.empty();
}
size_t ChangeSet::size() const {
    return fields_.size() + listChanges_.size() + (listsWhole_ ? 1 : 0);
}

size_t ChangeSet::bytes() const {
    size_t total = sizeof(ChangeSet) + name_.capacity() + order_.capacity() * sizeof(long) +
                   fields_.capacity() * sizeof(FieldState) +
                   listChanges_.capacity() * sizeof(ListChange);
    for (const FieldState& f : fields_)
        total += f.state.value.capacity() + f.state.subfields.capacity() * sizeof(FieldPtr);
    for (const auto& list : lists_) total += list.capacity() * sizeof(FieldPtr);
    return total;
}

std::shared_ptr<ChangeSet> ChangeSet::revert() {
    ChangeJournal* journal = store_->journal();
    if (journal) return journal->revert(*this);
    // A store whose history has ended: the states go back unrecorded.
    ChangeJournal scratch(*store_);
    // The returned set points to the store and not to the scratch journal, so it can outlive this
    // call.
    return scratch.revert(*this);
}
