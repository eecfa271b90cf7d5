// GEDCOM 5.5.1 to 7.0, as the 7.0 migration rules and the format's own sample conversions do it.

#include <map>
#include <set>
#include <string>
#include <utility>

#include "Convert.h"
#include "ConvertRules.h"
#include "ConvertTree.h"
#include "GCFile.h"

namespace convert {
namespace {

using detail::kNone;
using detail::Node;
using detail::Tree;

// Labels are settled for the whole tree first, then each record's lines are converted from a
// stack, and the header's schema is written last, when the extension tags to be named are known.
// Each line must be converted once.
class To7 {
public:
    explicit To7(Tree& tree) : t_(tree) {}
    void run();

private:
    void mapLabels();
    void header(size_t head);
    void record(size_t n);
    void line(size_t n, const std::string& parent,
              std::vector<std::pair<size_t, std::string>>& todo);
    std::string newLabel();
    void textValue(size_t n);
    void setPhrase(size_t n, const std::string& phrase);
    void enumeration(size_t n, const std::set<std::string_view>& values);
    size_t inlineSource(size_t n);
    size_t inlineObject(size_t n);
    void formUnderFile(size_t obje);
    void language(size_t n);
    void schemaTag(const std::string& tag, const std::string& uri);

    Tree& t_;
    // From each record's 5.5.1 label to its 7.0 one. It is complete before the first line is
    // converted, so a pointer may name a record further on.
    std::map<std::string, std::string> labels_;
    // Labels that must not be handed out: the valid ones of the file and those newLabel() has
    // made.
    std::set<std::string> used_;
    // Extension tags with their URIs, each tag once, in the order they were met.
    std::vector<std::pair<std::string, std::string>> schema_;
    int next_ = 1;
};

std::string To7::newLabel() {
    std::string label;
    // Counts on past labels already taken: where the file has "@X1@" itself, the first new label
    // is "@X2@".
    do label = "@X" + std::to_string(next_++) + "@";
    while (used_.count(label));
    used_.insert(label);
    return label;
}

void To7::mapLabels() {
    // All valid labels are collected before one is invented. Otherwise an early "@i1@" could be
    // given "@X1@" although a later record owns it.
    for (const size_t r : t_.records)
        if (!t_.at(r).label.empty() && isGedcom7Label(t_.at(r).label)) used_.insert(t_.at(r).label);
    for (const size_t r : t_.records) {
        std::string& label = t_.at(r).label;
        // Two records with the same label share one entry, so they keep sharing a label
        // afterwards.
        if (label.empty() || labels_.count(label)) continue;
        labels_[label] = isGedcom7Label(label) ? label : newLabel();
    }
    for (const size_t r : t_.records)
        if (!t_.at(r).label.empty()) t_.at(r).label = labels_[t_.at(r).label];
}

void To7::textValue(size_t n) {
    auto& value = t_.at(n).value;
    if (!value) return;
    if (isPointerText(*value)) {
        const auto found = labels_.find(*value);
        // A pointer to a label no record has becomes 7.0's null pointer. The same would happen to
        // a renamed pointer looked up a second time, since the map is keyed by old labels.
        value = found == labels_.end() ? "@VOID@" : found->second;
        return;
    }
    // 5.5.1 escapes are read, then the 7.0 one is made: "@@home a@@b" is "@home a@b" and is
    // written "@@home a@b".
    value = escape7(unescape551(*value));
}

void To7::setPhrase(size_t n, const std::string& phrase) {
    // An earlier PHRASE is replaced, so the line ends with one at most. The phrase is expected
    // unescaped.
    t_.removeKids(n, "PHRASE");
    if (!phrase.empty()) t_.addUnder(n, "PHRASE", escape7(phrase));
}

void To7::enumeration(size_t n, const std::set<std::string_view>& values) {
    auto& value = t_.at(n).value;
    if (!value) return;
    // textValue() has been over the value already, so its 7.0 escape is undone before comparing.
    // "Adopted" becomes ADOPTED; "step" becomes OTHER with the phrase "step".
    const std::string word = upperCase(unescape7(*value));
    if (values.count(word)) {
        value = word;
        return;
    }
    // Copied before the value is overwritten. setPhrase() may move the nodes, so the reference is
    // not used after it.
    const std::string phrase = unescape7(*value);
    value = "OTHER";
    setPhrase(n, phrase);
}

void To7::schemaTag(const std::string& tag, const std::string& uri) {
    for (const auto& [known, _] : schema_)
        if (known == tag) return;
    schema_.emplace_back(tag, uri);
}

void To7::header(size_t head) {
    // 7.0 is always UTF-8 and has no CHAR line, nor a FORM under GEDC.
    t_.removeKids(head, "CHAR");
    size_t gedc = t_.child(head, "GEDC");
    if (gedc == kNone) gedc = t_.addUnder(head, "GEDC");
    t_.removeKids(gedc, "FORM");
    size_t vers = t_.child(gedc, "VERS");
    if (vers == kNone) vers = t_.addUnder(gedc, "VERS");
    t_.at(vers).value = "7.0";
    for (const size_t k : t_.at(head).kids) {
        Node& line = t_.at(k);
        // 7.0 has no header FILE, and no submission record to point at: kept as extensions.
        if (line.tag == "FILE" || line.tag == "SUBN") line.tag = "_" + line.tag;
    }
}

size_t To7::inlineSource(size_t n) {
    // The text becomes a source record's NOTE; its TEXT lines move under the citation's DATA.
    const size_t record = t_.add("SOUR");
    // A generated label is already a 7.0 one and has no entry in labels_, so it must not pass
    // textValue().
    t_.at(record).label = newLabel();
    t_.records.push_back(record);
    const size_t note = t_.addUnder(record, "NOTE", t_.at(n).value);
    std::vector<size_t> kept, texts;
    for (const size_t k : t_.at(n).kids) {
        // CONT lines continue the text that moves into the note, so they go with it. line() has
        // converted them before this call.
        if (t_.at(k).tag == "CONT")
            t_.at(note).kids.push_back(k);
        else if (t_.at(k).tag == "TEXT")
            texts.push_back(k);
        else
            kept.push_back(k);
    }
    t_.at(n).kids = std::move(kept);
    if (!texts.empty()) {
        // A DATA the citation already has is used, and the texts follow its own lines. They are
        // converted later, when the citation's lines come off the stack.
        size_t data = t_.child(n, "DATA");
        if (data == kNone) data = t_.addUnder(n, "DATA");
        for (const size_t k : texts) t_.at(data).kids.push_back(k);
    }
    // Set last, because the old value had to reach the note first. The citation is now a pointer
    // to the new record.
    t_.at(n).value = t_.at(record).label;
    return record;
}

size_t To7::inlineObject(size_t n) {
    // Everything but the title goes into a new multimedia record the link points at.
    const size_t record = t_.add("OBJE");
    t_.at(record).label = newLabel();
    t_.records.push_back(record);
    std::vector<size_t> kept;
    // Lines change parents by index alone; the nodes themselves stay where they are.
    for (const size_t k : t_.at(n).kids)
        (t_.at(k).tag == "TITL" ? kept : t_.at(record).kids).push_back(k);
    t_.at(n).kids = std::move(kept);
    t_.at(n).value = t_.at(record).label;
    // Done before line() queues the new record's lines, so that FORM comes up with FILE as its
    // parent.
    formUnderFile(record);
    return record;
}

void To7::formUnderFile(size_t obje) {
    // 5.5 puts an object's FORM beside its FILE; 7.0 under it.
    const size_t file = t_.child(obje, "FILE");
    const size_t form = t_.child(obje, "FORM");
    // A FORM already under FILE wins, and then nothing moves. removeKids() just unhooks the index,
    // so the node can be hung under FILE afterwards.
    if (file != kNone && form != kNone && t_.child(file, "FORM") == kNone) {
        t_.removeKids(obje, "FORM");
        t_.at(file).kids.push_back(form);
    }
}

void To7::language(size_t n) {
    if (!t_.at(n).value) return;
    const std::string name = unescape7(*t_.at(n).value);
    const std::string code = languageTagOf(name);
    if (!code.empty()) {
        t_.at(n).value = code;
        return;
    }
    // A language without a tag: undetermined, its name kept beside it.
    t_.at(n).value = "und";
    t_.addUnder(n, "_PHRASE", escape7(name));
    schemaTag("_PHRASE", "https://gedcom.io/terms/v7/PHRASE");
}

void To7::line(size_t n, const std::string& parent,
               std::vector<std::pair<size_t, std::string>>& todo) {
    // Joined before anything is read: an escape such as "@@" may be split between a line and its
    // CONC.
    t_.joinConc(n);
    Node* node = &t_.at(n);
    const std::string tag = node->tag;
    // Taken from the 5.5.1 text, before textValue() changes it. A line without a value is no
    // pointer, so a bare SOUR or OBJE is treated as inline.
    const bool pointer = node->value && isPointerText(*node->value);
    const bool extension = parent.starts_with('_') || tag.starts_with('_');
    if (extension) {
        textValue(n);
        for (const size_t k : t_.at(n).kids)
            if (t_.at(k).tag == "CONT") textValue(k);
        if (const auto uri = knownExtension(tag)) schemaTag(tag, *uri);
        // A language is one wherever it stands.
        if (tag == "LANG") language(n);
        // Just the outermost extension line can get its 7.0 name back: "_CROP" becomes CROP, while
        // a "_CROP" inside another extension stays. The lines below a restored one are then
        // converted as standard lines.
        if (tag.starts_with('_') && !parent.starts_with('_') && restoresTo7(tag.substr(1), parent))
            t_.at(n).tag = tag.substr(1);
        const std::string below =
            t_.at(n).tag.starts_with('_') || parent.starts_with('_') ? "_" : t_.at(n).tag;
        const auto& kids = t_.at(n).kids;
        for (auto k = kids.rbegin(); k != kids.rend(); ++k)
            if (t_.at(*k).tag != "CONT") todo.emplace_back(*k, below);
        return;
    }
    if (tag == "DATE" && parent != "CHAN" && parent != "HEAD" && node->value) {
        // The calendar escapes must be read as names first, since that is the form dateTo7()
        // takes.
        const WithPhrase date = dateTo7(unescape551(*node->value, true));
        t_.at(n).value = date.value;
        setPhrase(n, date.phrase);
    } else if (tag == "AGE" && node->value) {
        const WithPhrase age = ageTo7(unescape551(*node->value));
        t_.at(n).value = age.value;
        setPhrase(n, age.phrase);
    } else {
        textValue(n);
    }
    for (const size_t k : t_.at(n).kids)
        if (t_.at(k).tag == "CONT") textValue(k);
    // setPhrase() may have added a node and moved the others, so the pointer is fetched again.
    node = &t_.at(n);
    if (tag == "NOTE" && pointer) {
        node->tag = "SNOTE";
    } else if (tag == "SOUR" && !pointer && parent != "HEAD") {
        inlineSource(n);
    } else if (tag == "OBJE" && !pointer) {
        const size_t record = inlineObject(n);
        // run() does not visit records added on the way, so the new record's lines are converted
        // from here, as lines under an OBJE.
        const auto& kids = t_.at(record).kids;
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) todo.emplace_back(*k, "OBJE");
    } else if (tag == "FILE" && parent == "OBJE" && node->value) {
        node->value = fileUriOf(unescape7(*node->value));
    } else if (tag == "FORM" && (parent == "FILE" || parent == "OBJE") && node->value) {
        node->value = mediaTypeOf(unescape7(*node->value));
        for (const size_t k : t_.at(n).kids)
            if (t_.at(k).tag == "TYPE") t_.at(k).tag = "MEDI";
    } else if (tag == "MEDI") {
        enumeration(n, kMediaKinds);
    } else if (tag == "RELA") {
        node->tag = "ROLE";
        const std::string text = unescape7(node->value.value_or(""));
        auto role = roleOf(text);
        // A role kept beside the words on the way to 5.5.1 comes back.
        if (const size_t kept = t_.child(n, "_ROLE"); kept != kNone) {
            // RELA "Pate" with _ROLE GODP gives GODP and the phrase "Pate", where the word alone
            // would give OTHER. The kept line then goes, or it would stay as an extension.
            role = {t_.at(kept).value.value_or("OTHER"), text};
            t_.removeKids(n, "_ROLE");
        }
        t_.at(n).value = role.value;
        setPhrase(n, role.phrase);
    } else if (tag == "ROLE" && node->value) {
        std::string text = unescape7(*node->value);
        // "(scribe)" is looked up as "scribe" and gives OTHER with that word as the phrase.
        if (text.starts_with('(') && text.ends_with(')')) text = text.substr(1, text.size() - 2);
        const auto role = roleOf(text);
        t_.at(n).value = role.value;
        setPhrase(n, role.phrase);
    } else if (tag == "PEDI") {
        enumeration(n, kPedigrees);
    } else if (tag == "TYPE" && parent == "NAME") {
        enumeration(n, kNameTypes);
    } else if ((tag == "SEX" || tag == "RESN" || (tag == "ADOP" && parent == "FAMC") ||
                (tag == "STAT" && parent == "FAMC")) &&
               node->value) {
        node->value = upperCase(*node->value);
    } else if (tag == "LANG") {
        language(n);
    } else if (tag == "RFN" || tag == "AFN" || tag == "RIN") {
        node->tag = "EXID";
        // EXID alone would not say which kind of number it holds, so the old tag goes into its
        // TYPE. To551::line() reads it back from there.
        t_.addUnder(n, "TYPE", "https://gedcom.io/terms/v7/" + tag);
    } else if (removedIn7(tag)) {
        node->tag = "_" + tag;
    }
    // Lines under an extension are the extension's: only their payloads are converted.
    const std::string below = extension ? "_" : t_.at(n).tag;
    const auto& kids = t_.at(n).kids;
    // PHRASE is left off as well as CONT: setPhrase() has already escaped its text.
    for (auto k = kids.rbegin(); k != kids.rend(); ++k)
        if (t_.at(*k).tag != "CONT" && t_.at(*k).tag != "PHRASE") todo.emplace_back(*k, below);
}

void To7::record(size_t r) {
    std::vector<std::pair<size_t, std::string>> todo;
    Node& rec = t_.at(r);
    if (rec.tag == "NOTE") rec.tag = "SNOTE";
    if (rec.tag == "SUBN") rec.tag = "_SUBN";
    if (const auto uri = knownExtension(rec.tag)) schemaTag(rec.tag, *uri);
    // Before the lines are queued, so that CHAR and FORM are gone and FILE and SUBN are met under
    // their new names. It may move the nodes, so `rec` is not used after it.
    if (rec.tag == "HEAD") header(r);
    t_.joinConc(r);
    textValue(r);
    if (t_.at(r).tag == "OBJE") formUnderFile(r);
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

void To7::run() {
    mapLabels();
    // New records (inline sources and objects) are appended while this runs; they are made of
    // lines already converted.
    const size_t count = t_.records.size();
    for (size_t i = 0; i < count; ++i) record(t_.records[i]);
    // Tags can come from the last record, so this waits for the end. Without a HEAD as first
    // record no schema is written.
    if (!schema_.empty() && !t_.records.empty() && t_.at(t_.records[0]).tag == "HEAD") {
        const size_t head = t_.records[0];
        size_t schma = t_.child(head, "SCHMA");
        if (schma == kNone) schma = t_.addUnder(head, "SCHMA");
        for (const auto& [tag, uri] : schema_) {
            bool known = false;
            for (const size_t k : t_.at(schma).kids)
                known = known || (t_.at(k).value && t_.at(k).value->starts_with(tag + " "));
            if (!known) t_.addUnder(schma, "TAG", tag + " " + uri);
        }
    }
}

}  // namespace

std::unique_ptr<GCFile> toGedcom7(const GCFile& store) {
    if (store.isGedcom7()) return detail::copyOf(store);
    return detail::convertedStore(store, nullptr, [](Tree& tree) { To7(tree).run(); });
}

std::unique_ptr<GCFile> toGedcom7(std::unique_ptr<GCFile> source) {
    const GCFile& store = *source;
    // The copy is made while `source` still holds the store.
    if (store.isGedcom7()) return detail::copyOf(store);
    return detail::convertedStore(store, std::move(source), [](Tree& tree) { To7(tree).run(); });
}

}  // namespace convert
