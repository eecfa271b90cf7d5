#include "DocumentOpen.h"

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

void putInDocumentOrder(GCFile& store) {
    for (const IndiPtr& person : store.individuals()) person->sortEvents();
    for (const FamPtr& family : store.families()) {
        family->sortChildren(store);
        family->sortEvents();
    }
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
