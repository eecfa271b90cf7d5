#pragma once
// One GEDCOM line with the lines under it.
//
//   record (level 0)  --owns-->  subfields (level 1)  --own-->  their subfields ...
//
// Fields are shared objects: a panel that still holds a line keeps it alive after it leaves the
// tree. A field knows neither its parent nor its record; callers walk down from the record. It
// knows the store whose tree holds it (none once it leaves the tree), so that a change reaches
// that store's undo journal and no other.
// Nothing here recurses as deep as the tree: writing, comparing and destroying use explicit stacks.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GCField;
class GCFile;
using FieldPtr = std::shared_ptr<GCField>;
using OptText = std::optional<std::string>;

// Shared from itself so that an undo step can own a line it remembers.
class GCField : public std::enable_shared_from_this<GCField> {
public:
    GCField(int level, OptText type, OptText value);
    virtual ~GCField();
    GCField(const GCField&) = delete;
    GCField& operator=(const GCField&) = delete;

    int level() const { return level_; }
    // The tag and value; "" when absent.
    const std::string& fieldType() const;
    const std::string& fieldValue() const { return value_; }
    bool hasType() const { return type_ != nullptr; }
    bool hasValue() const { return has_value_; }
    OptText value() const { return has_value_ ? OptText(value_) : std::nullopt; }
    OptText type() const;

    void setFieldType(const OptText& type);
    void setFieldValue(const OptText& value);

    int numSubfields() const { return static_cast<int>(subfields_.size()); }
    const FieldPtr& subfieldAtIndex(int index) const {
        return subfields_[static_cast<size_t>(index)];
    }
    const std::vector<FieldPtr>& subfields() const { return subfields_; }
    FieldPtr lastField() const { return subfields_.empty() ? nullptr : subfields_.back(); }

    FieldPtr subfieldWithType(std::string_view type) const;
    FieldPtr subfieldWithType(std::string_view type, std::string_view value) const;
    std::vector<FieldPtr> subfieldsWithType(std::string_view type) const;
    std::vector<std::string> valuesOfSubfieldsWithType(std::string_view type) const;
    std::optional<std::string> valueOfSubfieldWithType(std::string_view type) const;
    // The value with its CONT lines joined by a line feed and its CONC lines appended directly
    // ("TE" + CONC "ST" is "TEST").
    std::string textValue() const;

    // Appends a plain field of level + 1; marks nothing.
    FieldPtr addSubfield(const OptText& type, const OptText& value);
    // Replaces the whole list of subfields (reordering, or lines added and taken out); marks
    // nothing.
    void setSubfields(std::vector<FieldPtr> fields);
    // Removes that very field (by identity) and marks the receiver; nothing when it is not here.
    void removeSubfield(const GCField* field);
    void removeSubfield(const FieldPtr& field) { removeSubfield(field.get()); }
    // Removes every subfield with that tag and value; marks the receiver once one was removed.
    void removeSubfieldWithType(std::string_view type, std::string_view value);

    // True when this field or any field below it is marked.
    bool needSave() const;
    // Sets the mark on this field and on every field below it.
    void setNeedSave(bool flag);
    bool ownNeedSave() const { return need_save_; }

    bool isEvent() const;
    int numEvents() const;
    FieldPtr eventAtIndex(int n) const;
    // Stable sort of the direct subfields by eventCompare.
    void sortEvents();
    // The lines in the order sortEvents gives them, leaving them as they are.
    static std::vector<FieldPtr> inEventOrder(std::vector<FieldPtr> lines);
    // The event order; a CONT or CONC line, the text of the line it follows, comes first.
    int eventCompare(const GCField& other) const;

    int compareAuthor(const GCField& other) const;
    int compareAuthorReverse(const GCField& other) const;
    int compareTitle(const GCField& other) const;
    int compareTitleReverse(const GCField& other) const;

    // Whether both subtrees write exactly the same GEDCOM text.
    bool isIdentical(const GCField& other) const;

    // The GEDCOM text of this field and its subtree, one line per field.
    std::string dataForFile() const;
    // Appends the same text to out. With bareRecords (GEDCOM 7), a record read without a label
    // (its label is its tag) is written as "0 TAG", not "0 TAG TAG".
    void appendDataForFile(std::string& out, bool bareRecords = false) const;
    // Appends this field's own line, without the lines under it (bareRecords as above).
    void appendLineForFile(std::string& out, bool bareRecords = false) const;

    static const std::string& emptyText();

    // The field's own state (not its subfields' states), as an undo step keeps it.
    struct State {
        const std::string* type;
        std::string value;
        std::vector<FieldPtr> subfields;
        bool hasValue;
        bool needSave;
    };
    State state() const { return State{type_, value_, subfields_, has_value_, need_save_}; }
    // Puts a kept state back, as a change of the field's store like any other.
    void restoreState(const State& state);

    // The store whose tree holds this field, or null.
    GCFile* store() const { return store_; }

private:
    friend class GCFile;
    // Tells the store's journal, if any, that this field's own state is about to change.
    void willChange();
    // Gives the subtree to a store (null: to none); takes the lines of `from` out of it.
    static void attachTree(GCField& root, GCFile* store);
    static void detachTree(GCField& root, const GCFile* from);
    template <class Takes>
    static void retagTree(GCField& root, GCFile* to, Takes takes);
    // The subfields become `fields`: the new ones join this field's store, the dropped ones
    // leave it.
    void adoptSubfields(std::vector<FieldPtr> fields);
    const std::string* type_;  // interned tag; nullptr when absent
    std::string value_;        // "" when absent
    std::vector<FieldPtr> subfields_;
    GCFile* store_ = nullptr;  // the store whose tree holds this field
    int level_;
    bool need_save_ = false;
    bool has_value_;
    bool record_ = false;  // one of store_'s records (in its lists), not a line under one
    bool mark_ = false;    // scratch for adoptSubfields
};

// Interns a tag: equal tags share one string for the life of the program.
const std::string* internTag(std::string_view tag);

// Three-way comparison of texts by character code (UTF-8 bytes compare in code-point order).
inline int compareText(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Compares two DATE texts read without completion: readable dates by day, then unreadable texts
// (all equal), then no date. Present texts only; "no date" is the caller's business.
int compareDateTexts(std::string_view a, std::string_view b);
