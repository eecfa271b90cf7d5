#pragma once
// Whole-file reading and atomic writing.

#include <optional>
#include <string>
#include <string_view>

// Reads a whole file. On failure returns nothing and, when error is given, a short reason.
std::optional<std::string> readWholeFile(const std::string& path, std::string* error = nullptr);

// Writes a file atomically: a temporary file in the same folder replaces the target only when
// complete, keeping the target's permissions. On failure the target is untouched, the result is
// false and error (when given) receives a short reason.
// `durable` flushes the file to disk before it replaces the target; a caller that writes many
// files (the web site) passes false and flushes once at the end with syncFolder.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         bool durable = true);

// Flushes the file system that holds the folder. False when it could not.
bool syncFolder(const std::string& folder);
