#include "DocumentOpen.h"

#include <thread>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace {

// Runs work(begin, end) over [0, count) in two halves on two threads when the store is large;
// every record's ordering touches that record's lines alone, so the halves never meet.
template <class Work>
void inHalves(size_t count, Work work) {
    if (count < 4096) {
        work(size_t(0), count);
        return;
    }
    std::thread other([&] { work(count / 2, count); });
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
    std::thread index([&store] { store.buildLabelIndex(); });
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

std::unique_ptr<GCFile> openAsDocument(const std::string& path, std::string* error) {
    auto store = std::make_unique<GCFile>(path);
    if (!store->readOk()) {
        if (error) *error = store->readError().value_or("cannot be read");
        return nullptr;
    }
    putInDocumentOrder(*store);
    return store;
}
