#pragma once
// Whole-file reading and atomic writing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a file was when it was read or written, to tell later whether another program has changed
// it. Of the bytes only a hash is kept, not a copy.
struct FileStamp {
    std::string path;
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0, statusChanged = 0;  // nanoseconds since 1970
    std::size_t hash = 0;
};

// Reads a whole file. On failure returns nothing and, when error is given, a short reason. When
// stamp is given it receives the stamp of what was read.
std::optional<std::string> readWholeFile(const std::string& path, std::string* error = nullptr,
                                         FileStamp* stamp = nullptr);

// The stamp of the file at path that holds bytes (just written); nothing when it cannot be looked
// at.
std::optional<FileStamp> stampOfFile(const std::string& path, std::string_view bytes);

// Whether another program has changed the stamped file since: it is no longer the same file with
// the same times, and its bytes differ (or cannot be read). A file only touched (the same bytes)
// has not changed, nor one that is gone: writing it loses nothing.
bool changedSince(const FileStamp& stamp);

// Whether the user may not write the existing file or folder at path: its write permission is
// denied to the user. Root passes every permission check, so for root a file without its owner's
// write bit counts as protected: someone took that bit away to keep the file as it is. False when
// there is nothing at path.
bool isWriteProtected(const std::string& path);

struct AtomicWriteOptions {
    // Flush the file to disk before it replaces the target. A caller that writes many files (the
    // web site) passes false and flushes once at the end with syncFolder.
    bool durable = true;
    // Write through a symbolic link to the file it names. False replaces the link itself, so a
    // file written into a folder can never land outside it.
    bool followLinks = true;
    // Remove the temporaries that killed writes of this file left in its folder. A caller that
    // writes many files into one folder (the web site) passes false: each look reads the folder.
    bool removeLeftOvers = true;
};

// Writes a file atomically: a temporary file in the same folder replaces the target only when
// complete, keeping the target's permissions. A write-protected file (isWriteProtected) is never
// replaced: that fails with the reason "it is write-protected". The temporary is locked while in
// use, which tells a running write from a killed one. On failure the target is untouched, the
// result is false and error (when given) receives a short reason. A target that is a device, a FIFO
// or a socket is written to, never replaced; a link to a missing file makes the file it names.
bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr, AtomicWriteOptions options = {});

// Flushes the file system that holds the folder ("" is the current folder). False, with a reason
// in error when given, when it could not.
bool syncFolder(const std::string& folder, std::string* error = nullptr);
