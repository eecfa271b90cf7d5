#pragma once
// GEDZIP: a GEDCOM document and its media in one zip archive (read and written with libzip).
//
//   family.gdz
//     gedcom.ged          the document
//     media/a b.jpg       one entry per local FILE value, named by it (not percent-escaped)
//
// An archive is checked before anything is read from it: every entry name must stay inside the
// archive (no "..", no leading "/" or "\", no drive), and the entries together may not expand
// past a fixed total or ratio of the archive's size. Reading an entry stops at the size the
// archive's directory gives, so a directory that lies cannot make us read without bound.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GCFile;

namespace gedzip {

inline constexpr std::string_view kDocumentEntry = "gedcom.ged";
inline constexpr std::string_view kMediaType = "application/vnd.familysearch.gedcom+zip";

struct Limits {
    std::uint64_t total = std::uint64_t(4) << 30;  // bytes, all entries expanded
    std::uint64_t ratio = 100;                     // times the archive's own size
};

// Whether a path ends in ".gdz" (any letter case).
bool hasGedzipName(std::string_view path);
// Whether bytes begin as a zip archive does.
bool looksLikeZip(std::string_view bytes);
// Why an entry name would lead out of the archive; nothing when it is safe.
std::optional<std::string> unsafeEntryName(std::string_view name);

// A file on this machine to pack under an entry name.
struct Member {
    std::string entry;
    std::string path;
};

class Archive;
// Writes a GEDZIP atomically (the whole archive replaces path only when complete): gedcom.ged
// holding `document`, every entry of `keep` but its gedcom.ged copied unchanged, then the files
// of `files` whose names `keep` does not already hold. `written`, when given, receives the
// archive's bytes.
bool write(const std::string& path, std::string_view document, const Archive* keep,
           const std::vector<Member>& files, std::string* error, std::string* written = nullptr);

// A checked, read-only archive.
class Archive {
public:
    // The archive held in bytes, or in the file at path. Nothing, with the reason in error, for
    // what is not a zip archive or fails the checks above.
    static std::unique_ptr<Archive> fromBytes(std::string bytes, std::string* error,
                                              Limits limits = {});
    static std::unique_ptr<Archive> fromFile(const std::string& path, std::string* error,
                                             Limits limits = {});
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Entry names in the archive's order, folders ("a/") left out.
    const std::vector<std::string>& names() const { return names_; }
    bool has(std::string_view name) const;
    // An entry's bytes; nothing, with the reason, when it is missing, damaged or larger than
    // its directory said.
    std::optional<std::string> read(std::string_view name, std::string* error) const;

    struct Zip;  // the libzip side

private:
    explicit Archive(std::unique_ptr<Zip> zip);
    std::unique_ptr<Zip> zip_;
    std::vector<std::string> names_;
    friend bool write(const std::string&, std::string_view, const Archive*,
                      const std::vector<Member>&, std::string*, std::string*);
};

// The document of the GEDZIP held in bytes: its gedcom.ged. Nothing, with the reason, otherwise.
std::optional<std::string> documentOf(std::string zipBytes, std::string* error);

// The media a store names that exist beside `origin` (the file the store was read from): each
// FILE value that leads to a regular file inside origin's folder, as a relative reference, a
// plain relative path or a file: URI; entry names are those paths relative to the folder.
std::vector<Member> mediaBeside(const GCFile& store, const std::string& origin);

// The bytes of store's document written as a GEDZIP at path: the media come from the archive
// the store was read from, and otherwise from beside the file it was read from.
bool writeStore(const std::string& path, std::string_view document, const GCFile& store,
                std::string* error, std::string* written = nullptr);

// An entry's bytes copied to a file in this process's private temporary folder (made 0700,
// removed at exit), for showing and opening. The same entry of an unchanged archive is copied
// once. Nothing, with the reason, when it cannot be.
// `missing` tells an entry the archive does not hold from one that cannot be read.
std::optional<std::string> extractedEntry(const std::string& archivePath, const std::string& entry,
                                          std::string* error, bool* missing = nullptr);

}  // namespace gedzip
