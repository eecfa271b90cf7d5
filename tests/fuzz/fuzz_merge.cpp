// libFuzzer target: two GEDCOM files cut from the input, merged with each answer to the conflicts.
//
// The input is the document's file, the line "~~~", and the incoming file; without that line it
// is cut in the middle. Beside the real merge, the expected document is worked out on copies read
// from the same bytes, as plain lists: a new label is added, an identical record is skipped, and
// a conflict keeps the original, replaces it, or adds the incoming record under a label neither
// file uses with the incoming pointers to the old label following it. The merged document must
// hold exactly the expected records in the expected order, and its text must read back to itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "GCFile.h"
#include "Merge.h"

namespace {

constexpr std::string_view kCut = "\n~~~\n";

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "merge: %s\n", what);
    std::abort();
}

std::unique_ptr<GCFile> read(std::string_view bytes) {
    auto store = GCFile::emptyStore();
    store->loadBytes(std::string(bytes));
    return store;
}

bool isLink(const std::string& value) {
    return value.size() >= 3 && value.front() == '@' && value.back() == '@';
}

// Every line below the records of store; a file may nest as deep as it is long.
template <class Visit>
void eachLine(const GCFile& store, Visit visit) {
    std::vector<GCField*> stack;
    for (int i = 0, n = store.numRecords(); i < n; ++i) {
        stack.assign(1, store.recordAtIndex(i).get());
        while (!stack.empty()) {
            GCField* field = stack.back();
            stack.pop_back();
            for (const FieldPtr& sub : field->subfields()) {
                visit(*sub);
                stack.push_back(sub.get());
            }
        }
    }
}

// The document's four record lists, kept by hand.
class Lists {
public:
    void add(FieldPtr record) { lists_[kindOf(*record)].push_back(std::move(record)); }
    FieldPtr first(const std::string& label) const {
        for (const auto& list : lists_)
            for (const FieldPtr& r : list)
                if (r->fieldValue() == label) return r;
        return nullptr;
    }
    void remove(const FieldPtr& record) {
        auto& list = lists_[kindOf(*record)];
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == record) {
                list.erase(it);
                return;
            }
        check(false, "the record to remove is not in the expected lists");
    }
    std::vector<FieldPtr> all() const {
        std::vector<FieldPtr> out;
        for (const auto& list : lists_) out.insert(out.end(), list.begin(), list.end());
        return out;
    }

private:
    static size_t kindOf(const GCField& r) {
        const std::string& tag = r.fieldType();
        return tag == "INDI" ? 0 : tag == "FAM" ? 1 : tag == "SOUR" ? 2 : 3;
    }
    std::array<std::vector<FieldPtr>, 4> lists_;
};

void mergeWith(std::string_view docBytes, std::string_view inBytes, MergeAnswer answer) {
    auto doc = read(docBytes), incoming = read(inBytes);
    auto docCopy = read(docBytes), inCopy = read(inBytes);

    Lists expected;
    std::unordered_set<std::string> used;  // every label and pointer of either file
    for (const GCFile* store : {docCopy.get(), inCopy.get()}) {
        for (int i = 0; i < store->numRecords(); ++i) {
            FieldPtr r = store->recordAtIndex(i);
            used.insert(r->fieldValue());
            if (store == docCopy.get()) expected.add(r);
        }
        eachLine(*store, [&](GCField& line) {
            if (isLink(line.fieldValue())) used.insert(line.fieldValue());
        });
    }

    MergeScan scan(*doc, *incoming);
    MergeCounts want;
    for (int i = 0; i < inCopy->numRecords(); ++i) {
        FieldPtr r = inCopy->recordAtIndex(i);
        const std::string label = r->fieldValue();
        FieldPtr o = expected.first(label);
        if (!o) {
            expected.add(r);
            ++want.added;
            continue;
        }
        if (o->isIdentical(*r)) {
            ++want.skipped;
            continue;
        }
        ++want.conflicts;
        check(scan.next() == MergeScan::Step::Conflict, "a conflict was not reported");
        const MergeConflict& c = scan.conflict();
        check(c.index == i && c.label == label, "the conflict is at the wrong record");
        check(c.original->isIdentical(*o) && c.incoming->isIdentical(*r),
              "the conflict shows the wrong records");
        scan.resolve(answer);
        switch (answer) {
            case MergeAnswer::KeepOriginal:
                ++want.keptOriginal;
                break;
            case MergeAnswer::ReplaceOriginal:
                expected.remove(o);
                expected.add(r);
                ++want.replaced;
                break;
            case MergeAnswer::KeepBoth: {
                const std::string fresh = scan.lastNewLabel();
                if (!isLink(label)) {
                    check(fresh.empty(), "keep both gave a new label to a record without one");
                    ++want.keptOriginal;
                    break;
                }
                check(isLink(fresh), "keep both gave no pointer-shaped label");
                check(used.insert(fresh).second, "keep both chose a label already in use");
                r->setFieldValue(fresh);
                eachLine(*inCopy, [&](GCField& line) {
                    if (line.fieldValue() == label) line.setFieldValue(fresh);
                });
                expected.add(r);
                ++want.keptBoth;
                break;
            }
        }
    }
    check(scan.next() == MergeScan::Step::Done && scan.done(), "the merge did not end");
    const MergeCounts& got = scan.counts();
    check(got.added == want.added && got.skipped == want.skipped &&
              got.conflicts == want.conflicts && got.keptOriginal == want.keptOriginal &&
              got.replaced == want.replaced && got.keptBoth == want.keptBoth,
          "wrong counts");

    const std::vector<FieldPtr> records = expected.all();
    check(doc->numRecords() == static_cast<int>(records.size()), "wrong number of records");
    for (size_t i = 0; i < records.size(); ++i)
        check(doc->recordAtIndex(static_cast<int>(i))->isIdentical(*records[i]),
              "a record differs from the expected one");
    for (const FieldPtr& r : records)
        check(doc->recordWithLabel(r->fieldValue()) != nullptr,
              "a record cannot be found by its label");

    const std::string text = doc->fileText();
    auto back = GCFile::emptyStore();
    back->loadText(text);
    check(back->fileText() == text, "the merged file reads back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t cut = bytes.find(kCut);
    std::string_view docBytes, inBytes;
    if (cut == std::string_view::npos) {
        docBytes = bytes.substr(0, size / 2);
        inBytes = bytes.substr(size / 2);
    } else {
        docBytes = bytes.substr(0, cut + 1);
        inBytes = bytes.substr(cut + kCut.size());
    }
    for (MergeAnswer answer :
         {MergeAnswer::KeepOriginal, MergeAnswer::ReplaceOriginal, MergeAnswer::KeepBoth})
        mergeWith(docBytes, inBytes, answer);
    return 0;
}
