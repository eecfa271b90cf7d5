#pragma once
// Atomic writing of the many small files of a web site.
//
// Like writeFileAtomically (a temporary file in the same folder replaces the target only when
// complete, keeping the target's permissions) but without a flush to disk per file: a site of
// 100,000 pages spent minutes in fsync. The writer flushes the whole file system once at the end.
// A symbolic link at the target is replaced, not followed, so a page never lands outside its folder.

#include <string>
#include <string_view>

bool writePageFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Flushes the file system that holds folder; false with a reason when it could not.
bool flushFolder(const std::string& folder, std::string* error = nullptr);
