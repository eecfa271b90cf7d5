// People in their own ancestry: the cycles of the child-to-parent links, found as the strongly
// connected components of that graph (Tarjan's algorithm with an explicit stack, since a
// generated line of descent can be deeper than the call stack).

#include <algorithm>

#include "VerifyContext.h"

namespace verifying {
namespace {

// Child-to-parent links in compressed rows: the parents of person p are
// parents[first[p] .. first[p + 1]).
struct ParentGraph {
    std::vector<int> first, parents;
    std::vector<bool> selfLoop;
    size_t size() const { return first.size() - 1; }
    auto of(int p) const {
        return std::pair(parents.begin() + first[static_cast<size_t>(p)],
                         parents.begin() + first[static_cast<size_t>(p) + 1]);
    }
};

// Parents from either side of a link: a family's CHIL lines and a person's FAMC lines. A parent
// named twice is kept twice; it changes nothing in the components.
ParentGraph parentGraph(const Context& c) {
    const size_t n = c.people.size();
    ParentGraph g;
    g.first.assign(n + 1, 0);
    g.selfLoop.assign(n, false);
    // Two passes over the same links: count each person's parents, then place them.
    auto eachEdge = [&](auto&& edge) {
        for (const Family& f : c.families)
            for (int child : f.children)
                for (int parent : {f.husband, f.wife})
                    if (parent >= 0) edge(child, parent);
        for (size_t p = 0; p < n; ++p)
            for (int i = c.people[p].firstLink; i < c.people[p].endLink; ++i)
                if (const Link& link = c.links[static_cast<size_t>(i)];
                    is(*link.line, Tags::get().FAMC)) {
                    const Family& f = c.families[static_cast<size_t>(link.target)];
                    for (int parent : {f.husband, f.wife})
                        if (parent >= 0) edge(static_cast<int>(p), parent);
                }
    };
    eachEdge([&](int child, int parent) {
        ++g.first[static_cast<size_t>(child) + 1];
        if (child == parent) g.selfLoop[static_cast<size_t>(child)] = true;
    });
    for (size_t p = 0; p < n; ++p) g.first[p + 1] += g.first[p];
    g.parents.resize(static_cast<size_t>(g.first[n]));
    std::vector<int> next(g.first.begin(), g.first.end() - 1);
    eachEdge([&](int child, int parent) {
        g.parents[static_cast<size_t>(next[static_cast<size_t>(child)]++)] = parent;
    });
    return g;
}

// The strongly connected components with a cycle, each in ascending order of person.
std::vector<std::vector<int>> cycles(const ParentGraph& g) {
    const int n = static_cast<int>(g.size());
    std::vector<int> order(static_cast<size_t>(n), -1), low(static_cast<size_t>(n), 0);
    std::vector<bool> onStack(static_cast<size_t>(n), false);
    std::vector<int> stack;
    std::vector<std::pair<int, int>> calls;  // person, index of the next parent to visit
    std::vector<std::vector<int>> found;
    int counter = 0;
    for (int root = 0; root < n; ++root) {
        if (order[static_cast<size_t>(root)] >= 0) continue;
        calls.emplace_back(root, 0);
        while (!calls.empty()) {
            auto& [v, next] = calls.back();
            const auto sv = static_cast<size_t>(v);
            if (next == 0 && order[sv] < 0) {
                order[sv] = low[sv] = counter++;
                stack.push_back(v);
                onStack[sv] = true;
            }
            const auto [begin, end] = g.of(v);
            if (begin + next < end) {
                const int w = *(begin + next++);
                const auto sw = static_cast<size_t>(w);
                if (order[sw] < 0)
                    calls.emplace_back(w, 0);
                else if (onStack[sw])
                    low[sv] = std::min(low[sv], order[sw]);
                continue;
            }
            if (low[sv] == order[sv]) {
                std::vector<int> component;
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[static_cast<size_t>(w)] = false;
                    component.push_back(w);
                } while (w != v);
                if (component.size() > 1 || g.selfLoop[sv]) {
                    std::sort(component.begin(), component.end());
                    found.push_back(std::move(component));
                }
            }
            const int done = v;
            calls.pop_back();
            if (!calls.empty()) {
                const auto su = static_cast<size_t>(calls.back().first);
                low[su] = std::min(low[su], low[static_cast<size_t>(done)]);
            }
        }
    }
    return found;
}

// A shortest way from the person back to themselves through parents, inside their component.
std::vector<int> loopFrom(const ParentGraph& g, const std::vector<int>& component) {
    const int start = component.front();
    std::vector<int> cameFrom(g.size(), -2);
    std::vector<int> queue{start};
    for (size_t head = 0; head < queue.size(); ++head) {
        const int v = queue[head];
        const auto [begin, end] = g.of(v);
        for (auto it = begin; it != end; ++it) {
            const int w = *it;
            if (!std::binary_search(component.begin(), component.end(), w)) continue;
            if (w == start) {
                std::vector<int> path{start};
                for (int u = v; u != start; u = cameFrom[static_cast<size_t>(u)]) path.push_back(u);
                std::reverse(path.begin() + 1, path.end());
                path.push_back(start);
                return path;
            }
            if (cameFrom[static_cast<size_t>(w)] != -2) continue;
            cameFrom[static_cast<size_t>(w)] = v;
            queue.push_back(w);
        }
    }
    return {start, start};
}

}  // namespace

void checkAncestry(Context& c) {
    if (!c.on(VerifyRule::OwnAncestor)) return;
    const ParentGraph g = parentGraph(c);
    for (const std::vector<int>& component : cycles(g)) {
        const std::vector<int> path = loopFrom(g, component);
        std::vector<FieldPtr> records;
        std::string way;
        for (size_t i = 0; i < path.size(); ++i) {
            if (i + 1 < path.size()) records.push_back(c.personRecord(path[i]));
            way += (i ? " -> " : "") + c.personRecord(path[i])->fieldValue();
        }
        std::string message =
            c.who(path.front()) + " is their own ancestor: " + way + ", each a child of the next";
        if (component.size() + 1 > path.size())
            message += " (" + std::to_string(component.size()) + " people are in the loop)";
        c.report(VerifyRule::OwnAncestor, std::move(records), std::move(message));
    }
}

}  // namespace verifying
