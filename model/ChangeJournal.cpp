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

struct ChangeSet::StoreState {
    GCFile* store;
    std::vector<IndiPtr> individuals;
    std::vector<FamPtr> families;
    std::vector<FieldPtr> sources;
    std::vector<FieldPtr> others;
};

namespace {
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

void ChangeJournal::noteStore(GCFile& s) {
    if (!noted_.insert(&s).second) return;
    s.settle();
    ChangeSet& set = *open_;
    set.stores_.push_back(
        ChangeSet::StoreState{&s, s.individuals_, s.families_, s.sources_, s.other_fields_});
    set.order_.push_back(-1 - static_cast<long>(set.stores_.size() - 1));
    s.noted_ = true;
    std::lock_guard lock(g_mutex);
    (*g_sets[&set])[&s] = -1 - static_cast<long>(set.stores_.size() - 1);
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
            inverse.noteStore(*s.store);
            s.store->restoreLists(s.individuals, s.families, s.sources, s.others);
        }
    }
    t_current = previous;
    t_paused = paused;
    return inverse.take();
}
