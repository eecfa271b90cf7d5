#pragma once
// Marks a tool window keeps for a document's file (findings ignored, pairs that are not the same
// person), in the settings under the file's absolute path. A document never saved keeps its marks
// for the session; when it is saved they join the file's.

#include <set>
#include <string>
#include <utility>

class MyDocument;

class FileMarks {
public:
    explicit FileMarks(std::string keyPrefix) : prefix_(std::move(keyPrefix)) {}

    // Takes the marks stored for the document's file.
    void load(const MyDocument* document);
    bool contains(const std::string& mark) const { return marks_.count(mark) != 0; }
    // Sets or clears one mark and stores the file's marks.
    void set(const std::string& mark, bool on, const MyDocument* document);

private:
    // The settings key of the document's marks; empty for a document never saved.
    std::string key(const MyDocument* document) const;
    void store(const std::string& key) const;

    std::string prefix_;
    std::set<std::string> marks_;  // as stored for the file, or this session's
};
