// GEDCOM 7.0 to 5.5.1: the 7.0 conversion run backwards, and what 5.5.1 has no place for kept as
// an extension ("_TAG") that converting to 7.0 again takes back.

#include <string>
#include <utility>
#include <vector>

#include "Convert.h"
#include "ConvertRules.h"
#include "ConvertTree.h"
#include "GCFile.h"

namespace convert {
namespace {

using detail::kNone;
using detail::Node;
using detail::Tree;

// Rewrites the tree in place, record by record. Lines wait on an explicit stack instead of a
// recursion, each with the 7.0 tag of its parent, or "_" for everything below an extension.
class To551 {
public:
    explicit To551(Tree& tree) : t_(tree) {}
    void run();

private:
    void header(size_t head);
    void line(size_t n, const std::string& parent,
              std::vector<std::pair<size_t, std::string>>& todo);
    void textValue(size_t n);
    // The PHRASE under n, taken out; "" for none.
    std::string takePhrase(size_t n);
    void keepPhrase(size_t n, const std::string& phrase);
    void language(size_t n);
    Tree& t_;
};

void To551::textValue(size_t n) {
    auto& value = t_.at(n).value;
    if (!value || isPointerText(*value)) return;
    // The 7.0 escape is undone before the 5.5.1 one is made: "@@a@b" is read as "@a@b" and written
    // "@@a@@b". Escaping at once would double the first pair again.
    value = escape551(unescape7(*value));
}

std::string To551::takePhrase(size_t n) {
    const size_t phrase = t_.child(n, "PHRASE");
    if (phrase == kNone) return {};
    // The text is copied out before its line is unhooked. It is returned unescaped, so whoever
    // writes it into a line must escape it.
    std::string text = unescape7(t_.at(phrase).value.value_or(""));
    t_.removeKids(n, "PHRASE");
    return text;
}

void To551::keepPhrase(size_t n, const std::string& phrase) {
    if (!phrase.empty()) t_.addUnder(n, "_PHRASE", escape551(phrase));
}

void To551::language(size_t n) {
    const size_t named = t_.child(n, "_PHRASE");
    // "und" with a _PHRASE beside it is how To7::language() stores a name that has no tag, so the
    // name takes the value's place again. "und" alone goes through languageNameOf() like other
    // tags.
    if (t_.at(n).value == "und" && named != kNone) {
        t_.at(n).value = t_.at(named).value;
        t_.removeKids(n, "_PHRASE");
    } else if (t_.at(n).value) {
        t_.at(n).value = languageNameOf(*t_.at(n).value);
    }
}

void To551::header(size_t head) {
    size_t gedc = t_.child(head, "GEDC");
    if (gedc == kNone) gedc = t_.addUnder(head, "GEDC");
    size_t vers = t_.child(gedc, "VERS");
    if (vers == kNone) vers = t_.addUnder(gedc, "VERS");
    t_.at(vers).value = "5.5.1";
    // To7::header() takes FORM and CHAR out; they are put back here unless the header already has
    // them.
    if (t_.child(gedc, "FORM") == kNone) t_.addUnder(gedc, "FORM", "LINEAGE-LINKED");
    if (t_.child(head, "CHAR") == kNone) t_.addUnder(head, "CHAR", "UTF-8");
    for (const size_t k : t_.at(head).kids) {
        std::string& tag = t_.at(k).tag;
        // These two were renamed by To7::header(). They get their names back before run() queues
        // the header's lines, so they are not handled as extensions.
        if (tag == "_FILE" || tag == "_SUBN") tag = tag.substr(1);
    }
}

void To551::line(size_t n, const std::string& parent,
                 std::vector<std::pair<size_t, std::string>>& todo) {
    // A copy, since the branches rename the node and may add others, yet the tests further down
    // still need the 7.0 tag.
    const std::string tag = t_.at(n).tag;
    const bool extension = parent.starts_with('_') || tag.starts_with('_');
    if (extension) {
        textValue(n);
        if (tag == "LANG") language(n);
    } else if (tag == "DATE" && parent != "CHAN" && parent != "HEAD") {
        const std::string phrase = takePhrase(n);
        t_.at(n).value = dateTo551(t_.at(n).value.value_or(""), phrase);
    } else if (tag == "AGE") {
        const std::string phrase = takePhrase(n);
        const std::string age = t_.at(n).value.value_or("");
        t_.at(n).value = ageTo551(age, phrase);
        // An age that comes back as it went in has taken up nothing of the phrase, so the phrase
        // is kept as _PHRASE.
        if (!age.empty() && *t_.at(n).value == age) keepPhrase(n, phrase);
    } else if (tag == "ROLE" && parent == "ASSO") {
        const std::string phrase = takePhrase(n);
        const std::string role = t_.at(n).value.value_or("");
        t_.at(n).tag = "RELA";
        if (!phrase.empty()) t_.at(n).value = escape551(phrase);
        // Where the words alone would read as another role, the role is kept beside them.
        const WithPhrase again = roleOf(phrase.empty() ? role : phrase);
        // GODP with the phrase "Pate" would read back as OTHER, so _ROLE GODP is added. NGHBR with
        // "neighbor" reads back as NGHBR and needs nothing.
        if (again.value != role) t_.addUnder(n, "_ROLE", role);
    } else if (tag == "ROLE") {
        const std::string phrase = takePhrase(n);
        // Parentheses mark a role in free words: OTHER with the phrase "scribe" becomes
        // "(scribe)", and To7::line() strips them again. Other roles keep their value, with the
        // phrase as _PHRASE.
        if (t_.at(n).value == "OTHER" && !phrase.empty())
            t_.at(n).value = "(" + escape551(phrase) + ")";
        else
            keepPhrase(n, phrase);
    } else if (tag == "PEDI" || tag == "MEDI" || (tag == "TYPE" && parent == "NAME")) {
        const std::string phrase = takePhrase(n);
        // With OTHER the phrase alone is written; To7::enumeration() finds no such value and makes
        // OTHER and the phrase of it again. The other values are just lowered, "BIRTH" to "birth".
        if (t_.at(n).value == "OTHER" && !phrase.empty()) {
            t_.at(n).value = escape551(phrase);
        } else {
            if (t_.at(n).value) t_.at(n).value = lowerCase(*t_.at(n).value);
            keepPhrase(n, phrase);
        }
        if (tag == "MEDI") t_.at(n).tag = "TYPE";
    } else if (tag == "FORM" && parent == "FILE" && t_.at(n).value) {
        t_.at(n).value = formOf(*t_.at(n).value);
    } else if (tag == "FILE" && parent == "OBJE" && t_.at(n).value) {
        t_.at(n).value = pathOfUri(*t_.at(n).value);
    } else if (tag == "LANG") {
        language(n);
    } else if (tag == "SNOTE") {
        t_.at(n).tag = "NOTE";
    } else if (tag == "EXID") {
        const size_t type = t_.child(n, "TYPE");
        const std::string uri = type == kNone ? "" : t_.at(type).value.value_or("");
        const std::string prefix = "https://gedcom.io/terms/v7/";
        const std::string known = uri.starts_with(prefix) ? uri.substr(prefix.size()) : "";
        // For these three the tag itself says what TYPE said, so TYPE goes. With another type, or
        // none, the line becomes _EXID and keeps what is under it.
        if (known == "AFN" || known == "RFN" || known == "RIN") {
            t_.at(n).tag = known;
            t_.removeKids(n, "TYPE");
        } else {
            t_.at(n).tag = "_EXID";
        }
        textValue(n);
    } else if (onlyIn7(tag) || (tag == "TITL" && parent == "OBJE")) {
        // To7::line() drops the underscore again where restoresTo7() agrees. The lines below then
        // count as an extension's, so of them just the payloads are converted.
        t_.at(n).tag = "_" + tag;
        textValue(n);
    } else {
        textValue(n);
    }
    // CONT lines belong to this line's text and are converted here, then left off the stack. A
    // second pass would escape again: "a@b" becomes "a@@b", then "a@@@@b".
    for (const size_t k : t_.at(n).kids)
        if (t_.at(k).tag == "CONT") textValue(k);
    const std::string& now = t_.at(n).tag;
    const std::string below = extension || now.starts_with('_') ? "_" : tag;
    const auto& kids = t_.at(n).kids;
    // Pushed last to first, so that the first line below is popped first and handled in file
    // order.
    for (auto k = kids.rbegin(); k != kids.rend(); ++k)
        if (t_.at(*k).tag != "CONT") todo.emplace_back(*k, below);
}

void To551::run() {
    for (const size_t r : t_.records) {
        Node& record = t_.at(r);
        if (record.tag == "SNOTE") record.tag = "NOTE";
        // Renamed before the tag for the lines below is worked out; as "_SUBN" it would turn them
        // all into extension lines.
        if (record.tag == "_SUBN") record.tag = "SUBN";
        // header() may add nodes and so move them all. The reference is not used after this call;
        // the record is looked up by index again.
        if (record.tag == "HEAD") header(r);
        textValue(r);
        std::vector<std::pair<size_t, std::string>> todo;
        const std::string below = t_.at(r).tag.starts_with('_') ? "_" : t_.at(r).tag;
        const auto& kids = t_.at(r).kids;
        for (auto k = kids.rbegin(); k != kids.rend(); ++k)
            if (t_.at(*k).tag == "CONT")
                textValue(*k);
            else
                todo.emplace_back(*k, below);
        while (!todo.empty()) {
            auto [n, parent] = todo.back();
            todo.pop_back();
            line(n, parent, todo);
        }
    }
}

}  // namespace

std::unique_ptr<GCFile> toGedcom551(const GCFile& store) {
    if (!store.isGedcom7()) return detail::copyOf(store);
    return detail::convertedStore(store, nullptr, [](Tree& tree) { To551(tree).run(); });
}

std::unique_ptr<GCFile> toGedcom551(std::unique_ptr<GCFile> source) {
    const GCFile& store = *source;
    // Nothing to convert: the caller still gets a store of its own, and the source goes when this
    // function returns.
    if (!store.isGedcom7()) return detail::copyOf(store);
    // Moving the pointer leaves the object where it is, so the reference stays good until
    // convertedStore() has read it and lets it go.
    return detail::convertedStore(store, std::move(source), [](Tree& tree) { To551(tree).run(); });
}

}  // namespace convert
