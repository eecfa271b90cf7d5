#pragma once
// The record store of one GEDCOM file: four ordered lists, label lookups, reading and saving.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FileIO.h"
#include "GCField.h"
#include "HeaderCharset.h"
#include "TextCodec.h"

class INDI;
class FAM;
class ChangeJournal;
using IndiPtr = std::shared_ptr<INDI>;
using FamPtr = std::shared_ptr<FAM>;

class GCFile {
public:
    // A new store holding the new-file template of that GEDCOM version; no path.
    enum class NewFileVersion { Gedcom55, Gedcom70 };
    explicit GCFile(NewFileVersion version = NewFileVersion::Gedcom55);
    // A store read from a file (see readError()/readOk() for whether reading worked).
    explicit GCFile(const std::string& path);
    // A store without records and without a path.
    static std::unique_ptr<GCFile> emptyStore();
    ~GCFile();
    GCFile(const GCFile&) = delete;
    GCFile& operator=(const GCFile&) = delete;

    const std::optional<std::string>& path() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // The file this store was last read from or written to: its folder, or the GEDZIP archive it
    // is, holds the media its FILE lines name. A converted or copied store takes its original's.
    const std::optional<std::string>& mediaOrigin() const { return mediaOrigin_; }
    bool mediaInArchive() const { return mediaInArchive_; }
    void setMediaOrigin(std::optional<std::string> path, bool archive) {
        mediaOrigin_ = std::move(path);
        mediaInArchive_ = archive && mediaOrigin_;
    }

    // Reads the file at path into the record lists (appending). A GEDZIP archive (a ".gdz" name,
    // or bytes that begin as a zip archive) gives its gedcom.ged, never its bytes as text. Returns
    // true; whether the file could be read at all is kept in readError().
    bool loadData();
    // Reads GEDCOM text that is already decoded to UTF-8 (appending).
    void loadText(std::string_view text);
    // Reads file bytes in any supported encoding (appending); remembers the encoding.
    void loadBytes(std::string bytes);
    // The reason the last loadData could not read its file; nothing when it could.
    const std::optional<std::string>& readError() const { return readError_; }
    bool readOk() const { return !readError_.has_value(); }

    // The whole store as GEDCOM text, with the submitter's change date set to today.
    std::string fileText();
    // Appends the store's text as it stands (no date is set), from `records` on, until the
    // whole text is out or `enough` says to stop (asked after each record). Returns the number of
    // records written in all, or nothing once the trailer is out: a long text can be built a
    // slice at a time between edits, as long as nothing changes the store in between.
    std::optional<size_t> appendText(std::string& out, size_t records,
                                     const std::function<bool()>& enough = {}) const;
    // Writes the store to path atomically in its encoding; clears the marks when it worked. A
    // path ending in ".gdz" gets a GEDZIP archive holding the media too (gedzip::writeStore).
    bool saveToFile();
    const std::optional<std::string>& saveError() const { return saveError_; }
    // Whether another program has changed the file this store last read or wrote since then
    // (see changedSince); false when it has read or written none.
    bool fileChangedOnDisk() const { return stamp_ && changedSince(*stamp_); }
    // What the file was when last read or written (a recovered document takes its stamp along).
    const std::optional<FileStamp>& fileStamp() const { return stamp_; }
    void setFileStamp(std::optional<FileStamp> stamp) { stamp_ = std::move(stamp); }

    // The encoding of the document's file: as read, then as last saved (a save that had to fall
    // back to UTF-16 changes it). encodingName() is its name for the user ("ANSEL", "UTF-8", ...).
    const FileEncoding& encoding() const { return encoding_; }
    void setEncoding(FileEncoding e) { encoding_ = e; }
    std::string encodingName() const { return ::encodingName(encoding_); }
    // The header's GEDC.VERS value as it stands ("" when there is none), and whether that makes
    // the document GEDCOM 7, which is written by 7's rules.
    std::string gedcomVersion() const;
    bool isGedcom7() const;
    // The version for the user: "GEDCOM 7.0", "GEDCOM 5.5.1", "GEDCOM 5.5" (also for a header that
    // names none), "GEDCOM 8.0 (unknown version)".
    std::string versionName() const;
    // The bytes of the last file read that its encoding leaves undefined (ANSEL); each is kept and
    // written back as it was.
    size_t undefinedBytes() const { return undefinedBytes_; }
    // The bytes of the last file read as UTF-8 that are not part of a valid sequence; each was read
    // as its Windows-1252 character and is written back as UTF-8.
    size_t strayUtf8Bytes() const { return strayUtf8Bytes_; }
    // The lines read from ANSEL that end in lone marks; writing ANSEL keeps them alone.
    const LoneMarkLines& loneMarkLines() const { return loneMarkLines_; }

    bool needSave() const;
    void setNeedSave(bool flag);

    int numRecords() const;
    int numIndividuals() const { return static_cast<int>(individuals().size()); }
    int numFamilies() const { return static_cast<int>(families().size()); }
    int numSources() const { return static_cast<int>(sources().size()); }
    int numOtherRecords() const { return static_cast<int>(otherRecords().size()); }
    FieldPtr recordAtIndex(int index) const;
    // Whether the record is one of this store's records (not a line under one).
    bool holdsRecord(const FieldPtr& record) const {
        return record && record->store_ == this && record->record_;
    }
    const IndiPtr& indiAtIndex(int index) const {
        return individuals()[static_cast<size_t>(index)];
    }
    const FamPtr& famAtIndex(int index) const { return families()[static_cast<size_t>(index)]; }
    const FieldPtr& sourceAtIndex(int index) const { return sources()[static_cast<size_t>(index)]; }
    const FieldPtr& otherAtIndex(int index) const {
        return otherRecords()[static_cast<size_t>(index)];
    }

    const std::vector<IndiPtr>& individuals() const {
        settle(Individuals);
        return individuals_;
    }
    const std::vector<FamPtr>& families() const {
        settle(Families);
        return families_;
    }
    const std::vector<FieldPtr>& sources() const {
        settle(Sources);
        return sources_;
    }
    const std::vector<FieldPtr>& otherRecords() const {
        settle(Others);
        return other_fields_;
    }

    // Lookups build the label index on first use; once it is built (buildLabelIndex) and while
    // nothing changes the store, lookups may run on several threads at once.
    void buildLabelIndex() const { ensureIndex(); }
    FieldPtr recordWithLabel(std::string_view label) const;
    IndiPtr indiWithLabel(std::string_view label) const;
    FamPtr famWithLabel(std::string_view label) const;

    // A level-0 record of the class its tag calls for (INDI, FAM or a plain field), in no store.
    static FieldPtr makeRecord(const OptText& type, const OptText& value);
    // Makes a record of the class its tag calls for and appends it; marks nothing.
    FieldPtr addRecord(const OptText& type, const OptText& value);
    // Appends that very record to the list its tag calls for and returns it; marks nothing. A
    // record tagged INDI or FAM that is not of that class (make records with makeRecord) is
    // refused: nothing is added and the result is null, so the store never holds a copy that
    // the caller's object would not find again.
    FieldPtr addRecord(FieldPtr record);
    // Cuts the links to the record and takes it out of its list (by identity).
    FieldPtr removeRecord(FieldPtr record);
    // Takes the old record out and appends the new one to the list its own tag calls for. A new
    // record that addRecord would refuse changes nothing.
    void replaceRecord(const FieldPtr& oldRecord, const FieldPtr& newRecord);

    // The undo history: from startHistory on, every change of the store's lines and lists is
    // recorded by its own journal (see ChangeJournal), in steps named by the edits' scopes.
    // Starting again drops the steps recorded so far.
    ChangeJournal& startHistory();
    ChangeJournal* journal() const { return journal_.get(); }

    // What an undo step puts back. The four lists in order (individuals, families, sources,
    // others).
    enum ListKind : unsigned char { Individuals, Families, Sources, Others };
    std::vector<std::vector<FieldPtr>> listsAsFields() const;
    void restoreLists(const std::vector<std::vector<FieldPtr>>& lists);
    // Puts a record into (insert) or takes it out of a place of a list, then placesRestored
    // with the records moved.
    void restorePlace(int list, bool insert, size_t place, const FieldPtr& record);
    void placesRestored(const std::vector<FieldPtr>& moved);

    // Families drop their remembered husband and wife when this number changes.
    std::uint64_t memberGeneration() const { return memberGeneration_; }

    // Name queries.
    std::vector<std::string> surnames() const;
    std::vector<IndiPtr> indisWithNameContaining(std::string_view text) const;
    std::vector<IndiPtr> indisWithPrefix(std::string_view prefix) const;

private:
    friend class GCField;
    // Tells the records of the lists, and every line under them, that they are no longer this
    // store's.
    void releaseRecords();
    // Called by a field of this store's tree just before it changes.
    void fieldWillChange(GCField& field);
    // A record joins or leaves the lists: it and its lines join or leave the store's tree.
    void claim(GCField& record);
    void release(GCField& record);
    struct EmptyTag {};
    explicit GCFile(EmptyTag);
    void insertAt(ListKind kind, size_t place, const FieldPtr& record);
    void eraseAt(ListKind kind, size_t place, const FieldPtr& record);
    // Calls fn with the list of that kind: of this store, or of four lists held apart.
    template <class Fn>
    void withList(ListKind kind, Fn&& fn) const {
        withList(kind, individuals_, families_, sources_, other_fields_, fn);
    }
    template <class Fn>
    static void withList(ListKind kind, std::vector<IndiPtr>& individuals,
                         std::vector<FamPtr>& families, std::vector<FieldPtr>& sources,
                         std::vector<FieldPtr>& others, Fn&& fn) {
        switch (kind) {
            case Individuals:
                return fn(individuals);
            case Families:
                return fn(families);
            case Sources:
                return fn(sources);
            case Others:
                return fn(others);
        }
    }
    // Puts the record at that place of a list of its class.
    template <class List>
    static void insertInto(List& list, size_t place, const FieldPtr& record) {
        using Ptr = typename List::value_type;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(place),
                    std::static_pointer_cast<typename Ptr::element_type>(record));
    }
    static ListKind listFor(std::string_view tag);
    void ensureIndex() const;
    void indexEntry(const FieldPtr& record, ListKind kind, std::uint64_t seq);
    void unindex(const GCField* record, ListKind kind, const std::string& label);
    void labelChanged(GCField* record, const std::string& oldLabel);
    void forgetFamilyMembers();
    bool takeOut(FieldPtr record, ListKind kind);
    // False for a record tagged INDI or FAM that is not of that class.
    static bool isOfItsClass(const GCField& record);
    void buildTemplate(NewFileVersion version);

    std::optional<std::string> path_;
    // The lists are mutable only so that removals can be settled lazily (see settle()).
    mutable std::vector<IndiPtr> individuals_;
    mutable std::vector<FamPtr> families_;
    mutable std::vector<FieldPtr> sources_;
    mutable std::vector<FieldPtr> other_fields_;
    FileEncoding encoding_;
    size_t undefinedBytes_ = 0;
    size_t strayUtf8Bytes_ = 0;
    LoneMarkLines loneMarkLines_;
    std::optional<std::string> readError_;
    std::optional<std::string> mediaOrigin_;
    bool mediaInArchive_ = false;
    std::optional<std::string> saveError_;
    std::optional<FileStamp> stamp_;

    // Label index: for each label, the records that carry it, in the order of all records (by
    // list, then by place in the list), so the first entry is the answer of a lookup. Built on the
    // first lookup; kept right by add, remove, replace and every change of a record's value.
    struct Entry {
        FieldPtr record;  // null once removed (see Many)
        ListKind kind;
        std::uint64_t seq;  // grows with every append, so it orders a list
        bool before(ListKind k, std::uint64_t s) const { return kind != k ? kind < k : seq < s; }
    };
    struct LabelHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Nearly every label names one record, which is held in place, so building the index costs
    // one allocation per label. A label shared by many records (records without a label of their
    // own share their tag) costs O(log n) per add, removal and change, never a copy of its list.
    class EntryList {
    public:
        bool empty() const { return many_ ? many_->live == 0 : !single_.record; }
        const Entry& front() const { return many_ ? many_->entries[many_->firstLive] : single_; }
        // The first entry of that list, or nullptr.
        const Entry* firstOfKind(ListKind kind) const;
        void insert(Entry entry);
        // Takes out the record's first entry of that list; false when it has none.
        bool remove(const GCField* record, ListKind kind);
        // Takes out every entry of the record and appends them to out.
        void removeAll(const GCField* record, std::vector<Entry>& out);

    private:
        // Removed entries keep their place, with a null record, until they outnumber the others.
        struct Many {
            std::vector<Entry> entries;  // in index order
            size_t firstLive = 0;
            size_t live = 0;
            std::unordered_multimap<const GCField*, std::pair<ListKind, std::uint64_t>> where;
            size_t positionOf(ListKind kind, std::uint64_t seq) const;
            void add(Entry entry);
            Entry take(ListKind kind, std::uint64_t seq);
        };
        Entry single_{nullptr, Individuals, 0};
        std::unique_ptr<Many> many_;
    };
    std::unordered_map<std::string, EntryList, LabelHash, std::equal_to<>> labelIndex_;
    std::uint64_t nextSeq_ = 0;
    bool indexBuilt_ = false;

    // Removal by identity is O(1): a removed record is counted here and its list is compacted in
    // one pass the next time that list is read, so removing or replacing thousands of records
    // stays linear. A record may sit in a list more than once; its first occurrences go first.
    // While a change journal wants the places of the records taken out (a step changing few),
    // a removal finds its record's place and takes it out at once.
    using Counts = std::array<int, 4>;
    void settle() const {
        for (int kind = Individuals; kind <= Others; ++kind) settle(static_cast<ListKind>(kind));
    }
    void settle(ListKind kind) const {
        if (!pending_[kind].empty()) compact(kind);
    }
    void compact(ListKind kind) const;
    void ensureMembership() const;
    mutable std::unordered_map<const GCField*, Counts> membership_;  // built on first removal
    mutable bool membershipBuilt_ = false;
    mutable std::array<std::unordered_map<const GCField*, int>, 4> pending_;
    std::uint64_t memberGeneration_ = 0;
    std::unique_ptr<ChangeJournal> journal_;
};
