#include "GCFile.h"

#include <algorithm>

#include "FAM.h"
#include "FieldPool.h"
#include "INDI.h"

GCFile::GCFile() { buildTemplate(); }

GCFile::GCFile(const std::string& path) : path_(path) { loadData(); }

std::unique_ptr<GCFile> GCFile::emptyStore() { return std::unique_ptr<GCFile>(new GCFile(EmptyTag{})); }

GCFile::~GCFile() {
    settle();
    auto release = [this](const auto& list) {
        for (const auto& r : list)
            if (r->store_ == this) r->store_ = nullptr;
    };
    release(individuals_);
    release(families_);
    release(sources_);
    release(other_fields_);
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

FieldPtr GCFile::recordAtIndex(int i) const {
    const int I = numIndividuals(), F = numFamilies(), S = numSources();
    if (i < I) return individuals_[static_cast<size_t>(i)];
    if (i < I + F) return families_[static_cast<size_t>(i - I)];
    if (i < I + F + S) return sources_[static_cast<size_t>(i - I - F)];
    return other_fields_[static_cast<size_t>(i - I - F - S)];
}

bool GCFile::needSave() const {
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
    settle();
    auto self = const_cast<GCFile*>(this);
    self->labelIndex_.clear();
    self->labelIndex_.reserve(static_cast<size_t>(numRecords()));
    self->indexBuilt_ = true;
    self->nextSeq_ = 0;
    for (const auto& r : individuals_) self->indexEntry(r, Individuals, self->nextSeq_++);
    for (const auto& r : families_) self->indexEntry(r, Families, self->nextSeq_++);
    for (const auto& r : sources_) self->indexEntry(r, Sources, self->nextSeq_++);
    for (const auto& r : other_fields_) self->indexEntry(r, Others, self->nextSeq_++);
}

void GCFile::indexEntry(const FieldPtr& record, ListKind kind, std::uint64_t seq) {
    EntryList& entries = labelIndex_[record->fieldValue()];
    Entry entry{record, kind, seq};
    if (entries.empty()) {
        entries.pushFirst(std::move(entry));
        return;
    }
    auto before = [](const Entry& a, const Entry& b) { return a.kind != b.kind ? a.kind < b.kind : a.seq < b.seq; };
    std::vector<Entry> all = entries.toVector();
    all.insert(std::upper_bound(all.begin(), all.end(), entry, before), std::move(entry));
    entries.assign(std::move(all));
}

void GCFile::unindex(const GCField* record, const std::string& label) {
    if (!indexBuilt_) return;
    auto it = labelIndex_.find(label);
    if (it == labelIndex_.end()) return;
    std::vector<Entry> all = it->second.toVector();
    auto e = std::find_if(all.begin(), all.end(), [&](const Entry& x) { return x.record.get() == record; });
    if (e == all.end()) return;
    all.erase(e);
    if (all.empty()) labelIndex_.erase(it);
    else it->second.assign(std::move(all));
}

void GCFile::labelChanged(GCField* record, const std::string& oldLabel) {
    if (!indexBuilt_) return;
    auto it = labelIndex_.find(oldLabel);
    if (it == labelIndex_.end()) return;
    std::vector<Entry> kept, moved;
    for (Entry& e : it->second.toVector()) (e.record.get() == record ? moved : kept).push_back(std::move(e));
    if (moved.empty()) return;
    if (kept.empty()) labelIndex_.erase(it);
    else it->second.assign(std::move(kept));
    for (const Entry& m : moved) indexEntry(m.record, m.kind, m.seq);
}

FieldPtr GCFile::recordWithLabel(std::string_view label) const {
    ensureIndex();
    auto it = labelIndex_.find(label);
    if (it == labelIndex_.end()) return nullptr;
    return it->second.front().record;
}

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
    for (size_t i = 0; i < it->second.size(); ++i)
        if (it->second[i].kind == Families) return std::static_pointer_cast<FAM>(it->second[i].record);
    return nullptr;
}

FieldPtr GCFile::addRecord(const OptText& type, const OptText& value) {
    std::string_view tag = type ? std::string_view(*type) : std::string_view();
    FieldPtr record;
    switch (listFor(tag)) {
        case Individuals: record = makePooled<INDI>(0, type, value); break;
        case Families: record = makePooled<FAM>(0, type, value); break;
        default: record = makePooled<GCField>(0, type, value); break;
    }
    return addRecord(std::move(record));
}

// A record that is tagged INDI or FAM but was built as a plain field becomes one of the right
// class, keeping its lines.
template <class T>
std::shared_ptr<T> GCFile::asKind(FieldPtr& record) {
    if (auto typed = std::dynamic_pointer_cast<T>(record)) return typed;
    auto typed = std::make_shared<T>(record->level(), record->type(), record->value());
    typed->setSubfields(record->subfields());
    typed->need_save_ = record->need_save_;
    record = typed;
    return typed;
}

FieldPtr GCFile::addRecord(FieldPtr record) {
    if (!record) return nullptr;
    ListKind kind = listFor(record->fieldType());
    switch (kind) {
        case Individuals: individuals_.push_back(asKind<INDI>(record)); break;
        case Families: families_.push_back(asKind<FAM>(record)); break;
        case Sources: sources_.push_back(record); break;
        case Others: other_fields_.push_back(record); break;
    }
    record->store_ = this;
    if (indexBuilt_) indexEntry(record, kind, nextSeq_++);
    if (membershipBuilt_) membership_[record.get()][kind]++;
    return record;
}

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

void GCFile::compact() const {
    auto sweep = [this](auto& list, ListKind kind) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& r) {
                                      auto it = pending_.find(r.get());
                                      if (it == pending_.end() || it->second[kind] == 0) return false;
                                      --it->second[kind];
                                      return true;
                                  }),
                   list.end());
    };
    sweep(individuals_, Individuals);
    sweep(families_, Families);
    sweep(sources_, Sources);
    sweep(other_fields_, Others);
    pending_.clear();
    pendingRemovals_ = 0;
}

bool GCFile::takeOut(const FieldPtr& record, ListKind kind) {
    ensureMembership();
    auto it = membership_.find(record.get());
    if (it == membership_.end() || it->second[kind] == 0) return false;
    if (--it->second[kind] == 0 && it->second == Counts{}) membership_.erase(it);
    pending_[record.get()][kind]++;
    ++pendingRemovals_;
    unindex(record.get(), record->fieldValue());
    if (record->store_ == this && !membership_.count(record.get())) record->store_ = nullptr;
    return true;
}

void GCFile::forgetFamilyMembers() { ++memberGeneration_; }

FieldPtr GCFile::removeRecord(const FieldPtr& record) {
    if (!record) return record;
    const std::string label = record->fieldValue();
    const std::string& tag = record->fieldType();
    settle();
    if (tag == "INDI") {
        for (const auto& f : families_) {
            f->removeSubfieldWithType("HUSB", label);
            f->removeSubfieldWithType("WIFE", label);
            f->removeSubfieldWithType("CHIL", label);
        }
        takeOut(record, Individuals);
        forgetFamilyMembers();
    } else if (tag == "FAM") {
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
    if (!newRecord) return;
    newRecord->setNeedSave(true);
    if (oldRecord) takeOut(oldRecord, listFor(oldRecord->fieldType()));
    addRecord(newRecord);
    forgetFamilyMembers();
}
