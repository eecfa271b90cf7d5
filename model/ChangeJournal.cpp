#include "ChangeJournal.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

struct ChangeSet::FieldState {
    GCField* field;  // null once the field is gone (nothing could reach it any more)
    const std::string* type;
    std::string value;
    std::vector<FieldPtr> subfields;
    bool hasValue;
    bool needSave;
};

// A record put into (inserted) or taken out of a place of one of a store's lists.
struct ChangeSet::ListChange {
    GCFile::ListKind list;
    bool inserted;
    size_t place;
    FieldPtr record;
};

// A store's lists as the step found them: the changes made to them, newest last, or, once there
// are many, the lists themselves (whole).
struct ChangeSet::StoreState {
    GCFile* store = nullptr;
    std::vector<ListChange> changes;
    bool whole = false;
    std::vector<IndiPtr> individuals;
    std::vector<FamPtr> families;
    std::vector<FieldPtr> sources;
    std::vector<FieldPtr> others;
};

namespace {
// Finding a record's place costs a walk of its list: past this many changes in one step (a
// merge, say) the step copies the store's lists instead.
constexpr size_t kMaxListChanges = 32;

thread_local ChangeJournal* t_current = nullptr;
thread_local int t_paused = 0;

// Fields and stores remember that some step names them, so that one going away (a field no
// state reaches any more, a store being closed) is dropped from every step that names it.
// Never destroyed: a field may go away during the program's exit, after this file's statics.
std::mutex& g_mutex = *new std::mutex;
auto& g_sets = *new std::unordered_map<ChangeSet*, std::unordered_map<const void*, long>*>;
}  // namespace

ChangeJournal::ChangeJournal() : open_(std::make_unique<ChangeSet>()) {}
ChangeJournal::~ChangeJournal() {
    if (t_current == this) t_current = nullptr;
}

ChangeJournal* ChangeJournal::recording() {
    return t_paused == 0 ? t_current : nullptr;
}
void ChangeJournal::setCurrent(ChangeJournal* journal) {
    t_current = journal;
}
ChangeJournal* ChangeJournal::current() {
    return t_current;
}

ChangeJournal::Pause::Pause() {
    ++t_paused;
}
ChangeJournal::Pause::~Pause() {
    --t_paused;
}

bool ChangeJournal::empty() const {
    return open_->empty();
}

std::shared_ptr<ChangeSet> ChangeJournal::take() {
    std::shared_ptr<ChangeSet> closed = std::move(open_);
    open_ = std::make_unique<ChangeSet>();
    noted_.clear();
    return closed;
}

void ChangeJournal::noteField(GCField& f) {
    if (!noted_.insert(&f).second) return;
    ChangeSet& set = *open_;
    set.fields_.push_back(
        ChangeSet::FieldState{&f, f.type_, f.value_, f.subfields_, f.has_value_, f.need_save_});
    set.order_.push_back(static_cast<long>(set.fields_.size() - 1));
    f.noted_ = true;
    std::lock_guard lock(g_mutex);
    (*g_sets[&set])[&f] = static_cast<long>(set.fields_.size() - 1);
}

size_t ChangeJournal::stateOf(GCFile& s) {
    ChangeSet& set = *open_;
    for (size_t i = 0; i < set.stores_.size(); ++i)
        if (set.stores_[i].store == &s) return i;
    set.stores_.emplace_back();
    set.stores_.back().store = &s;
    const long at = -1 - static_cast<long>(set.stores_.size() - 1);
    set.order_.push_back(at);
    s.noted_ = true;
    std::lock_guard lock(g_mutex);
    (*g_sets[&set])[&s] = at;
    return set.stores_.size() - 1;
}

void ChangeJournal::noteStore(GCFile& s) {
    ChangeSet::StoreState& state = open_->stores_[stateOf(s)];
    if (state.whole) return;
    s.settle();
    // The lists as they were when the step began: the lists now, with the step's changes undone.
    std::vector<IndiPtr> individuals = s.individuals_;
    std::vector<FamPtr> families = s.families_;
    std::vector<FieldPtr> sources = s.sources_, others = s.other_fields_;
    for (auto c = state.changes.rbegin(); c != state.changes.rend(); ++c) {
        GCFile::withList(c->list, individuals, families, sources, others, [&](auto& list) {
            if (c->inserted)
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(c->place));
            else
                GCFile::insertInto(list, c->place, c->record);
        });
    }
    state.whole = true;
    state.changes = {};
    state.individuals = std::move(individuals);
    state.families = std::move(families);
    state.sources = std::move(sources);
    state.others = std::move(others);
}

bool ChangeJournal::wantsPlaces(GCFile& s) {
    ChangeSet::StoreState& state = open_->stores_[stateOf(s)];
    if (!state.whole && state.changes.size() >= kMaxListChanges) noteStore(s);
    return !state.whole;
}

void ChangeJournal::noteListChange(GCFile& s, int list, bool inserted, size_t place,
                                   FieldPtr record) {
    ChangeSet::StoreState& state = open_->stores_[stateOf(s)];
    if (state.whole) return;
    state.changes.push_back(ChangeSet::ListChange{static_cast<GCFile::ListKind>(list), inserted,
                                                  place, std::move(record)});
}

void ChangeJournal::forget(const void* fieldOrStore) {
    std::lock_guard lock(g_mutex);
    for (auto& [set, where] : g_sets) {
        auto it = where->find(fieldOrStore);
        if (it == where->end()) continue;
        if (it->second >= 0)
            set->fields_[static_cast<size_t>(it->second)].field = nullptr;
        else
            set->stores_[static_cast<size_t>(-1 - it->second)].store = nullptr;
        where->erase(it);
    }
}

ChangeSet::ChangeSet() {
    std::lock_guard lock(g_mutex);
    g_sets[this] = new std::unordered_map<const void*, long>();
}

ChangeSet::~ChangeSet() {
    std::lock_guard lock(g_mutex);
    auto it = g_sets.find(this);
    delete it->second;
    g_sets.erase(it);
}

bool ChangeSet::empty() const {
    return order_.empty();
}
size_t ChangeSet::size() const {
    return order_.size();
}

size_t ChangeSet::bytes() const {
    size_t total = sizeof(ChangeSet) + order_.capacity() * sizeof(long) +
                   fields_.capacity() * sizeof(FieldState) +
                   stores_.capacity() * sizeof(StoreState);
    for (const FieldState& f : fields_)
        total += f.value.capacity() + f.subfields.capacity() * sizeof(FieldPtr);
    for (const StoreState& s : stores_)
        total += s.changes.capacity() * sizeof(ListChange) +
                 (s.individuals.capacity() + s.families.capacity() + s.sources.capacity() +
                  s.others.capacity()) *
                     sizeof(FieldPtr);
    return total;
}

std::shared_ptr<ChangeSet> ChangeSet::revert() {
    ChangeJournal inverse;
    ChangeJournal* previous = t_current;
    int paused = std::exchange(t_paused, 0);
    t_current = &inverse;
    for (auto at = order_.rbegin(); at != order_.rend(); ++at) {
        if (*at >= 0) {
            FieldState& s = fields_[static_cast<size_t>(*at)];
            if (!s.field) continue;
            GCField& f = *s.field;
            inverse.noteField(f);
            std::string old = std::exchange(f.value_, s.value);
            f.type_ = s.type;
            f.has_value_ = s.hasValue;
            f.need_save_ = s.needSave;
            f.subfields_ = s.subfields;
            if (f.store_ && old != f.value_) f.store_->labelChanged(&f, old);
        } else {
            StoreState& s = stores_[static_cast<size_t>(-1 - *at)];
            if (!s.store) continue;
            if (s.whole) {
                inverse.noteStore(*s.store);
                s.store->restoreLists(s.individuals, s.families, s.sources, s.others);
                continue;
            }
            std::vector<FieldPtr> moved;
            for (auto c = s.changes.rbegin(); c != s.changes.rend(); ++c) {
                if (c->inserted)
                    s.store->eraseAt(c->list, c->place, c->record);
                else
                    s.store->insertAt(c->list, c->place, c->record);
                moved.push_back(c->record);
            }
            s.store->placesRestored(moved);
        }
    }
    t_current = previous;
    t_paused = paused;
    return inverse.take();
}
