/*
 * Holds a document as a flat tree while it is converted: the store is read into nodes, the rules
 * change them, and the result is written as text and loaded into a new store. All nodes lie in one
 * vector and refer to each other by index, so adding one keeps the links but may move the nodes
 * and spoil references to them. Removing a line just unhooks it, and text() writes what can be
 * reached from the records. copyOf() needs no tree and goes straight through text.
 */
#include "ConvertTree.h"

#include <utility>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace convert::detail {

namespace {

// A record's label and tag as the reader keeps them: the label as the value (the tag itself for a
// record without one), the tag and any text as the type. A label holding a space was cut at it.
void splitRecord(const GCField& record, Node& node) {
    std::string label = record.fieldValue();
    std::string type = record.fieldType();
    if (label.starts_with('@') && !label.ends_with('@')) {
        // "@I 1@ INDI" arrives as label "@I" and type "1@ INDI". The "@ " is found at 1, so "1@"
        // goes back to the label, giving "@I 1@", and "INDI" is left.
        const size_t end = type.find("@ ");
        if (end != std::string::npos) {
            label += " " + type.substr(0, end + 1);
            type = type.substr(end + 2);
        }
    }
    const size_t space = type.find(' ');
    node.tag = type.substr(0, space);
    if (space != std::string::npos) node.value = type.substr(space + 1);
    // A value equal to the tag means the record has no label, so the field stays empty.
    if (label != node.tag) node.label = label;
}

}  // namespace

Tree Tree::of(const GCFile& store) {
    Tree tree;
    const FieldPtr header = store.recordWithLabel("HEAD");
    std::vector<const GCField*> records;
    // The header leads whatever its place in the lists below; To7::run() looks for it in the first
    // record.
    if (header) records.push_back(header.get());
    auto addList = [&](const auto& list) {
        for (const auto& r : list) {
            const GCField* record = r.get();
            if (record == header.get()) continue;
            // text() writes a TRLR of its own, so a bare one is left out.
            if (record->fieldType() == "TRLR" && record->numSubfields() == 0) continue;
            records.push_back(record);
        }
    };
    addList(store.individuals());
    addList(store.families());
    addList(store.sources());
    addList(store.otherRecords());
    // Room for every line at once: growing a pool of millions of lines step by step moves it
    // again and again.
    size_t lines = 0;
    std::vector<const GCField*> pending(records.begin(), records.end());
    while (!pending.empty()) {
        const GCField* f = pending.back();
        pending.pop_back();
        ++lines;
        for (const FieldPtr& sub : f->subfields()) pending.push_back(sub.get());
    }
    // An eighth more, and 64, for lines the rules add: 8000 lines reserve 9064 nodes.
    tree.nodes.reserve(lines + lines / 8 + 64);
    tree.records.reserve(records.size() + records.size() / 8 + 16);
    std::vector<std::pair<const GCField*, size_t>> stack;
    for (const GCField* record : records) {
        const size_t n = tree.add("");
        splitRecord(*record, tree.nodes[n]);
        tree.records.push_back(n);
        stack.emplace_back(record, n);
        while (!stack.empty()) {
            const auto [field, node] = stack.back();
            stack.pop_back();
            tree.nodes[node].kids.reserve(field->subfields().size());
            for (const FieldPtr& sub : field->subfields()) {
                // The lines below one parent are added in file order in this loop. The stack
                // decides just which parent is filled next.
                const size_t k = tree.addUnder(node, sub->fieldType(), sub->value());
                stack.emplace_back(sub.get(), k);
            }
        }
    }
    return tree;
}

size_t Tree::add(std::string tag, std::optional<std::string> value) {
    nodes.push_back(Node{std::move(tag), std::move(value), {}, {}});
    return nodes.size() - 1;
}

size_t Tree::addUnder(size_t parent, std::string tag, std::optional<std::string> value) {
    const size_t n = add(std::move(tag), std::move(value));
    // The parent is looked up after add(), which may have moved it.
    nodes[parent].kids.push_back(n);
    return n;
}

size_t Tree::child(size_t n, std::string_view tag) const {
    for (const size_t k : nodes[n].kids)
        if (nodes[k].tag == tag) return k;
    return kNone;
}

void Tree::removeKids(size_t n, std::string_view tag) {
    std::erase_if(nodes[n].kids, [&](size_t k) { return nodes[k].tag == tag; });
}

void Tree::joinConc(size_t n) {
    std::vector<size_t> kept;
    // For "ab", CONC "cd", CONT "ef", CONC "gh" the line becomes "abcd" and its CONT "efgh".
    size_t last = n;  // the line the next CONC continues
    for (const size_t k : nodes[n].kids) {
        if (nodes[k].tag == "CONC") {
            if (nodes[k].value)
                nodes[last].value = nodes[last].value.value_or("") + *nodes[k].value;
            // Lines found under a CONC would be lost with it, so they move up to the line itself.
            kept.insert(kept.end(), nodes[k].kids.begin(), nodes[k].kids.end());
            continue;
        }
        // After any other line a CONC continues the parent's own text again.
        last = nodes[k].tag == "CONT" ? k : n;
        kept.push_back(k);
    }
    nodes[n].kids = std::move(kept);
}

std::string Tree::text() const {
    std::string out;
    size_t size = 8;
    // The extra 8 a line covers level, spaces and line end, and the 8 at the start covers the
    // closing TRLR line.
    for (const Node& node : nodes)
        size += 8 + node.label.size() + node.tag.size() + (node.value ? node.value->size() : 0);
    out.reserve(size);
    std::vector<std::pair<size_t, int>> stack;
    for (const size_t record : records) {
        stack.emplace_back(record, 0);
        while (!stack.empty()) {
            const auto [n, level] = stack.back();
            stack.pop_back();
            const Node& node = nodes[n];
            out += std::to_string(level);
            if (level == 0 && !node.label.empty()) out.append(" ").append(node.label);
            out.append(" ").append(node.tag);
            // An empty value is written like a missing one, without a trailing space.
            if (node.value && !node.value->empty()) out.append(" ").append(*node.value);
            out += '\n';
            for (auto k = node.kids.rbegin(); k != node.kids.rend(); ++k)
                stack.emplace_back(*k, level + 1);
        }
    }
    out += "0 TRLR\n";
    return out;
}

std::unique_ptr<GCFile> convertedStore(const GCFile& store, std::unique_ptr<GCFile> owner,
                                       const std::function<void(Tree&)>& rules) {
    Tree tree = Tree::of(store);
    // All that is needed from the store is read before the owner is released, as both may be the
    // same object. Where the caller keeps the store, the owner is null and the release does
    // nothing.
    const auto origin = store.mediaOrigin();
    const bool inArchive = store.mediaInArchive();
    owner.reset();
    rules(tree);
    const std::string text = tree.text();
    // The tree's memory is freed before loading, so that tree and new store do not both take room.
    tree = Tree{};
    auto out = GCFile::emptyStore();
    out->loadText(text);
    // The default encoding, where copyOf() carries over the source's.
    out->setEncoding(FileEncoding{});
    out->setMediaOrigin(origin, inArchive);
    return out;
}

std::unique_ptr<GCFile> copyOf(const GCFile& source) {
    std::string text;
    source.appendText(text, 0);
    auto store = GCFile::emptyStore();
    store->loadText(text);
    store->setEncoding(source.encoding());
    store->setMediaOrigin(source.mediaOrigin(), source.mediaInArchive());
    return store;
}

}  // namespace convert::detail
