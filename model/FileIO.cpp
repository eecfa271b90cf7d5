#include "FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {
void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}
bool protectedFile(const std::string& path, const struct stat& st) {
    if (::geteuid() == 0) return (st.st_mode & S_IWUSR) == 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}
}  // namespace

bool isWriteProtected(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && protectedFile(path, st);
}

namespace {
std::int64_t nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Every status change (a write, a rename over it, a touch) moves the status time, which no
// program can set; a file replaced by another is another inode.
FileStamp stampFrom(const std::string& path, const struct stat& st, std::string_view bytes) {
    return {path,
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(bytes.size()),
            nanoseconds(st.st_mtim),
            nanoseconds(st.st_ctim),
            std::hash<std::string_view>{}(bytes)};
}
}  // namespace

std::optional<FileStamp> stampOfFile(const std::string& path, std::string_view bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stampFrom(path, st, bytes);
}

bool changedSince(const FileStamp& stamp) {
    struct stat st {};
    if (::stat(stamp.path.c_str(), &st) != 0) return false;
    if (static_cast<std::uint64_t>(st.st_dev) == stamp.device &&
        static_cast<std::uint64_t>(st.st_ino) == stamp.inode && st.st_size == stamp.size &&
        nanoseconds(st.st_mtim) == stamp.modified && nanoseconds(st.st_ctim) == stamp.statusChanged)
        return false;
    // Something was done to it: the bytes tell whether anything changed.
    auto bytes = readWholeFile(stamp.path);
    return !bytes || bytes->size() != static_cast<size_t>(stamp.size) ||
           std::hash<std::string_view>{}(*bytes) != stamp.hash;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string* error,
                                         FileStamp* stamp) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        setError(error, S_ISDIR(st.st_mode) ? "it is a folder, not a file" : std::strerror(errno));
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (stamp) *stamp = stampFrom(path, st, data);
    return data;
}

namespace {

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A device, a FIFO or a socket is not replaced but written to, so "/dev/stdout" works and
// "/dev/null" stays a device.
bool writeThrough(const std::string& path, mode_t type, std::string_view bytes,
                  std::string* error) {
    int fd = -1;
    if (S_ISSOCK(type)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            setError(error, std::strerror(ENAMETOOLONG));
            return false;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            int err = errno;
            ::close(fd);
            errno = err;
            fd = -1;
        }
    } else {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    }
    if (fd < 0) {
        setError(error, std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, bytes);
    int err = errno;
    if (::close(fd) != 0 && written) {
        err = errno;
        setError(error, std::strerror(err));
        return false;
    }
    if (!written) setError(error, std::strerror(err));
    return written;
}

// The file a chain of symbolic links ends at, whether or not it exists; the path itself when it
// is no link. Nothing when the chain does not end (a loop).
std::optional<std::string> linkTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        char buf[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n < 0) return errno == ELOOP ? std::nullopt : std::optional(path);
        std::string next(buf, static_cast<size_t>(n));
        if (!next.starts_with('/')) {
            auto slash = path.rfind('/');
            if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        }
        path = std::move(next);
    }
    return std::nullopt;
}

// "." + name + ".kinloom-", the name cut so that the whole temporary name, with the six characters
// mkstemp adds, fits a file name (255 bytes), at a character boundary of UTF-8.
std::string temporaryPrefix(const std::string& base) {
    constexpr std::string_view kMark = ".kinloom-";
    constexpr size_t kNameMax = 255, kAround = 1 + kMark.size() + 6;
    size_t keep = std::min(base.size(), kNameMax - kAround);
    while (keep > 0 && keep < base.size() &&
           (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + base.substr(0, keep) + std::string(kMark);
}

bool isTemporaryOf(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        });
}

// A save killed part-way leaves its temporary behind; a running save holds a lock on its own, so
// whatever can be locked here is left over. Failures only leave a file in place.
void removeStaleTemporaries(const std::string& dir, const std::string& prefix) {
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
        if (!isTemporaryOf(entry->d_name, prefix)) continue;
        const std::string path = (dir == "/" ? "" : dir) + "/" + entry->d_name;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            S_ISREG(held.st_mode) && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(folder);
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         AtomicWriteOptions options) {
    struct stat st {};
    const bool exists =
        (options.followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            setError(error, "it is a folder, not a file");
            return false;
        }
        return writeThrough(path, st.st_mode & S_IFMT, bytes, error);
    }
    // The rename would replace it all the same, since only the folder's permissions count.
    if (exists && S_ISREG(st.st_mode) && protectedFile(path, st)) {
        setError(error, "it is write-protected");
        return false;
    }
    std::string target = path;
    if (options.followLinks) {
        char resolved[PATH_MAX];
        if (exists && ::realpath(path.c_str(), resolved)) {
            target = resolved;
        } else if (!exists) {
            // A link to a missing file makes that file, as writing through the link would.
            auto end = linkTarget(path);
            if (!end) {
                setError(error, std::strerror(ELOOP));
                return false;
            }
            target = *end;
        }
    }

    std::string dir = ".";
    std::string base = target;
    if (auto slash = target.rfind('/'); slash != std::string::npos) {
        dir = slash == 0 ? "/" : target.substr(0, slash);
        base = target.substr(slash + 1);
    }
    const std::string prefix = temporaryPrefix(base);
    if (options.removeLeftOvers) removeStaleTemporaries(dir, prefix);
    std::string tmp;
    int fd = -1;
    for (;;) {
        tmp = (dir == "/" ? "" : dir) + "/" + prefix + "XXXXXX";
        fd = ::mkstemp(tmp.data());
        if (fd < 0) {
            setError(error, std::strerror(errno));
            return false;
        }
        // The lock tells another save that this temporary is in use. One that removed it as left
        // over before the lock was taken leaves it unlinked; then start again with a new one.
        struct stat own {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &own) != 0 || own.st_nlink > 0) break;
        ::close(fd);
    }
    // Closing fd reports late write errors; this second descriptor keeps the lock until the
    // temporary has been renamed.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    auto release = [&] {
        if (held >= 0) ::close(held);
    };
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        release();
        setError(error, std::strerror(err));
        return false;
    };
    mode_t mode;
    if (exists && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) return fail(errno);
    if (!writeAll(fd, bytes)) return fail(errno);
    if (options.durable && ::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        release();
        setError(error, std::strerror(err));
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        release();
        setError(error, std::strerror(err));
        return false;
    }
    release();
    return true;
}

bool syncFolder(const std::string& folder, std::string* error) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, std::strerror(errno));
        return false;
    }
    const bool ok = ::syncfs(fd) == 0;
    if (!ok) setError(error, std::strerror(errno));
    ::close(fd);
    return ok;
}
