/*
 * Checks the single GEDCOM line with its subfields: lookups, joined text, save marks, removal,
 * sorting, comparison and writing. The trees are built by hand, without a store, by adding
 * subfields to a field. Two distinctions run through the tests: a value that is absent differs
 * from one that is empty, and a mark on the field itself differs from one somewhere below it.
 */
#include <gtest/gtest.h>

#include "GCField.h"
#include "TestSupport.h"

namespace {

// Leaving out the value gives a field without one, which is not the same as passing an empty
// string.
FieldPtr field(int level, const char* tag, OptText value = std::nullopt) {
    return std::make_shared<GCField>(level, std::string(tag), value);
}

std::string tags(const GCField& f) {
    std::string out;
    for (const auto& s : f.subfields()) out += (out.empty() ? "" : ",") + s->fieldType();
    return out;
}

TEST(GCField, JoinedTextAndLookups) {
    auto note = field(1, "NOTE", std::string("a"));
    note->addSubfield(std::string("CONT"), std::string("b"));
    note->addSubfield(std::string("CONC"), std::string("c"));
    note->addSubfield(std::string("SOUR"), std::string("@S1@"));
    note->addSubfield(std::string("CONT"), std::nullopt);
    // CONT starts a new line and CONC goes on in the same one, while SOUR adds nothing. The last
    // CONT has no value but still adds its line break, hence the one at the end.
    EXPECT_EQ(note->textValue(), "a\nbc\n");

    auto rec = field(0, "INDI", std::string("@I1@"));
    rec->addSubfield(std::string("NAME"), std::nullopt);
    rec->addSubfield(std::string("NAME"), std::string(""));
    rec->addSubfield(std::string("SEX"), std::string("M"));
    EXPECT_EQ(rec->subfieldWithType("NAME", ""), rec->subfieldAtIndex(0));  // absent matches ""
    // NAME lines exist, so the answer is an empty text; a type with no line at all, like BIRT,
    // gives no answer.
    EXPECT_EQ(rec->valueOfSubfieldWithType("NAME"), "");
    EXPECT_FALSE(rec->valueOfSubfieldWithType("BIRT"));
    EXPECT_EQ(rec->subfieldsWithType("NAME").size(), 2u);
    EXPECT_EQ(rec->valuesOfSubfieldsWithType("SEX"), std::vector<std::string>{"M"});
    EXPECT_EQ(rec->lastField()->fieldType(), "SEX");
    EXPECT_FALSE(field(1, "X")->lastField());
}

TEST(GCField, SaveMarks) {
    auto rec = field(1, "BIRT");
    auto date = rec->addSubfield(std::string("DATE"), std::string("1850"));
    // The level follows from the parent: one more than its 1.
    EXPECT_EQ(date->level(), 2);
    EXPECT_FALSE(rec->needSave());  // adding marks nothing
    date->setFieldValue(std::string("1851"));
    // The change was made to the date, and its parent reports it because needSave also looks
    // below. The parent's own mark stays unset.
    EXPECT_TRUE(rec->needSave());
    EXPECT_FALSE(rec->ownNeedSave());
    // Clearing reaches the subfields too; otherwise the date's mark would still show through here.
    rec->setNeedSave(false);
    EXPECT_FALSE(rec->needSave());
    // Removal goes by the object and not by its tag: this field is also a DATE, yet the real one
    // stays.
    rec->removeSubfield(field(2, "DATE"));  // not a subfield: nothing
    EXPECT_FALSE(rec->needSave());
    rec->removeSubfield(date);
    // The removed line can no longer carry a mark, so the parent has to be marked itself.
    EXPECT_TRUE(rec->ownNeedSave());
    rec->setNeedSave(true);
    // Clears the mark left by the removal, so the one found below can only come from the change of
    // type.
    rec->setNeedSave(false);
    rec->setFieldType(std::string("DEAT"));
    EXPECT_TRUE(rec->needSave());
}

TEST(GCField, RemoveByTypeAndValueTakesAdjacentMatches) {
    auto fam = field(0, "FAM", std::string("@F1@"));
    // The label to be removed stands twice in a row and once more on its own. The pair is the hard
    // part: a loop that steps on after erasing would skip the second.
    for (const char* v : {"@I1@", "@I2@", "@I2@", "@I3@", "@I2@"})
        fam->addSubfield(std::string("CHIL"), std::string(v));
    fam->removeSubfieldWithType("CHIL", "@I2@");
    EXPECT_EQ(fam->valuesOfSubfieldsWithType("CHIL"), (std::vector<std::string>{"@I1@", "@I3@"}));
    EXPECT_TRUE(fam->ownNeedSave());
    fam->setNeedSave(false);
    // Nothing matches, so nothing is marked for saving.
    fam->removeSubfieldWithType("CHIL", "@I9@");
    EXPECT_FALSE(fam->needSave());
}

TEST(GCField, EventsAndStableEventSort) {
    auto rec = field(0, "INDI", std::string("@I1@"));
    for (const char* t : {"NAME", "SEX", "BIRT", "FAMS"})
        rec->addSubfield(std::string(t), std::nullopt);
    // Of the four lines only BIRT counts as an event, and the index runs over events alone. An
    // index outside the range, negative or too large, gives null.
    EXPECT_EQ(rec->numEvents(), 1);
    EXPECT_EQ(rec->eventAtIndex(0)->fieldType(), "BIRT");
    EXPECT_FALSE(rec->eventAtIndex(1));
    EXPECT_FALSE(rec->eventAtIndex(-1));
    // Tags are compared with their case.
    EXPECT_FALSE(field(1, "birt")->isEvent());

    auto p = field(0, "INDI", std::string("@I2@"));
    // With a null date the line gets an empty value and no DATE line below it.
    auto add = [&](const char* tag, const char* date) {
        auto f = p->addSubfield(std::string(tag), std::string(date ? date : ""));
        if (date) f->addSubfield(std::string("DATE"), std::string(date));
    };
    add("NAME", nullptr);
    add("BIRT", "1 JAN 1900");
    add("SEX", nullptr);
    add("DEAT", "2 FEB 1950");
    add("FAMS", nullptr);
    add("NOTE", nullptr);
    add("CHR", "1900?");        // unreadable: after the readable dates, before the undated
    add("BURI", "1 JAN 1900");  // same day as BIRT: keeps its place after it
    add("OCCU", "Sept 1901");   // unreadable too: equal to CHR, keeps its order
    p->sortEvents();
    // Events come first: the two of 1 JAN 1900, then 1950, then the unreadable dates. The lines
    // that are no events follow in the order of their tags and not as they were added.
    EXPECT_EQ(tags(*p), "BIRT,BURI,DEAT,CHR,OCCU,FAMS,NAME,NOTE,SEX");
    // The indexes now refer to the sorted order: BIRT against BURI here, then DEAT against CHR,
    // and FAMS against CHR.
    EXPECT_EQ(p->subfieldAtIndex(0)->eventCompare(*p->subfieldAtIndex(1)), 0);
    EXPECT_EQ(p->subfieldAtIndex(2)->eventCompare(*p->subfieldAtIndex(3)), -1);
    EXPECT_EQ(p->subfieldAtIndex(5)->eventCompare(*p->subfieldAtIndex(3)), 1);
}

TEST(GCField, AuthorAndTitleOrders) {
    auto withAuth = [](OptText v) {
        auto r = field(0, "SOUR", std::string("@S@"));
        if (v) r->addSubfield(std::string("AUTH"), *v == "<none>" ? OptText() : v);
        return r;
    };
    auto a = withAuth(std::string("Adams")), b = withAuth(std::string("Brown")),
         none = withAuth(std::nullopt);
    auto empty = withAuth(std::string("<none>"));  // AUTH line without value: has an author ""
    EXPECT_EQ(a->compareAuthor(*b), -1);
    EXPECT_EQ(b->compareAuthor(*a), 1);
    EXPECT_EQ(a->compareAuthor(*none), -1);
    EXPECT_EQ(none->compareAuthor(*a), 1);
    EXPECT_EQ(none->compareAuthor(*none), 0);
    // An empty author sorts before any name, but a record without an AUTH line sorts last.
    EXPECT_EQ(empty->compareAuthor(*a), -1);
    EXPECT_EQ(empty->compareAuthor(*none), -1);
    for (auto x : {a, b, none, empty})
        for (auto y : {a, b, none, empty}) {
            EXPECT_EQ(x->compareAuthorReverse(*y), y->compareAuthor(*x));
            // None of these records has a TITL line, so all are equal by title.
            EXPECT_EQ(x->compareTitle(*y), 0);
        }
}

TEST(GCField, IdentityComparesWrittenText) {
    // One is written "1 NAME" and the other "1 NAME " with a blank at the end, so they are not
    // identical.
    auto x = field(1, "NAME"), y = field(1, "NAME", std::string(""));
    EXPECT_FALSE(x->isIdentical(*y));
    auto z = field(1, "NAME", std::string(""));
    EXPECT_TRUE(y->isIdentical(*z));
    z->addSubfield(std::string("GIVN"), std::string("A"));
    EXPECT_FALSE(y->isIdentical(*z));
}

TEST(GCField, WritesOneLinePerField) {
    auto head = field(0, "HEAD", std::string("HEAD"));
    // addSubfield returns the new field, so the chained call puts VERS under GEDC and not beside
    // it.
    head->addSubfield(std::string("GEDC"), std::string(""))
        ->addSubfield(std::string("VERS"), std::string("5.5"));
    head->addSubfield(std::string("NOTE"), std::nullopt);
    // HEAD is written once although its value repeats the tag. An empty value leaves a blank after
    // the tag, an absent one does not.
    EXPECT_EQ(head->dataForFile(), "0 HEAD\n1 GEDC \n2 VERS 5.5\n1 NOTE\n");
    EXPECT_EQ(field(0, "INDI", std::string("@I1@"))->dataForFile(), "0 @I1@ INDI\n");
    // The repeated word is not dropped for other tags; HEAD is a case of its own.
    EXPECT_EQ(field(0, "FOO", std::string("FOO"))->dataForFile(), "0 FOO FOO\n");
    // For a note record the text is part of the type, since the label takes up the value.
    EXPECT_EQ(field(0, "NOTE text", std::string("@N1@"))->dataForFile(), "0 @N1@ NOTE text\n");
}

TEST(GCField, DeepTreesDoNotRecurse) {
    auto root = field(0, "X", std::string("@X@"));
    // A plain pointer is enough for walking down, because each field is kept alive by its parent.
    GCField* at = root.get();
    const int depth = 300000;
    for (int i = 0; i < depth; ++i) at = at->addSubfield(std::string("D"), std::nullopt).get();
    auto other = field(0, "X", std::string("@X@"));
    at = other.get();
    for (int i = 0; i < depth; ++i) at = at->addSubfield(std::string("D"), std::nullopt).get();
    EXPECT_TRUE(root->isIdentical(*other));
    EXPECT_FALSE(root->needSave());
    root->setNeedSave(true);
    EXPECT_TRUE(root->needSave());
    // The shortest line, such as "1 D" with its line break, takes four bytes, and the root's line
    // comes on top.
    EXPECT_GT(root->dataForFile().size(), static_cast<size_t>(depth) * 4);
    root.reset();  // destroying must not overflow the stack
    other.reset();
}

}  // namespace
