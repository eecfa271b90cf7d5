// libFuzzer target: any bytes read as a GEDCOM file, written back and read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "GCFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto store = GCFile::emptyStore();
    store->loadBytes(std::string(bytes));
    std::string text = store->fileText();
    auto again = GCFile::emptyStore();
    // The two stores are not compared, so an input fails only when a call crashes, hangs or trips
    // a sanitizer.
    again->loadText(text);
    for (int i = 0; i < store->numRecords() && i < 50; ++i) {
        FieldPtr r = store->recordAtIndex(i);
        store->recordWithLabel(r->fieldValue());
        // Sorting comes after the text was taken, so it cannot change what the second store read.
        r->sortEvents();
        r->isIdentical(*r);
    }
    // Removal waits until the loop has finished with its indexes.
    if (store->numRecords() > 0) store->removeRecord(store->recordAtIndex(0));
    return 0;
}
