/*
 * Reads, checks and writes zip archives that hold a GEDCOM document with its media, and copies
 * single entries out to temporary files. Both ways of opening an archive pass through
 * checkEntries, which fills the entry list that has, read and write later search, so no Archive
 * exists with unchecked names or sizes. Saving goes from writeStore, which gathers the old archive
 * and the files beside the document, to write, which builds the new archive in memory and then
 * replaces the target. Failures come back as an empty result or false, with a reason in error when
 * the caller passed one.
 */
#include "Gedzip.h"

#include <stdlib.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "FAM.h"
#include "FileIO.h"
#include "GCFile.h"
#include "INDI.h"
#include "MediaLinks.h"

namespace fs = std::filesystem;

namespace gedzip {

namespace {

std::string named(std::string_view name) {
    return "\xe2\x80\x9c" + std::string(name) + "\xe2\x80\x9d";
}

// The text is copied into the result, so the caller may call zip_error_fini or close the handle
// afterwards. It has to be called before that, because zip_error_strerror returns memory that
// belongs to the error.
std::string libzipReason(zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
        case ZIP_ER_NOZIP:
            return "it is not a zip archive";
        case ZIP_ER_INCONS:
            return "the zip archive is damaged";
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_ENCRNOTSUPP:
            return "it is encrypted";
        default:
            return zip_error_strerror(error);
    }
}

bool isFolderName(std::string_view name) {
    return !name.empty() && name.back() == '/';
}

}  // namespace

struct Archive::Zip {
    // The zip source reads straight from this buffer without a copy, so it may not change or move
    // while zip is open. Zip is held by pointer, which keeps even a short string's inline bytes at
    // one address.
    std::string bytes;  // what a buffer source reads from; empty for a file
    zip_t* zip = nullptr;
    struct Entry {
        std::string name;
        zip_uint64_t index;
        zip_uint64_t size;
    };
    std::vector<Entry> entries;
    // Runs before the members are destroyed, so libzip lets go of bytes while they still exist. It
    // also closes the handle when checkEntries rejects an archive.
    ~Zip() {
        if (zip) zip_discard(zip);
    }
    // When two entries share a name the first one wins. Folder entries are in the list too, so
    // callers that want file data must rule them out themselves.
    const Entry* find(std::string_view name) const {
        for (const Entry& e : entries)
            if (e.name == name) return &e;
        return nullptr;
    }
};

bool hasGedzipName(std::string_view path) {
    if (path.size() < 4) return false;
    std::string end(path.substr(path.size() - 4));
    // Only ASCII letters are folded, whatever the locale: "Family.GDZ" and "family.gdz" both
    // match.
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return end == ".gdz";
}

bool looksLikeZip(std::string_view bytes) {
    // A local file header, or the end record of an empty archive.
    return bytes.starts_with(std::string_view("PK\x03\x04", 4)) ||
           bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

std::optional<std::string> unsafeEntryName(std::string_view name) {
    const std::string why = "its entry " + named(name) + " would lead out of the archive";
    if (name.empty()) return "it holds an entry without a name";
    if (name.find('\0') != std::string_view::npos) return why;
    if (name.front() == '/' || name.front() == '\\') return why;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return why;
    // Both separators count: the archive may have been made on Windows.
    size_t start = 0;
    // The last part has no separator after it, so end becomes name.size() and the next start lies
    // one past it, which ends the loop. In "media/../x" the parts are 0 to 5 and then 6 to 8,
    // which is ".." and is refused; "a..b" is one part and passes.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return why;
        start = end + 1;
    }
    return std::nullopt;
}

Archive::Archive(std::unique_ptr<Zip> zip) : zip_(std::move(zip)) {
    for (const auto& e : zip_->entries)
        if (!isFolderName(e.name)) names_.push_back(e.name);
}

// Defined here because the unique_ptr needs the complete Zip to delete it, and the header only
// declares that type.
Archive::~Archive() = default;

namespace {

// Checks names and sizes of an opened archive of `archiveSize` bytes; fills its entries.
bool checkEntries(Archive::Zip& z, std::uint64_t archiveSize, Limits limits, std::string* error);

}  // namespace

std::unique_ptr<Archive> Archive::fromBytes(std::string bytes, std::string* error, Limits limits) {
    if (!looksLikeZip(bytes)) {
        if (error) *error = "it is not a zip archive";
        return nullptr;
    }
    auto z = std::make_unique<Zip>();
    // The bytes must reach their final place before data() is taken on the next step, since the
    // source keeps that pointer.
    z->bytes = std::move(bytes);
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* source = zip_source_buffer_create(z->bytes.data(), z->bytes.size(), 0, &ze);
    if (source) {
        z->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
        // A successful open takes over the source; after a failed one it still belongs to this
        // function.
        if (!z->zip) zip_source_free(source);
    }
    if (!z->zip) {
        if (error) *error = libzipReason(&ze);
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);
    if (!checkEntries(*z, z->bytes.size(), limits, error)) return nullptr;
    return std::unique_ptr<Archive>(new Archive(std::move(z)));
}

std::unique_ptr<Archive> Archive::fromFile(const std::string& path, std::string* error,
                                           Limits limits) {
    std::error_code ec;
    // The size on disk is what the ratio limit is measured against in checkEntries.
    const auto size = fs::file_size(path, ec);
    if (ec) {
        if (error) *error = ec.message();
        return nullptr;
    }
    auto z = std::make_unique<Zip>();
    int code = 0;
    z->zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z->zip) {
        zip_error_t ze;
        // zip_open reports a bare code, which is wrapped in a zip_error_t so that both ways of
        // opening share libzipReason.
        zip_error_init_with_code(&ze, code);
        if (error) *error = libzipReason(&ze);
        zip_error_fini(&ze);
        return nullptr;
    }
    if (!checkEntries(*z, size, limits, error)) return nullptr;
    return std::unique_ptr<Archive>(new Archive(std::move(z)));
}

namespace {

bool checkEntries(Archive::Zip& z, std::uint64_t archiveSize, Limits limits, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const zip_int64_t count = zip_get_num_entries(z.zip, 0);
    if (count < 0) return fail("the zip archive is damaged");
    std::uint64_t total = 0;
    // With the default limits, an archive of 1 MiB may expand to 100 MiB. From about 43 MB upwards
    // the fixed total of 4 GiB is the tighter bound.
    const std::uint64_t byRatio = archiveSize * limits.ratio;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(z.zip, index, ZIP_FL_ENC_GUESS);
        if (!name) return fail("the zip archive is damaged");
        if (auto unsafe = unsafeEntryName(name)) return fail(*unsafe);
        zip_stat_t st;
        // A successful call may still leave fields unset. Without the valid bit st.size would be
        // meaningless, and both the limits and read depend on it.
        if (zip_stat_index(z.zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return fail("the zip archive is damaged");
        total += st.size;
        // The entry's own size is tested first: total was within the limit before the addition, so
        // the sum can wrap only if st.size is itself over the limit, and that is caught here.
        if (st.size > limits.total || total > limits.total)
            return fail("its entries would expand to more than " +
                        std::to_string(limits.total >> 30) + " GiB");
        if (total > byRatio)
            return fail("its entries would expand to more than " + std::to_string(limits.ratio) +
                        " times the archive's size");
        // Entries are added only after passing each test. After a failure the list is partly
        // filled, and the callers drop the whole Zip.
        z.entries.push_back({name, index, st.size});
    }
    return true;
}

}  // namespace

bool Archive::has(std::string_view name) const {
    return zip_->find(name) != nullptr;
}

std::optional<std::string> Archive::read(std::string_view name, std::string* error) const {
    const Zip::Entry* entry = zip_->find(name);
    if (!entry || isFolderName(name)) {
        if (error) *error = "the archive holds no " + named(name);
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(zip_->zip, entry->index, 0);
    if (!file) {
        if (error) *error = named(name) + ": " + libzipReason(zip_get_error(zip_->zip));
        return std::nullopt;
    }
    std::string bytes;
    // checkEntries has bounded this size by the total limit, so the reservation cannot exceed it.
    bytes.reserve(entry->size);
    char chunk[65536];
    std::optional<std::string> why;
    for (;;) {
        const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            why = libzipReason(zip_file_get_error(file));
            break;
        }
        if (n == 0) break;
        // The checks above trusted the directory's size: never read past it.
        if (static_cast<zip_uint64_t>(n) > entry->size - bytes.size()) {
            why = "it is larger than the archive's directory says";
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    zip_fclose(file);
    // A stream that ends early gives n == 0 like a complete one, so only this comparison tells
    // them apart.
    if (!why && bytes.size() != entry->size)
        why = "it is shorter than the archive's directory says";
    if (why) {
        if (error) *error = named(name) + ": " + *why;
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> documentOf(std::string zipBytes, std::string* error) {
    auto archive = Archive::fromBytes(std::move(zipBytes), error);
    if (!archive) return std::nullopt;
    if (!archive->has(kDocumentEntry)) {
        if (error)
            *error = "it is a zip archive without " + named(kDocumentEntry) +
                     " at its top, so it holds no GEDCOM document";
        return std::nullopt;
    }
    return archive->read(kDocumentEntry, error);
}

bool write(const std::string& path, std::string_view document, const Archive* keep,
           const std::vector<Member>& files, std::string* error, std::string* written) {
    zip_error_t ze;
    zip_error_init(&ze);
    // An empty buffer that libzip grows as it writes. The target path is not touched until the
    // archive is complete, so it may be the same file that keep is being read from.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* out = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &ze) : nullptr;
    if (!out) {
        if (error) *error = libzipReason(&ze);
        if (buffer) zip_source_free(buffer);
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    // The extra reference is this function's own: zip_close and zip_discard release only libzip's,
    // so each path below must free buffer exactly once.
    zip_source_keep(buffer);  // read back after zip_close
    std::string why;
    // Keeps the first failure in why and turns later calls into no-ops that merely free their
    // source. Once zip_file_add succeeds, the source belongs to out; when it fails, it is still
    // ours to free.
    auto add = [&](const std::string& name, zip_source_t* source, bool store) {
        if (!why.empty()) {
            if (source) zip_source_free(source);
            return;
        }
        const zip_int64_t index =
            source ? zip_file_add(out, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            why = named(name) + ": " + zip_strerror(out);
            return;
        }
        // Images and other media are compressed already; packing them again only costs time.
        if (store) zip_set_file_compression(out, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    };
    // None of the sources is copied when added: libzip reads them in zip_close. The document's
    // text and the archive in keep therefore have to stay valid until then.
    add(std::string(kDocumentEntry), zip_source_buffer(out, document.data(), document.size(), 0),
        false);
    // Names already taken, starting with the document's. zip_file_add refuses a name that exists,
    // so one duplicate would fail the whole save; skipping it here lets the first holder win, and
    // entries of keep go before files.
    std::set<std::string> names{std::string(kDocumentEntry)};
    if (keep) {
        for (const auto& e : keep->zip_->entries) {
            if (e.name == kDocumentEntry || isFolderName(e.name) || !names.insert(e.name).second)
                continue;
            // The compressed data is copied as it is: the entry stays byte for byte.
            add(e.name, zip_source_zip(out, keep->zip_->zip, e.index, ZIP_FL_COMPRESSED, 0, -1),
                false);
        }
    }
    for (const Member& m : files) {
        // A member with an unsuitable name is skipped without an error, and so is one whose name
        // keep supplied: the archived copy is preferred to the file on disk.
        if (unsafeEntryName(m.entry) || !names.insert(m.entry).second) continue;
        add(m.entry, zip_source_file(out, m.path.c_str(), 0, -1), true);
    }
    if (!why.empty()) {
        zip_discard(out);
        zip_source_free(buffer);
        if (error) *error = why;
        return false;
    }
    // A failed zip_close leaves out open, so it must be discarded here, after its error text has
    // been copied. After a successful close out is gone and only buffer may be used.
    if (zip_close(out) != 0) {
        if (error) *error = zip_strerror(out);
        zip_discard(out);
        zip_source_free(buffer);
        return false;
    }
    std::string bytes;
    zip_stat_t st;
    bool ok = zip_source_open(buffer) == 0;
    if (ok && zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        bytes.resize(st.size);
        ok = zip_source_read(buffer, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size);
    } else {
        ok = false;
    }
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (!ok) {
        if (error) *error = "the archive could not be built";
        return false;
    }
    // written is filled only after the file is in place, so a failed save leaves the caller's
    // string as it was.
    if (!writeFileAtomically(path, bytes, error)) return false;
    if (written) *written = std::move(bytes);
    return true;
}

namespace {

// Every line of the store, records' own lines included, without recursion.
template <class Fn>
void forEachLine(const GCFile& store, Fn fn) {
    // Lines waiting for their visit. The last subfield pushed is taken first, so a record with
    // subfields A and B is visited as record, B with all below it, then A. The pointers lead into
    // the store, so fn must not change its tree.
    std::vector<const GCField*> stack;
    auto walk = [&](const GCField& record) {
        stack.push_back(&record);
        while (!stack.empty()) {
            const GCField* line = stack.back();
            stack.pop_back();
            fn(*line);
            for (const FieldPtr& f : line->subfields()) stack.push_back(f.get());
        }
    };
    for (const auto& r : store.individuals()) walk(*r);
    for (const auto& r : store.families()) walk(*r);
    for (const auto& r : store.sources()) walk(*r);
    for (const auto& r : store.otherRecords()) walk(*r);
}

}  // namespace

std::vector<Member> mediaBeside(const GCFile& store, const std::string& origin) {
    std::error_code ec;
    fs::path folder = fs::absolute(fs::path(origin), ec).parent_path();
    if (ec) return {};
    const bool seven = store.isGedcom7();
    std::vector<Member> members;
    std::set<std::string> seen;
    forEachLine(store, [&](const GCField& line) {
        if (line.fieldType() != "FILE") return;
        const media::Location where = media::locate(line.fieldValue(), seven, origin);
        if (!where.path) return;
        fs::path file(*where.path);
        // A 5.5 path is written as it is; a relative one means the document's folder.
        if (file.is_relative()) file = folder / file;
        // Resolves "." and ".." in the text before the comparison with folder. For the folder
        // /data/tree, "media/../a.jpg" becomes /data/tree/a.jpg and the entry "a.jpg", while
        // "../b.jpg" becomes /data/b.jpg, is relative as "../b.jpg", and is left out.
        file = file.lexically_normal();
        const fs::path inside = file.lexically_relative(folder);
        if (inside.empty() || *inside.begin() == ".." || inside == ".") return;
        const std::string entry = inside.generic_string();
        // The document's name is reserved. The name test also catches what this platform's path
        // rules may miss: where "\" is an ordinary character, "..\x.jpg" is a single part here but
        // leads upwards on Windows.
        if (entry == kDocumentEntry || unsafeEntryName(entry)) return;
        std::error_code missing;
        // A name enters seen only when the file exists, and a file named by several FILE lines is
        // packed once.
        if (!fs::is_regular_file(file, missing) || !seen.insert(entry).second) return;
        members.push_back({entry, file.string()});
    });
    return members;
}

bool writeStore(const std::string& path, std::string_view document, const GCFile& store,
                std::string* error, std::string* written) {
    const auto& origin = store.mediaOrigin();
    std::unique_ptr<Archive> keep;
    if (origin && store.mediaInArchive()) {
        std::string why;
        // keep stays open until write returns, because its compressed entries are read during that
        // call.
        keep = Archive::fromFile(*origin, &why);
        // Saving without them would drop the media the archive held.
        if (!keep) {
            if (error)
                *error = "the media in " + named(fs::path(*origin).filename().string()) +
                         " cannot be read: " + why;
            return false;
        }
    }
    // This runs for an archive origin too; write then drops the files whose names the archive
    // already holds. A store without an origin is saved as the document alone.
    const std::vector<Member> files = origin ? mediaBeside(store, *origin) : std::vector<Member>{};
    return write(path, document, keep.get(), files, error, written);
}

namespace {

// The private folder entries are copied to, and what is there; removed at exit.
class ExtractFolder {
public:
    ~ExtractFolder() {
        if (folder_.empty()) return;
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // Guards copies, next and the folder's creation; callers hold it for the whole lookup and
    // copy.
    std::mutex mutex;
    std::map<std::string, std::string> copies;  // key -> copied file
    unsigned next = 0;
    // Made on first use, readable by this user only.
    const std::string* folder(std::string* error) {
        if (!folder_.empty()) return &folder_;
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string name = (base / "kinloom-media-XXXXXX").string();
        // mkdtemp replaces the X's within name itself. folder_ is set only after success, so a
        // failure is tried again on the next call and the destructor never removes a folder that
        // was not made.
        if (!mkdtemp(name.data())) {
            if (error) *error = "no private temporary folder could be made";
            return nullptr;
        }
        folder_ = name;
        return &folder_;
    }

private:
    std::string folder_;
};

ExtractFolder& extractFolder() {
    // Built on first use and destroyed at normal exit, which is when the copies are removed.
    static ExtractFolder folder;
    return folder;
}

// The entry's last name part, reduced to characters every file system and viewer accepts; its
// ending tells a viewer what it is.
std::string safeFileName(std::string_view entry) {
    const size_t slash = entry.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? entry : entry.substr(slash + 1));
    // Works byte by byte, so a character of two UTF-8 bytes becomes two underscores. "media/a
    // b.jpg" gives "a_b.jpg", and a name ending in a separator gives "entry".
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain) c = '_';
    }
    return name.empty() ? "entry" : name;
}

}  // namespace

std::optional<std::string> extractedEntry(const std::string& archivePath, const std::string& entry,
                                          std::string* error, bool* missing) {
    if (missing) *missing = false;
    std::error_code ec;
    const auto size = fs::file_size(archivePath, ec);
    const auto time = ec ? fs::file_time_type{} : fs::last_write_time(archivePath, ec);
    if (ec) {
        if (error) *error = ec.message();
        return std::nullopt;
    }
    // Size and time are part of the key, so a rewritten archive gets a fresh copy instead of the
    // old one. The NUL bytes keep neighbouring fields from running together.
    const std::string key = archivePath + '\0' + entry + '\0' + std::to_string(size) + '\0' +
                            std::to_string(time.time_since_epoch().count());
    ExtractFolder& cache = extractFolder();
    // Held through reading and writing, so two threads that ask for the same entry produce one
    // copy; requests for other entries wait meanwhile.
    std::lock_guard lock(cache.mutex);
    // The copy may have been deleted from the temporary folder since, so it is looked for on disk
    // and made again if gone.
    if (auto it = cache.copies.find(key); it != cache.copies.end() && fs::exists(it->second, ec))
        return it->second;
    auto archive = Archive::fromFile(archivePath, error);
    if (!archive) return std::nullopt;
    // Tested apart from read, which fails for damaged entries as well: only this branch sets
    // missing.
    if (!archive->has(entry)) {
        if (missing) *missing = true;
        if (error) *error = "the archive holds no " + named(entry);
        return std::nullopt;
    }
    auto bytes = archive->read(entry, error);
    if (!bytes) return std::nullopt;
    const std::string* folder = cache.folder(error);
    if (!folder) return std::nullopt;
    // The running number keeps entries with equal last parts apart: "a/x.jpg" and "b/x.jpg" may
    // become "0-x.jpg" and "1-x.jpg".
    const std::string target =
        (fs::path(*folder) / (std::to_string(cache.next++) + "-" + safeFileName(entry))).string();
    AtomicWriteOptions options;
    options.durable = false;
    options.followLinks = false;
    if (!writeFileAtomically(target, *bytes, error, options)) return std::nullopt;
    // Recorded only after the write succeeded, so a failed copy is never handed out; a key whose
    // file had vanished gets the new path.
    cache.copies[key] = target;
    return target;
}

}  // namespace gedzip
