// The GEDCOM bodies of a person's descendants and ancestors.
//
// Every record is written once, the first time the lineage reaches it, and each person is
// expanded once: written per path, cousin marriages repeat whole branches and pedigree collapse
// grows the file exponentially. The walks use explicit stacks, so depth costs no call stack.

#include <unordered_set>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace {

class RecordWriter {
public:
    // Appends the record's text unless it was written before; true when it was written now.
    bool write(const GCField& record) {
        if (!written_.insert(&record).second) return false;
        record.appendDataForFile(out);
        return true;
    }
    std::string out;

private:
    std::unordered_set<const GCField*> written_;
};

}  // namespace

std::string INDI::descendantsGEDCOM(const GCFile& store) const {
    struct Item {
        const INDI* person;
        FamPtr family;  // set: the person's spouse family to write
    };
    RecordWriter writer;
    std::unordered_set<const INDI*> expanded;
    std::vector<Item> work{{this, nullptr}};
    while (!work.empty()) {
        Item item = std::move(work.back());
        work.pop_back();
        const INDI& x = *item.person;
        if (!item.family) {
            if (!expanded.insert(&x).second) continue;
            writer.write(x);
            std::vector<FamPtr> families = x.spouseFamilies(store);
            for (size_t i = families.size(); i-- > 0;) work.push_back({&x, std::move(families[i])});
            continue;
        }
        const FAM& family = *item.family;
        writer.write(family);
        IndiPtr partner = family.partnerByIdentity(x, store);
        if (!partner) continue;
        if (writer.write(*partner)) writer.out += '\n';
        std::vector<IndiPtr> kids = family.children(store);
        for (size_t i = kids.size(); i-- > 0;) work.push_back({kids[i].get(), nullptr});
    }
    return std::move(writer.out);
}

std::string INDI::ancestorsGEDCOM(const GCFile& store) const {
    RecordWriter writer;
    std::unordered_set<const INDI*> expanded;
    std::vector<const INDI*> work{this};
    while (!work.empty()) {
        const INDI* x = work.back();
        work.pop_back();
        if (!expanded.insert(x).second) continue;
        writer.write(*x);
        if (auto famc = x->valueOfSubfieldWithType("FAMC"))
            if (FieldPtr family = store.recordWithLabel(*famc)) writer.write(*family);
        IndiPtr father = x->father(store), mother = x->mother(store);
        if (mother) work.push_back(mother.get());
        if (father) work.push_back(father.get());
    }
    return std::move(writer.out);
}
