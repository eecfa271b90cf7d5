#pragma once
// The working tree of a conversion: lines in one flat pool, linked by index, so that lines move
// between parents and levels freely and nothing recurses as deep as the file nests. Read from a
// store, changed, then read into a new store as GEDCOM text.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GCFile;

namespace convert::detail {

constexpr size_t kNone = static_cast<size_t>(-1);

struct Node {
    std::string tag;
    std::optional<std::string> value;
    std::string label;  // records only: "@X@", or "" for none
    std::vector<size_t> kids;
};

class Tree {
public:
    // The store's records in the order it writes them; bare trailers left out.
    static Tree of(const GCFile& store);

    std::vector<Node> nodes;
    std::vector<size_t> records;

    Node& at(size_t n) { return nodes[n]; }
    size_t add(std::string tag, std::optional<std::string> value = std::nullopt);
    // Adds a new line under `parent` and returns it.
    size_t addUnder(size_t parent, std::string tag, std::optional<std::string> value = {});
    size_t child(size_t n, std::string_view tag) const;
    void removeKids(size_t n, std::string_view tag);
    // The line's text with its CONC lines appended (to the line or the CONT line they follow);
    // the CONC lines go.
    void joinConc(size_t n);
    // The GEDCOM text, one line per node, levels from the nesting.
    std::string text() const;
};

// The store that `rules` make of the tree of `store`, in UTF-8, finding its media where the
// original found them. `owner`, when given, holds `store` and lets it go once the tree is read;
// the tree goes once its text is written: the new store takes their room.
std::unique_ptr<GCFile> convertedStore(const GCFile& store, std::unique_ptr<GCFile> owner,
                                       const std::function<void(Tree&)>& rules);

// The store's text as it writes it, read into a new store.
std::unique_ptr<GCFile> copyOf(const GCFile& store);

}  // namespace convert::detail
