#pragma once
// What a reader of the file would find wrong with its links: a FAMS, FAMC, HUSB, WIFE or CHIL
// line that the record it names does not answer, and a pointer that names no record.

#include <set>
#include <string>
#include <vector>

#include "GCFile.h"

namespace testsupport {

// One text per finding. A one-way link names its record ("@I1@ FAMC @F3@ one-way"); a pointer
// naming nobody is given by its line alone ("SOUR @S9@ unresolved"), so that it reads the same
// after keep-both has relabelled the record holding it.
inline std::multiset<std::string> linkFindings(const GCFile& store) {
    std::multiset<std::string> found;
    auto answered = [&](const GCField& relative, const std::string& tag, const std::string& label) {
        std::vector<std::string> back;
        if (tag == "FAMS") back = {"HUSB", "WIFE"};
        if (tag == "FAMC") back = {"CHIL"};
        if (tag == "HUSB" || tag == "WIFE") back = {"FAMS"};
        if (tag == "CHIL") back = {"FAMC"};
        for (const std::string& t : back)
            if (relative.subfieldWithType(t, label)) return true;
        return false;
    };
    for (int i = 0; i < store.numRecords(); ++i) {
        const FieldPtr record = store.recordAtIndex(i);
        std::vector<const GCField*> stack{record.get()};
        while (!stack.empty()) {
            const GCField* field = stack.back();
            stack.pop_back();
            for (const FieldPtr& line : field->subfields()) {
                const std::string& value = line->fieldValue();
                const std::string& tag = line->fieldType();
                if (value.size() >= 3 && value.front() == '@' && value.back() == '@') {
                    FieldPtr relative = store.recordWithLabel(value);
                    if (!relative)
                        found.insert(tag + " " + value + " unresolved");
                    else if (field == record.get() &&
                             (tag == "FAMS" || tag == "FAMC" || tag == "HUSB" || tag == "WIFE" ||
                              tag == "CHIL") &&
                             !answered(*relative, tag, record->fieldValue()))
                        found.insert(record->fieldValue() + " " + tag + " " + value + " one-way");
                }
                stack.push_back(line.get());
            }
        }
    }
    return found;
}

// The findings of the merged store that neither input had.
inline std::vector<std::string> newFindings(const std::multiset<std::string>& merged,
                                            const std::multiset<std::string>& ours,
                                            const std::multiset<std::string>& theirs) {
    std::vector<std::string> fresh;
    for (const std::string& f : merged)
        if (!ours.count(f) && !theirs.count(f)) fresh.push_back(f);
    return fresh;
}

}  // namespace testsupport
