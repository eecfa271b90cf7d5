#pragma once
// The record store of one GEDCOM file: four ordered lists, label lookups, reading and saving.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GCField.h"
#include "TextCodec.h"

class INDI;
class FAM;
using IndiPtr = std::shared_ptr<INDI>;
using FamPtr = std::shared_ptr<FAM>;

class GCFile {
public:
    // A new store holding the new-file template; no path.
    GCFile();
    // A store read from a file (see readError()/readOk() for whether reading worked).
    explicit GCFile(const std::string& path);
    // A store without records and without a path.
    static std::unique_ptr<GCFile> emptyStore();
    ~GCFile();
    GCFile(const GCFile&) = delete;
    GCFile& operator=(const GCFile&) = delete;

    const std::optional<std::string>& path() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // Reads the file at path into the record lists (appending). Returns true; whether the file
    // could be read at all is kept in readError().
    bool loadData();
    // Reads GEDCOM text that is already decoded to UTF-8 (appending).
    void loadText(std::string_view text);
    // Reads file bytes in any supported encoding (appending); remembers the encoding.
    void loadBytes(std::string_view bytes);
    // The reason the last loadData could not read its file; nothing when it could.
    const std::optional<std::string>& readError() const { return readError_; }
    bool readOk() const { return !readError_.has_value(); }

    // The whole store as GEDCOM text, with the submitter's change date set to today.
    std::string fileText();
    // Writes the store to path atomically in its encoding; clears the marks when it worked.
    bool saveToFile();
    const std::optional<std::string>& saveError() const { return saveError_; }

    const FileEncoding& encoding() const { return encoding_; }
    void setEncoding(FileEncoding e) { encoding_ = e; }

    bool needSave() const;
    void setNeedSave(bool flag);

    int numRecords() const;
    int numIndividuals() const { return static_cast<int>(individuals_.size()); }
    int numFamilies() const { return static_cast<int>(families_.size()); }
    int numSources() const { return static_cast<int>(sources_.size()); }
    int numOtherRecords() const { return static_cast<int>(other_fields_.size()); }
    FieldPtr recordAtIndex(int index) const;
    const IndiPtr& indiAtIndex(int index) const { return individuals_[static_cast<size_t>(index)]; }
    const FamPtr& famAtIndex(int index) const { return families_[static_cast<size_t>(index)]; }
    const FieldPtr& sourceAtIndex(int index) const { return sources_[static_cast<size_t>(index)]; }
    const FieldPtr& otherAtIndex(int index) const { return other_fields_[static_cast<size_t>(index)]; }

    const std::vector<IndiPtr>& individuals() const { return individuals_; }
    const std::vector<FamPtr>& families() const { return families_; }
    const std::vector<FieldPtr>& sources() const { return sources_; }
    const std::vector<FieldPtr>& otherRecords() const { return other_fields_; }

    FieldPtr recordWithLabel(std::string_view label) const;
    IndiPtr indiWithLabel(std::string_view label) const;
    FamPtr famWithLabel(std::string_view label) const;

    // Makes a record of the class its tag calls for and appends it; marks nothing.
    FieldPtr addRecord(const OptText& type, const OptText& value);
    // Appends an existing record to the list its tag calls for; marks nothing.
    FieldPtr addRecord(FieldPtr record);
    // Cuts the links to the record and takes it out of its list (by identity).
    FieldPtr removeRecord(const FieldPtr& record);
    // Takes the old record out and appends the new one to the list its own tag calls for.
    void replaceRecord(const FieldPtr& oldRecord, const FieldPtr& newRecord);

    // Name queries.
    std::vector<std::string> surnames() const;
    std::vector<IndiPtr> indisWithNameContaining(std::string_view text) const;
    std::vector<IndiPtr> indisWithPrefix(std::string_view prefix) const;

private:
    friend class GCField;
    struct EmptyTag {};
    explicit GCFile(EmptyTag) {}
    enum ListKind : unsigned char { Individuals, Families, Sources, Others };
    static ListKind listFor(std::string_view tag);
    void ensureIndex() const;
    void indexEntry(const FieldPtr& record, ListKind kind, std::uint64_t seq);
    void unindex(const GCField* record, const std::string& label);
    void labelChanged(GCField* record, const std::string& oldLabel);
    void forgetFamilyMembers();
    bool takeOut(const FieldPtr& record, ListKind kind);
    template <class T>
    static std::shared_ptr<T> asKind(FieldPtr& record);
    void buildTemplate();

    std::optional<std::string> path_;
    std::vector<IndiPtr> individuals_;
    std::vector<FamPtr> families_;
    std::vector<FieldPtr> sources_;
    std::vector<FieldPtr> other_fields_;
    FileEncoding encoding_;
    std::optional<std::string> readError_;
    std::optional<std::string> saveError_;

    // Label index: for each label, the records that carry it, sorted by list and by place in the
    // list, so the first entry is the first record in the order of all records. Built on the first
    // lookup; kept right by add, remove, replace and every change of a record's value.
    struct Entry {
        FieldPtr record;
        ListKind kind;
        std::uint64_t seq;   // grows with every append, so it orders a list
    };
    struct LabelHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<Entry>, LabelHash, std::equal_to<>> labelIndex_;
    std::uint64_t nextSeq_ = 0;
    bool indexBuilt_ = false;
};
