/*
 * Keeps the level 0 records in four lists (individuals, families, sources, others) and finds them
 * by label. Three helpers follow the lists: a label index and membership counts, both built on
 * first need, and pending counts of removals that a later sweep carries out. Adding, removing and
 * restoring must therefore keep lists, index, counts and each record's store pointer in step. Code
 * that reads a list or a position in it settles the pending removals first. When a journal wants
 * places, a change is reported to it before the list is altered.
 */
#include "GCFile.h"

#include <algorithm>

#include "ChangeJournal.h"
#include "FAM.h"
#include "FieldPool.h"
#include "INDI.h"

GCFile::GCFile(NewFileVersion version) {
    buildTemplate(version);
}

GCFile::GCFile(const std::string& path) : path_(path) {
    loadData();
}

GCFile::GCFile(EmptyTag) {}

std::unique_ptr<GCFile> GCFile::emptyStore() {
    return std::unique_ptr<GCFile>(new GCFile(EmptyTag{}));
}

// The tree is torn down here in one walk that also lets go of the lines that outlive the store
// (a panel holds them): those must not name it. What dies is taken apart with a stack of our own,
// never by recursion.
GCFile::~GCFile() {
    // The undo steps and the index entries own records too. Both go first, so that a use count
    // above one in the walk below points to a holder elsewhere or to a second listing.
    journal_.reset();
    labelIndex_.clear();
    std::vector<FieldPtr> pending;
    pending.reserve(static_cast<size_t>(numRecords()));
    auto take = [&pending](auto& list) {
        for (auto& r : list) pending.push_back(std::move(r));
        list.clear();
    };
    take(individuals_);
    take(families_);
    take(sources_);
    take(other_fields_);
    while (!pending.empty()) {
        FieldPtr f = std::move(pending.back());
        pending.pop_back();
        // Skips what no longer belongs here: a record taken out earlier but not yet swept from its
        // list, or a second listing of one already detached.
        if (f->store_ != this) continue;
        f->record_ = false;
        if (f.use_count() > 1) {
            GCField::detachTree(*f, this);
            continue;
        }
        f->store_ = nullptr;
        // The children move to the stack before their parent dies, so the parent is destroyed with
        // no subfields and the depth of the tree costs no call stack.
        for (FieldPtr& child : f->subfields_) pending.push_back(std::move(child));
        f->subfields_.clear();
    }
}

// A line that outlives the store (a panel holds it) must not name it.
void GCFile::releaseRecords() {
    settle();
    auto releaseAll = [this](const auto& list) {
        for (const auto& r : list) release(*r);
    };
    releaseAll(individuals_);
    releaseAll(families_);
    releaseAll(sources_);
    releaseAll(other_fields_);
}

// Marks the record as listed here and hands its subtree to this store. The walk is skipped when
// the record already names this store, so claiming it again is cheap.
void GCFile::claim(GCField& record) {
    record.record_ = true;
    if (record.store_ != this) GCField::attachTree(record, this);
}

void GCFile::release(GCField& record) {
    // A record that names another store, or none, is left alone, so releasing twice does no harm.
    if (record.store_ != this) return;
    record.record_ = false;
    GCField::detachTree(record, this);
}

// Replaces any earlier journal, so a reference returned by a previous call is dead after this one.
ChangeJournal& GCFile::startHistory() {
    journal_ = std::make_unique<ChangeJournal>(*this);
    return *journal_;
}

void GCFile::fieldWillChange(GCField& field) {
    if (journal_) journal_->noteField(field);
}

// Copies the lists as base pointers, indexed by ListKind, which is the layout restoreLists expects
// back. Settling first keeps records already taken out from showing up in the copy.
std::vector<std::vector<FieldPtr>> GCFile::listsAsFields() const {
    settle();
    std::vector<std::vector<FieldPtr>> lists(4);
    lists[Individuals].assign(individuals_.begin(), individuals_.end());
    lists[Families].assign(families_.begin(), families_.end());
    lists[Sources] = sources_;
    lists[Others] = other_fields_;
    return lists;
}

GCFile::ListKind GCFile::listFor(std::string_view tag) {
    if (tag == "INDI") return Individuals;
    if (tag == "FAM") return Families;
    if (tag == "SOUR") return Sources;
    return Others;
}

int GCFile::numRecords() const {
    return numIndividuals() + numFamilies() + numSources() + numOtherRecords();
}

// Numbers the records straight through the four lists. With 3 individuals and 2 families, index 4
// fails 4 < 3, passes 4 < 5 and gives families_[4 - 3], the second family. The caller must keep i
// from 0 to numRecords() - 1, as nothing is checked here.
FieldPtr GCFile::recordAtIndex(int i) const {
    const int I = numIndividuals(), F = numFamilies(), S = numSources();
    if (i < I) return individuals_[static_cast<size_t>(i)];
    if (i < I + F) return families_[static_cast<size_t>(i - I)];
    if (i < I + F + S) return sources_[static_cast<size_t>(i - I - F)];
    return other_fields_[static_cast<size_t>(i - I - F - S)];
}

bool GCFile::needSave() const {
    // A record that was taken out but is still in its list must not count as unsaved.
    settle();
    auto any = [](const auto& list) {
        return std::any_of(list.begin(), list.end(), [](const auto& r) { return r->needSave(); });
    };
    return any(individuals_) || any(families_) || any(sources_) || any(other_fields_);
}

void GCFile::setNeedSave(bool flag) {
    settle();
    for (const auto& r : individuals_) r->setNeedSave(flag);
    for (const auto& r : families_) r->setNeedSave(flag);
    for (const auto& r : sources_) r->setNeedSave(flag);
    for (const auto& r : other_fields_) r->setNeedSave(flag);
}

// The label index is built on the first lookup, so that reading a file pays nothing for it.
void GCFile::ensureIndex() const {
    if (indexBuilt_) return;
    // Removals made before the index existed were not recorded in it. Without this sweep those
    // records would be indexed now, and nothing would take them out again.
    settle();
    auto self = const_cast<GCFile*>(this);
    self->labelIndex_.clear();
    self->labelIndex_.reserve(static_cast<size_t>(numRecords()));
    self->indexBuilt_ = true;
    // Sequence numbers follow list order, so within one kind a smaller number means an earlier
    // place. Appending a record takes the next number and keeps that true.
    self->nextSeq_ = 0;
    for (const auto& r : individuals_) self->indexEntry(r, Individuals, self->nextSeq_++);
    for (const auto& r : families_) self->indexEntry(r, Families, self->nextSeq_++);
    for (const auto& r : sources_) self->indexEntry(r, Sources, self->nextSeq_++);
    for (const auto& r : other_fields_) self->indexEntry(r, Others, self->nextSeq_++);
}

// Binary search for the first entry not before (kind, seq). It works across removed entries
// because they lose their record but keep their kind and number. Asking for number 0 gives the
// start of a kind.
size_t GCFile::EntryList::Many::positionOf(ListKind kind, std::uint64_t seq) const {
    auto at = std::lower_bound(
        entries.begin(), entries.end(), std::pair(kind, seq),
        [](const Entry& e, const auto& key) { return e.before(key.first, key.second); });
    return static_cast<size_t>(at - entries.begin());
}

void GCFile::EntryList::Many::add(Entry entry) {
    // Appends are the rule (building the index, adding a record); only a record of an earlier
    // list than the label's last entry goes in the middle.
    size_t at = entries.empty() || entries.back().before(entry.kind, entry.seq)
                    ? entries.size()
                    : positionOf(entry.kind, entry.seq);
    where.emplace(entry.record.get(), std::pair(entry.kind, entry.seq));
    // The map above is filled first because the move empties entry.record, whose address is the
    // key.
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    // An insertion at or before the first live entry becomes the first itself: with firstLive 3
    // and at 3, the new entry stands at 3 and the old one moves to 4.
    if (live == 0 || at <= firstLive) firstLive = at;
    ++live;
}

// Takes an entry out by emptying its slot, so the others need not shift on each removal. The
// caller must know that a live entry with this key exists, since the search has no end check, and
// must itself erase the matching item in where.
GCFile::Entry GCFile::EntryList::Many::take(ListKind kind, std::uint64_t seq) {
    // A record whose value went away and came back may have left a removed entry of the same key.
    size_t position = positionOf(kind, seq);
    while (!entries[position].record) ++position;
    Entry taken = std::move(entries[position]);
    entries[position].record = nullptr;
    --live;
    // This case has to come before the scan for the next live entry, which would otherwise run off
    // the end.
    if (live == 0) {
        entries.clear();
        firstLive = 0;
        return taken;
    }
    while (!entries[firstLive].record) ++firstLive;
    // Sweeps the empty slots once they clearly outnumber the live entries. With 10 live entries
    // that happens at 37 slots, so the cost of a sweep is spread over many removals.
    if (entries.size() > 2 * live + 16) {
        std::erase_if(entries, [](const Entry& e) { return !e.record; });
        firstLive = 0;
    }
    return taken;
}

const GCFile::Entry* GCFile::EntryList::firstOfKind(ListKind kind) const {
    if (!many_) return single_.record && single_.kind == kind ? &single_ : nullptr;
    const auto& entries = many_->entries;
    // Starts at the later of the first live slot and the start of the kind. If the first live slot
    // already lies in a later kind, the kind test ends the loop at once and the result is null.
    for (size_t i = std::max(many_->firstLive, many_->positionOf(kind, 0)); i < entries.size();
         ++i) {
        if (entries[i].kind != kind) break;
        if (entries[i].record) return &entries[i];
    }
    return nullptr;
}

// A label with one record is kept in single_ without further allocation. The second record moves
// both into many_, and from then on single_ stays empty.
void GCFile::EntryList::insert(Entry entry) {
    if (!many_ && !single_.record) {
        single_ = std::move(entry);
        return;
    }
    if (!many_) {
        many_ = std::make_unique<Many>();
        many_->add(std::exchange(single_, Entry{nullptr, Individuals, 0}));
    }
    many_->add(std::move(entry));
}

// When a record is listed several times in one kind, the entry with the lowest number goes. That
// matches the lists, where compact and takeOut also drop the first occurrence.
bool GCFile::EntryList::remove(const GCField* record, ListKind kind) {
    if (!many_) {
        if (single_.record.get() != record || single_.kind != kind) return false;
        single_.record = nullptr;
        return true;
    }
    auto [from, to] = many_->where.equal_range(record);
    auto first = to;
    for (auto it = from; it != to; ++it)
        if (it->second.first == kind && (first == to || it->second.second < first->second.second))
            first = it;
    if (first == to) return false;
    many_->take(kind, first->second.second);
    many_->where.erase(first);
    return true;
}

// Moves out every entry of the record, whatever its kind. The entries keep their kind and number,
// so they can be filed under another label without losing their order.
void GCFile::EntryList::removeAll(const GCField* record, std::vector<Entry>& out) {
    if (!many_) {
        if (single_.record.get() == record)
            out.push_back(std::exchange(single_, Entry{nullptr, Individuals, 0}));
        return;
    }
    auto [from, to] = many_->where.equal_range(record);
    for (auto it = from; it != to; ++it)
        out.push_back(many_->take(it->second.first, it->second.second));
    many_->where.erase(from, to);
}

void GCFile::indexEntry(const FieldPtr& record, ListKind kind, std::uint64_t seq) {
    labelIndex_[record->fieldValue()].insert(Entry{record, kind, seq});
}

void GCFile::unindex(const GCField* record, ListKind kind, const std::string& label) {
    if (!indexBuilt_) return;
    auto it = labelIndex_.find(label);
    if (it == labelIndex_.end()) return;
    // An emptied label is erased at once. The lookups rely on this, as they read front() of any
    // list they find.
    if (it->second.remove(record, kind) && it->second.empty()) labelIndex_.erase(it);
}

// Runs after the record has its new value, since the new label is read from it and only the old
// one is passed in. For a field that is not an indexed record nothing is found and nothing
// changes.
void GCFile::labelChanged(GCField* record, const std::string& oldLabel) {
    if (!indexBuilt_) return;
    auto it = labelIndex_.find(oldLabel);
    if (it == labelIndex_.end()) return;
    std::vector<Entry> moved;
    it->second.removeAll(record, moved);
    if (moved.empty()) return;
    // The old list is finished with before the new label is looked up, because adding a key to the
    // index may invalidate the iterator.
    if (it->second.empty()) labelIndex_.erase(it);
    for (Entry& m : moved) labelIndex_[record->fieldValue()].insert(std::move(m));
}

FieldPtr GCFile::recordWithLabel(std::string_view label) const {
    ensureIndex();
    auto it = labelIndex_.find(label);
    if (it == labelIndex_.end()) return nullptr;
    return it->second.front().record;
}

// Checking the front is enough, as a label's entries are ordered by list and individuals come
// first.
IndiPtr GCFile::indiWithLabel(std::string_view label) const {
    ensureIndex();
    auto it = labelIndex_.find(label);
    if (it == labelIndex_.end() || it->second.front().kind != Individuals) return nullptr;
    return std::static_pointer_cast<INDI>(it->second.front().record);
}

FamPtr GCFile::famWithLabel(std::string_view label) const {
    ensureIndex();
    auto it = labelIndex_.find(label);
    if (it == labelIndex_.end()) return nullptr;
    // An individual or an earlier entry of another kind may carry the same label, so the first
    // family is searched for instead of taking the front.
    const Entry* family = it->second.firstOfKind(Families);
    return family ? std::static_pointer_cast<FAM>(family->record) : nullptr;
}

FieldPtr GCFile::makeRecord(const OptText& type, const OptText& value) {
    switch (listFor(type ? std::string_view(*type) : std::string_view())) {
        case Individuals:
            return makePooled<INDI>(0, type, value);
        case Families:
            return makePooled<FAM>(0, type, value);
        default:
            return makePooled<GCField>(0, type, value);
    }
}

FieldPtr GCFile::addRecord(const OptText& type, const OptText& value) {
    return addRecord(makeRecord(type, value));
}

// Guards the lists of individuals and families, whose elements are later reached by static casts:
// a plain field tagged INDI or FAM is refused.
bool GCFile::isOfItsClass(const GCField& record) {
    switch (listFor(record.fieldType())) {
        case Individuals:
            return dynamic_cast<const INDI*>(&record) != nullptr;
        case Families:
            return dynamic_cast<const FAM*>(&record) != nullptr;
        default:
            return true;
    }
}

FieldPtr GCFile::addRecord(FieldPtr record) {
    if (!record || !isOfItsClass(*record)) return nullptr;
    ListKind kind = listFor(record->fieldType());
    if (ChangeJournal* journal = journal_.get(); journal && journal->wantsPlaces()) {
        // The place reported is the list's size, which would be too high while removed records are
        // still in it.
        settle(kind);
        withList(kind,
                 [&](auto& list) { journal->noteListChange(kind, true, list.size(), record); });
    }
    withList(kind, [&](auto& list) { insertInto(list, list.size(), record); });
    claim(*record);
    // An index or count table not built yet is left alone; it will read this record from the list
    // when it is built.
    if (indexBuilt_) indexEntry(record, kind, nextSeq_++);
    if (membershipBuilt_) membership_[record.get()][kind]++;
    return record;
}

// Counts how often each record stands in each list, so that takeOut can tell without a search
// whether a record is listed, and whether it still is afterwards.
void GCFile::ensureMembership() const {
    if (membershipBuilt_) return;
    settle();
    membershipBuilt_ = true;
    membership_.reserve(static_cast<size_t>(numRecords()));
    for (const auto& r : individuals_) membership_[r.get()][Individuals]++;
    for (const auto& r : families_) membership_[r.get()][Families]++;
    for (const auto& r : sources_) membership_[r.get()][Sources]++;
    for (const auto& r : other_fields_) membership_[r.get()][Others]++;
}

// Carries out the pending removals of one list in a single pass, however many there are. Each
// count removes that many occurrences from the front: a record removed and then added again has
// count 1 and two places, so the old place goes and the new one stays.
void GCFile::compact(ListKind kind) const {
    auto& pending = pending_[kind];
    auto sweep = [&pending](auto& list) {
        std::erase_if(list, [&](const auto& r) {
            auto it = pending.find(r.get());
            if (it == pending.end() || it->second == 0) return false;
            --it->second;
            return true;
        });
    };
    switch (kind) {
        case Individuals:
            sweep(individuals_);
            break;
        case Families:
            sweep(families_);
            break;
        case Sources:
            sweep(sources_);
            break;
        case Others:
            sweep(other_fields_);
            break;
    }
    pending.clear();
}

// Takes the record by value, so it stays alive even if the caller's pointer was the list element
// that is erased here.
bool GCFile::takeOut(FieldPtr record, ListKind kind) {
    ensureMembership();
    auto it = membership_.find(record.get());
    if (it == membership_.end() || it->second[kind] == 0) return false;
    // An entry with all counts zero is dropped, so that mere presence in the map means the record
    // is listed somewhere.
    if (--it->second[kind] == 0 && it->second == Counts{}) membership_.erase(it);
    if (ChangeJournal* journal = journal_.get(); journal && journal->wantsPlaces()) {
        // An undo puts the record back at its place: find it, and take it out at once.
        settle(kind);
        withList(kind, [&](auto& list) {
            auto at = std::find_if(list.begin(), list.end(),
                                   [&](const auto& r) { return r.get() == record.get(); });
            journal->noteListChange(kind, false, static_cast<size_t>(at - list.begin()), record);
            list.erase(at);
        });
    } else {
        // The raw pointer is a valid key because the list still owns the record until the sweep.
        pending_[kind][record.get()]++;
    }
    unindex(record.get(), kind, record->fieldValue());
    // The record leaves the store only with its last listing.
    if (!membership_.count(record.get())) release(*record);
    return true;
}

void GCFile::forgetFamilyMembers() {
    ++memberGeneration_;
}

// Removes the links to the record before the record itself: an individual's label disappears from
// the HUSB, WIFE and CHIL lines of the families, a family's from the FAMS and FAMC lines of the
// individuals. Other records are taken out without a search for links.
FieldPtr GCFile::removeRecord(FieldPtr record) {
    if (!record) return record;
    const std::string label = record->fieldValue();
    const std::string& tag = record->fieldType();
    // Only the list walked below is settled, so removing many records one by one stays linear.
    if (tag == "INDI") {
        settle(Families);
        for (const auto& f : families_) {
            f->removeSubfieldWithType("HUSB", label);
            f->removeSubfieldWithType("WIFE", label);
            f->removeSubfieldWithType("CHIL", label);
        }
        takeOut(record, Individuals);
        forgetFamilyMembers();
    } else if (tag == "FAM") {
        settle(Individuals);
        for (const auto& i : individuals_) {
            i->removeSubfieldWithType("FAMS", label);
            i->removeSubfieldWithType("FAMC", label);
        }
        takeOut(record, Families);
    } else {
        takeOut(record, listFor(tag));
    }
    return record;
}

void GCFile::replaceRecord(const FieldPtr& oldRecord, const FieldPtr& newRecord) {
    // Tested before anything is removed, so a refused replacement leaves the old record in place.
    if (!newRecord || !isOfItsClass(*newRecord)) return;
    newRecord->setNeedSave(true);
    if (oldRecord) takeOut(oldRecord, listFor(oldRecord->fieldType()));
    // The new record goes to the end of its list, not to the old one's place, and links by label
    // are not touched.
    addRecord(newRecord);
    forgetFamilyMembers();
}

// Replays one list change for undo or redo. It does not claim or release the record;
// placesRestored must follow for that.
void GCFile::restorePlace(int list, bool insert, size_t place, const FieldPtr& record) {
    if (insert)
        insertAt(static_cast<ListKind>(list), place, record);
    else
        eraseAt(static_cast<ListKind>(list), place, record);
}

void GCFile::insertAt(ListKind kind, size_t place, const FieldPtr& record) {
    settle(kind);
    ChangeJournal* journal = journal_.get();
    withList(kind, [&](auto& list) {
        place = std::min(place, list.size());
        if (journal && journal->wantsPlaces()) journal->noteListChange(kind, true, place, record);
        // The label index orders a label's records by their places: an insertion before the
        // end has it built again.
        if (place != list.size()) indexBuilt_ = false;
        insertInto(list, place, record);
    });
    if (indexBuilt_) indexEntry(record, kind, nextSeq_++);
    if (membershipBuilt_) membership_[record.get()][kind]++;
}

void GCFile::eraseAt(ListKind kind, size_t place, const FieldPtr& record) {
    settle(kind);
    ChangeJournal* journal = journal_.get();
    bool erased = false;
    withList(kind, [&](auto& list) {
        // The place is only a hint: if another record stands there, the record is searched for,
        // and if it is not in the list nothing happens.
        if (place >= list.size() || list[place].get() != record.get())
            place = static_cast<size_t>(
                std::find_if(list.begin(), list.end(),
                             [&](const auto& r) { return r.get() == record.get(); }) -
                list.begin());
        if (place == list.size()) return;
        if (journal && journal->wantsPlaces()) journal->noteListChange(kind, false, place, record);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(place));
        erased = true;
    });
    if (!erased) return;
    unindex(record.get(), kind, record->fieldValue());
    if (membershipBuilt_) {
        auto it = membership_.find(record.get());
        if (it != membership_.end() && --it->second[kind] == 0 && it->second == Counts{})
            membership_.erase(it);
    }
}

void GCFile::placesRestored(const std::vector<FieldPtr>& moved) {
    // An index given up by insertAt still owns its records, so its entries are dropped here and
    // not left until the next lookup.
    if (!indexBuilt_) labelIndex_.clear();
    ensureMembership();
    // Ownership is settled from the final counts, after the moves, so a record taken out and put
    // back stays with the store.
    for (const FieldPtr& r : moved) {
        if (membership_.count(r.get()))
            claim(*r);
        else
            release(*r);
    }
    forgetFamilyMembers();
}

// Expects four lists in ListKind order, with INDI and FAM objects in the first two, as
// listsAsFields returns them.
void GCFile::restoreLists(const std::vector<std::vector<FieldPtr>>& lists) {
    if (ChangeJournal* journal = journal_.get()) journal->noteStore();
    // Must run while the old lists are still there: a record missing from the new ones would
    // otherwise go on naming this store. Those in both are claimed again below.
    releaseRecords();
    auto cast = [](const std::vector<FieldPtr>& from, auto& to) {
        using Ptr = typename std::remove_reference_t<decltype(to)>::value_type;
        to.clear();
        to.reserve(from.size());
        for (const FieldPtr& r : from)
            to.push_back(std::static_pointer_cast<typename Ptr::element_type>(r));
    };
    cast(lists[Individuals], individuals_);
    cast(lists[Families], families_);
    sources_ = lists[Sources];
    other_fields_ = lists[Others];
    for (auto* list : {&sources_, &other_fields_})
        for (const auto& r : *list) claim(*r);
    for (const auto& r : individuals_) claim(*r);
    for (const auto& r : families_) claim(*r);
    // The index and the membership counts are rebuilt from the lists when next needed.
    membership_.clear();
    membershipBuilt_ = false;
    labelIndex_.clear();
    indexBuilt_ = false;
    forgetFamilyMembers();
}
