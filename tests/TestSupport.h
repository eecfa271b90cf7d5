#pragma once
// Small helpers shared by the tests.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Dates.h"
#include "GCFile.h"

namespace testsupport {

// A link's file name as the file system holds it: every %XX read as its byte.
inline std::string percentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void spit(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A store read from UTF-8 GEDCOM text.
inline std::unique_ptr<GCFile> storeFromText(const std::string& text) {
    auto store = GCFile::emptyStore();
    store->loadText(text);
    return store;
}

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "kinloom-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Fixes "now" for the life of the object: 7 March 2006, 12:00 local time unless told otherwise.
class ScopedClock {
public:
    explicit ScopedClock(std::int64_t seconds = localNoon(2006, 3, 7))
        : clock_(std::make_shared<FixedClock>(seconds)) {
        setClock(clock_);
    }
    ~ScopedClock() { setClock(nullptr); }
    FixedClock& clock() { return *clock_; }
    static std::int64_t localNoon(int y, int m, int d) {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = m - 1;
        tm.tm_mday = d;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        return static_cast<std::int64_t>(mktime(&tm));
    }

private:
    std::shared_ptr<FixedClock> clock_;
};

inline std::filesystem::path samplesDir() {
    return KINLOOM_SAMPLES;
}
inline std::filesystem::path dataDir() {
    return KINLOOM_TEST_DATA;
}

}  // namespace testsupport
