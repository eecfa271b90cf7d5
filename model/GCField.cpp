/*
 * Keeps one GEDCOM line and the lines under it as a tree, and edits, searches, sorts and writes
 * that tree. Tags are interned, so a field holds only a pointer to a shared string. Edits call
 * willChange before touching anything, and a record whose value is replaced reports its old label
 * to the store afterwards. Lines that enter or leave a tree have store_ updated through attachTree
 * and detachTree. Walks over whole trees use an explicit stack, so deep nesting cannot exhaust the
 * call stack.
 */
#include "GCField.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Dates.h"
#include "FieldPool.h"
#include "GCFile.h"
#include "KinloomUtil.h"

namespace {
// Being transparent lets the pool be searched with a string_view, without building a std::string
// for each lookup.
struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

// Equal tags give the same pointer on every thread. The pool never erases, and its strings keep
// their addresses when it grows, so the pointers in fields and in each thread's map stay valid.
const std::string* internTag(std::string_view tag) {
    // Each thread remembers the tags it has seen, so the shared pool is locked once per new tag.
    thread_local std::unordered_map<std::string_view, const std::string*> seen;
    if (auto hit = seen.find(tag); hit != seen.end()) return hit->second;
    static std::mutex mutex;
    static std::unordered_set<std::string, TagHash, std::equal_to<>> pool;
    std::lock_guard lock(mutex);
    auto it = pool.find(tag);
    if (it == pool.end()) it = pool.emplace(tag).first;
    // The key views the pooled string, not the caller's text, which may be gone by the next call.
    seen.emplace(std::string_view(*it), &*it);
    return &*it;
}

const std::string& GCField::emptyText() {
    static const std::string empty;
    return empty;
}

// An absent value and an empty one both leave value_ empty; has_value_ alone tells them apart.
// Moving the string out leaves the optional engaged, so value.has_value() still answers correctly.
GCField::GCField(int level, OptText type, OptText value)
    : type_(type ? internTag(*type) : nullptr),
      value_(value ? std::move(*value) : std::string()),
      level_(level),
      has_value_(value.has_value()) {}

GCField::~GCField() {
    // Deep trees are torn down with a stack of our own, never by recursion.
    if (subfields_.empty()) return;
    std::vector<FieldPtr> pending = std::move(subfields_);
    while (!pending.empty()) {
        FieldPtr f = std::move(pending.back());
        pending.pop_back();
        // Only a line nobody else holds is about to die here, so its children are taken over first
        // and its own destructor finds nothing to do. A line still shared elsewhere keeps its
        // subfields.
        if (f.use_count() == 1 && !f->subfields_.empty()) {
            for (FieldPtr& child : f->subfields_) pending.push_back(std::move(child));
            f->subfields_.clear();
        }
    }
}

const std::string& GCField::fieldType() const {
    return type_ ? *type_ : emptyText();
}

OptText GCField::type() const {
    return type_ ? OptText(*type_) : std::nullopt;
}

// Must run before the first modification, so that the store is told while the field still has its
// old state. A field in no store changes silently.
void GCField::willChange() {
    if (store_) store_->fieldWillChange(*this);
}

// Gives the root, and the lines below it that `takes` picks, to the store `to`. Reading attaches
// every line of a file: the walks reuse one stack per thread.
template <class Takes>
void GCField::retagTree(GCField& root, GCFile* to, Takes takes) {
    // The root is retagged without asking `takes`, which only judges the lines below it. `takes`
    // must not start another walk of the same kind, since the stack is shared within the thread.
    root.store_ = to;
    if (root.subfields_.empty()) return;
    thread_local std::vector<GCField*> pending;
    pending.assign(1, &root);
    while (!pending.empty()) {
        GCField* f = pending.back();
        pending.pop_back();
        f->store_ = to;
        for (const FieldPtr& child : f->subfields_)
            if (takes(*child)) pending.push_back(child.get());
    }
}

// A line already in the store is skipped together with everything under it, so the lines below
// such a line must carry the store too.
void GCField::attachTree(GCField& root, GCFile* store) {
    retagTree(root, store, [store](const GCField& line) { return line.store_ != store; });
}

// Lines that meanwhile belong to another store keep it, and nothing happens when the root itself
// is not in `from`.
void GCField::detachTree(GCField& root, const GCFile* from) {
    if (root.store_ != from) return;
    retagTree(root, nullptr, [from](const GCField& line) { return line.store_ == from; });
}

// Replaces the subfields while keeping store_ right. With old lines A, B and new lines B, C, A is
// detached, B is left alone and C is attached. Levels are not adjusted.
void GCField::adoptSubfields(std::vector<FieldPtr> fields) {
    if (!subfields_.empty()) {
        // mark_ makes "is it in the new list" a constant-time test instead of a search per old
        // line. It has to be false again afterwards, or a later call would take a dropped line for
        // a kept one.
        for (const FieldPtr& f : fields) f->mark_ = true;
        for (const FieldPtr& f : subfields_)
            if (!f->mark_ && f->store_ == store_ && store_) detachTree(*f, store_);
        for (const FieldPtr& f : fields) f->mark_ = false;
    }
    for (const FieldPtr& f : fields)
        if (f->store_ != store_) attachTree(*f, store_);
    subfields_ = std::move(fields);
}

// Puts back a saved state, including its needSave flag, instead of marking the field as changed.
// The label is reported only if the value differs, and after the new value is in place.
void GCField::restoreState(const State& s) {
    willChange();
    std::string old = std::exchange(value_, s.value);
    type_ = s.type;
    has_value_ = s.hasValue;
    need_save_ = s.needSave;
    adoptSubfields(s.subfields);
    if (record_ && store_ && old != value_) store_->labelChanged(this, old);
}

void GCField::setFieldType(const OptText& type) {
    willChange();
    type_ = type ? internTag(*type) : nullptr;
    need_save_ = true;
}

void GCField::setSubfields(std::vector<FieldPtr> fields) {
    willChange();
    adoptSubfields(std::move(fields));
}

void GCField::setFieldValue(const OptText& value) {
    willChange();
    // The old value is kept because the store is told of the change when value_ already holds the
    // new one.
    std::string old = std::exchange(value_, value.value_or(std::string()));
    has_value_ = value.has_value();
    if (record_ && store_) store_->labelChanged(this, old);
    need_save_ = true;
}

FieldPtr GCField::subfieldWithType(std::string_view type) const {
    for (const FieldPtr& f : subfields_)
        if (f->fieldType() == type) return f;
    return nullptr;
}

FieldPtr GCField::subfieldWithType(std::string_view type, std::string_view value) const {
    for (const FieldPtr& f : subfields_)
        if (f->fieldType() == type && f->fieldValue() == value) return f;
    return nullptr;
}

std::vector<FieldPtr> GCField::subfieldsWithType(std::string_view type) const {
    std::vector<FieldPtr> out;
    for (const FieldPtr& f : subfields_)
        if (f->fieldType() == type) out.push_back(f);
    return out;
}

std::vector<std::string> GCField::valuesOfSubfieldsWithType(std::string_view type) const {
    std::vector<std::string> out;
    for (const FieldPtr& f : subfields_)
        if (f->fieldType() == type) out.push_back(f->fieldValue());
    return out;
}

std::optional<std::string> GCField::valueOfSubfieldWithType(std::string_view type) const {
    for (const FieldPtr& f : subfields_)
        if (f->fieldType() == type) return f->fieldValue();
    return std::nullopt;
}

// Joins only the direct CONT and CONC lines: value "Born in", CONT "Leeds" and CONC "town" give
// "Born in", a line break, then "Leedstown". CONC adds no space of its own.
std::string GCField::textValue() const {
    std::string out = fieldValue();
    for (const FieldPtr& f : subfields_) {
        const std::string& tag = f->fieldType();
        if (tag == "CONT") {
            out += '\n';
            out += f->fieldValue();
        } else if (tag == "CONC") {
            out += f->fieldValue();
        }
    }
    return out;
}

FieldPtr GCField::addSubfield(const OptText& type, const OptText& value) {
    willChange();
    auto f = makePooled<GCField>(level_ + 1, type, value);
    f->store_ = store_;
    subfields_.push_back(f);
    return f;
}

void GCField::removeSubfield(const GCField* field) {
    auto it = std::find_if(subfields_.begin(), subfields_.end(),
                           [field](const FieldPtr& f) { return f.get() == field; });
    // A field that is not a direct subfield ends the call before willChange, so the store hears of
    // no change.
    if (it == subfields_.end()) return;
    willChange();
    // Holds the line past the erase, since the list may have been its last owner and detachTree
    // still needs it.
    FieldPtr removed = std::move(*it);
    subfields_.erase(it);
    if (store_) detachTree(*removed, store_);
    need_save_ = true;
}

// Removes every direct subfield with this tag and value, not just the first; with no match nothing
// is announced or marked.
void GCField::removeSubfieldWithType(std::string_view type, std::string_view value) {
    if (!subfieldWithType(type, value)) return;
    willChange();
    std::vector<FieldPtr> kept;
    kept.reserve(subfields_.size());
    for (FieldPtr& f : subfields_) {
        if (f->fieldType() != type || f->fieldValue() != value)
            kept.push_back(std::move(f));
        else if (store_)
            detachTree(*f, store_);
    }
    subfields_ = std::move(kept);
    need_save_ = true;
}

bool GCField::needSave() const {
    std::vector<const GCField*> pending{this};
    while (!pending.empty()) {
        const GCField* f = pending.back();
        pending.pop_back();
        if (f->need_save_) return true;
        for (const FieldPtr& child : f->subfields_) pending.push_back(child.get());
    }
    return false;
}

void GCField::setNeedSave(bool flag) {
    std::vector<GCField*> pending{this};
    while (!pending.empty()) {
        GCField* f = pending.back();
        pending.pop_back();
        // Only fields whose flag really flips are announced to the store.
        if (f->need_save_ != flag) f->willChange();
        f->need_save_ = flag;
        for (const FieldPtr& child : f->subfields_) pending.push_back(child.get());
    }
}

bool GCField::isEvent() const {
    return type_ && isEventTag(*type_);
}

int GCField::numEvents() const {
    return static_cast<int>(std::count_if(subfields_.begin(), subfields_.end(),
                                          [](const FieldPtr& f) { return f->isEvent(); }));
}

// `n` counts event lines only: with events at positions 0 and 2, n = 1 drops to 0 at the first,
// passes position 1 and returns position 2. A negative or too large n gives null.
FieldPtr GCField::eventAtIndex(int n) const {
    if (n < 0) return nullptr;
    for (const FieldPtr& f : subfields_) {
        if (!f->isEvent()) continue;
        if (n == 0) return f;
        --n;
    }
    return nullptr;
}

// Readable dates come before unreadable texts, and two unreadable texts count as equal.
int compareDateTexts(std::string_view a, std::string_view b) {
    auto da = dateWithNaturalLanguageString(a);
    auto db = dateWithNaturalLanguageString(b);
    if (da && db) return *da < *db ? -1 : (*db < *da ? 1 : 0);
    if (da) return -1;
    if (db) return 1;
    return 0;
}

namespace {
// The event order as a key computed once per field: dated fields by day (unreadable dates after
// readable ones, all equal), then undated fields by tag.
struct EventKey {
    // -1 a line continuing the field's own text, 0 readable date, 1 unreadable date, 2 no date
    int group;
    CalendarDate date;
    // Points to an interned tag or the shared empty text, never into the field, so it stays valid
    // while the field pointers are moved about.
    const std::string* tag;

    explicit EventKey(const GCField& f) : group(2), date(), tag(&f.fieldType()) {
        // CONT and CONC lines are the text of the line they follow, not events: they stay right
        // after it, in their order, or the text would change (CONC and CONT grouped apart) and
        // other programs would no longer see them as its text.
        if (*tag == "CONT" || *tag == "CONC") {
            group = -1;
        } else if (auto d = f.subfieldWithType("DATE")) {
            auto read = dateWithNaturalLanguageString(d->fieldValue());
            group = read ? 0 : 1;
            if (read) date = *read;
        }
    }
    // Groups sort in the order -1, 0, 1, 2. A continuation line, an undated BIRT and a DEAT with a
    // readable date therefore become continuation, DEAT, BIRT.
    int compare(const EventKey& o) const {
        if (group != o.group) {
            if (group == 2 || o.group == 2) return group == 2 ? 1 : -1;
            return group < o.group ? -1 : 1;
        }
        if (group == 0) return date < o.date ? -1 : (o.date < date ? 1 : 0);
        if (group == 2) return compareText(*tag, *o.tag);
        return 0;
    }
};
}  // namespace

int GCField::eventCompare(const GCField& other) const {
    return EventKey(*this).compare(EventKey(other));
}

void GCField::sortEvents() {
    if (subfields_.size() < 2) return;
    willChange();
    // The same lines come back in another order, so no store_ needs changing; need_save_ is left
    // as it was.
    subfields_ = inEventOrder(std::move(subfields_));
}

std::vector<FieldPtr> GCField::inEventOrder(std::vector<FieldPtr> lines) {
    if (lines.size() < 2) return lines;
    std::vector<std::pair<EventKey, FieldPtr>> keyed;
    keyed.reserve(lines.size());
    // The key is complete before the pair's constructor moves the pointer out of `f`.
    for (FieldPtr& f : lines) keyed.emplace_back(EventKey(*f), std::move(f));
    // Stability matters: continuation lines and unreadable dates compare equal among themselves
    // and must keep their previous order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    for (size_t i = 0; i < keyed.size(); ++i) lines[i] = std::move(keyed[i].second);
    return lines;
}

namespace {
// A missing line sorts last, and since the whole result is negated for the reverse order, it sorts
// first there.
int compareByLine(const GCField& a, const GCField& b, std::string_view tag, bool reverse) {
    auto va = a.valueOfSubfieldWithType(tag);
    auto vb = b.valueOfSubfieldWithType(tag);
    int r;
    if (va && !vb)
        r = -1;
    else if (!va && vb)
        r = 1;
    else if (!va && !vb)
        r = 0;
    else
        r = compareText(*va, *vb);
    return reverse ? -r : r;
}
}  // namespace

int GCField::compareAuthor(const GCField& other) const {
    return compareByLine(*this, other, "AUTH", false);
}
int GCField::compareAuthorReverse(const GCField& other) const {
    return compareByLine(*this, other, "AUTH", true);
}
int GCField::compareTitle(const GCField& other) const {
    return compareByLine(*this, other, "TITL", false);
}
int GCField::compareTitleReverse(const GCField& other) const {
    return compareByLine(*this, other, "TITL", true);
}

// Compares the written text of both trees, so levels, tags, values and line order count, while the
// store and the need_save_ flags do not.
bool GCField::isIdentical(const GCField& other) const {
    if (this == &other) return true;
    return dataForFile() == other.dataForFile();
}

namespace {
void appendLine(const GCField& f, std::string& out, bool bareRecords) {
    const std::string& tag = f.fieldType();
    if (f.level() == 0) {
        // A level 0 line holds its label in the value and is written label first, as in "0 @I1@
        // INDI". A record without a label has its tag as value: HEAD is then always written "0
        // HEAD", other tags only with bareRecords.
        if ((tag == "HEAD" || bareRecords) && f.hasValue() && f.fieldValue() == tag &&
            f.hasType()) {
            out += "0 ";
            out += tag;
            out += '\n';
            return;
        }
        out += "0 ";
        out += f.fieldValue();
        out += ' ';
        out += tag;
        out += '\n';
        return;
    }
    out += std::to_string(f.level());
    out += ' ';
    out += tag;
    // A present but empty value still writes the space after the tag, which keeps it distinct from
    // an absent one.
    if (f.hasValue()) {
        out += ' ';
        out += f.fieldValue();
    }
    out += '\n';
}
}  // namespace

void GCField::appendDataForFile(std::string& out, bool bareRecords) const {
    std::vector<const GCField*> pending{this};
    while (!pending.empty()) {
        const GCField* f = pending.back();
        pending.pop_back();
        appendLine(*f, out, bareRecords);
        // Pushed last to first, so the first subfield is popped next and its whole subtree is
        // written before its sibling, giving file order.
        for (auto it = f->subfields_.rbegin(); it != f->subfields_.rend(); ++it)
            pending.push_back(it->get());
    }
}

void GCField::appendLineForFile(std::string& out, bool bareRecords) const {
    appendLine(*this, out, bareRecords);
}

std::string GCField::dataForFile() const {
    std::string out;
    appendDataForFile(out);
    return out;
}
