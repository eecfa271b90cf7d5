#include "DocumentOpen.h"

#include <optional>
#include <string>
#include <utility>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "OtherThread.h"

namespace {

// Runs work(begin, end) over [0, count) in two halves on two threads when the store is large;
// every record's ordering touches that record's lines alone, so the halves never meet.
template <class Work>
void inHalves(size_t count, Work work) {
    if (count < 4096) {
        work(size_t(0), count);
        return;
    }
    OtherThread other([&] { work(count / 2, count); });
    work(size_t(0), count / 2);
    other.join();
}

}  // namespace

void putInDocumentOrder(GCFile& store) {
    // Same result as one pass in store order: every person's lines are in order before any
    // family reads its children's birth dates. The label index is built meanwhile, so the
    // families' lookups only read it.
    const auto& people = store.individuals();
    const auto& families = store.families();
    OtherThread index([&store] { store.buildLabelIndex(); });
    for (const IndiPtr& person : people) person->sortEvents();
    index.join();
    inHalves(families.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            families[i]->sortChildren(store);
            families[i]->sortEvents();
        }
    });
    for (const FieldPtr& source : store.sources()) source->sortEvents();
    for (const FieldPtr& record : store.otherRecords()) record->sortEvents();
}

namespace {

// The birth key an individual has once its own lines are in order: the first BIRT line may change.
DateOrderKey birthKeyInDocumentOrder(const INDI& person) {
    size_t births = 0;
    for (const FieldPtr& line : person.subfields()) births += line->fieldType() == "BIRT";
    if (births < 2) return person.birthOrderKey();
    for (const FieldPtr& line : GCField::inEventOrder(person.subfields())) {
        if (line->fieldType() != "BIRT") continue;
        FieldPtr date = line->subfieldWithType("DATE");
        return DateOrderKey::fromText(date ? &date->fieldValue() : nullptr);
    }
    return person.birthOrderKey();
}

}  // namespace

std::string textInDocumentOrder(const GCField& record, const GCFile& store) {
    std::vector<FieldPtr> lines = record.subfields();
    if (dynamic_cast<const FAM*>(&record))
        lines = FAM::inChildOrder(lines, [&store](const std::string& label) {
            IndiPtr child = store.indiWithLabel(label);
            return child ? std::optional(birthKeyInDocumentOrder(*child)) : std::nullopt;
        });
    std::string text;
    // As the file has it: a 7 record without a label is "0 INDI", not "0 INDI INDI".
    record.appendLineForFile(text, store.isGedcom7());
    for (const FieldPtr& line : GCField::inEventOrder(std::move(lines)))
        line->appendDataForFile(text);
    return text;
}

std::unique_ptr<GCFile> openAsDocument(const std::string& path, std::string* error) {
    auto store = std::make_unique<GCFile>(path);
    if (!store->readOk()) {
        if (error) *error = store->readError().value_or("cannot be read");
        return nullptr;
    }
    putInDocumentOrder(*store);
    return store;
}
