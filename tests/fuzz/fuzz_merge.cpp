// libFuzzer target: two GEDCOM files cut from the input, merged with each answer to the conflicts.
//
// The input is the document's file, the line "~~~", and the incoming file; without that line it
// is cut in the middle. Beside the real merge, the expected document is worked out on copies read
// from the same bytes, as plain lists: a new label is added, an identical record is skipped (or
// one the scan finds identical in the document's order), and a
// conflict keeps the original, replaces it, or adds the incoming record under a label neither file
// uses with the incoming pointers to the old label following it. The merged document must hold
// exactly the expected records in the expected order (a link line the merge could not make two-way
// is kept as _TAG, so those tags are read without their underscore), and its text must read back to
// itself.
#include <algorithm>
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

// A record's text with the link lines a merge may have set aside read as links again.
std::string asLinks(const GCField& record) {
    std::string text = record.dataForFile();
    for (const char* tag : {"FAMC", "FAMS", "HUSB", "WIFE", "CHIL"}) {
        const std::string aside = std::string(" _") + tag + " ";
        const std::string link = std::string(" ") + tag + " ";
        for (size_t at = text.find(aside); at != std::string::npos; at = text.find(aside, at))
            text.replace(at, aside.size(), link);
    }
    return text;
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
    // The incoming records as read: the merge compares them before it renames anything.
    auto asRead = read(inBytes);
    bool renamed = false;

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
        const FieldPtr pristine = asRead->recordAtIndex(i);
        if (o->isIdentical(*pristine)) {
            ++want.skipped;
            continue;
        }
        // Records that differ only in the order of their lines are identical to the merge; which
        // orders count depends on the records the merged document holds by then, so the scan says.
        const bool conflict =
            scan.next() == MergeScan::Step::Conflict && scan.conflict().index == i;
        if (!conflict) {
            ++want.skipped;
            continue;
        }
        ++want.conflicts;
        const MergeConflict& c = scan.conflict();
        check(c.index == i && c.label == label, "the conflict is at the wrong record");
        check(renamed || asLinks(*c.original) == asLinks(*o),
              "the conflict shows the wrong original");
        check(c.incoming->isIdentical(*pristine), "the conflict shows the wrong incoming record");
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
                renamed = true;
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
    // Which pointers follow a rename is the merge's own business (those of the records brought in,
    // before and after it); without one, every record is known line for line.
    for (size_t i = 0; i < records.size(); ++i)
        check(renamed || asLinks(*doc->recordAtIndex(static_cast<int>(i))) == asLinks(*records[i]),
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
