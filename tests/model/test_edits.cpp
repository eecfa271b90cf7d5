// The edit operations: what each leaves in the lines, the links it keeps two-way, the step it
// names, and what it refuses (with nothing changed and no step).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Edits.h"
#include "UndoRoundTrip.h"

namespace {

// The fixture every test here starts from. Family @F1@ has husband @I2@, wife @I1@ and child @I3@,
// and each of those lines has its FAMS or FAMC line on the person, so the links start out two-way.
// @F2@ is empty and @I4@ belongs to no family, which leaves both free for new links. The blank
// after "born" in the NOTE line counts: CONC joins without adding one, so the note reads "born at
// home" only because of it.
const char* kFamily =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Ash/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Ash/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cid /Ash/\n1 FAMC @F1@\n1 BIRT\n2 DATE 1 JAN 1900\n2 NOTE born \n"
    "3 CONC at home\n3 NOTE nested\n"
    "0 @I4@ INDI\n1 NAME Dan /Dee/\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n"
    "0 @F2@ FAM\n"
    "0 @S1@ SOUR\n1 TITL Book\n1 TEXT old\n2 CONT text\n"
    "0 @N1@ NOTE first\n1 CONT second\n";

// One row of a refusal table. The edit is held as a function so that expectRefused can run it
// between taking the file text and comparing it.
struct Refusal {
    const char* what;
    std::function<edit::Result(GCFile&)> edit;
    const char* reason;  // a part of the reason
};

// GoogleTest builds a new fixture for each test, so no edit carries over from one test to the
// next. Tests use the label helpers to fetch records at the moment they need them.
class EditTest : public ::testing::Test {
protected:
    // The text is loaded before the history is made, so the step names a test lists begin with its
    // own first edit.
    EditTest() {
        ged.loadText(kFamily);
        history = std::make_unique<TestHistory>(ged);
    }
    IndiPtr person(const char* label) { return ged.indiWithLabel(label); }
    FamPtr family(const char* label) { return ged.famWithLabel(label); }
    // The record is dereferenced without a check, so the label must exist in the file when this is
    // called.
    std::string text(const char* label) { return ged.recordWithLabel(label)->dataForFile(); }
    // Every family line that names a person has its FAMS/FAMC line back, and the other way.
    std::string oneWayLink() {
        // The first broken link is returned as "label TAG label", and an empty string means that
        // both passes found every link answered. This pass goes from the families to the people.
        for (const FamPtr& fam : ged.families())
            for (const FieldPtr& line : fam->subfields()) {
                const std::string& tag = line->fieldType();
                if (tag != "HUSB" && tag != "WIFE" && tag != "CHIL") continue;
                // A label that finds no person is passed over; a link counts as one-way only when
                // both records exist.
                const IndiPtr p = ged.indiWithLabel(line->fieldValue());
                const char* back = tag == "CHIL" ? "FAMC" : "FAMS";
                // The lookup asks for tag and value together, so a person with several FAMS lines
                // passes if one of them names this family, whatever the others say.
                if (p && !p->subfieldWithType(back, fam->fieldValue()))
                    return fam->fieldValue() + " " + tag + " " + line->fieldValue();
            }
        // The way back catches what the first pass cannot: a line left on someone the family no
        // longer names. If Bob kept his FAMS line after Dan replaced him, the result would be
        // "@I2@ FAMS @F1@".
        for (const IndiPtr& p : ged.individuals())
            for (const FieldPtr& line : p->subfields()) {
                const std::string& tag = line->fieldType();
                if (tag != "FAMS" && tag != "FAMC") continue;
                const FamPtr fam = ged.famWithLabel(line->fieldValue());
                if (!fam) continue;
                // A FAMS line is answered by either spouse line, because it does not say which
                // role the person has; a FAMC line needs a CHIL line.
                const bool found = tag == "FAMC"
                                       ? fam->subfieldWithType("CHIL", p->fieldValue()) != nullptr
                                       : (fam->subfieldWithType("HUSB", p->fieldValue()) ||
                                          fam->subfieldWithType("WIFE", p->fieldValue()));
                if (!found) return p->fieldValue() + " " + tag + " " + line->fieldValue();
            }
        return "";
    }

    // Each edit is refused with its reason, and changes nothing: no line, no step.
    void expectRefused(const std::vector<Refusal>& refusals) {
        // The edits run one after another on the same store, so each one must leave it as it was
        // for the next row to mean anything.
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.what);
            // Taken anew for each row, so a change made by one edit is reported at that row and
            // not again at the following ones.
            const std::string before = ged.fileText();
            const edit::Result result = r.edit(ged);
            EXPECT_FALSE(result);
            EXPECT_NE(result.reason.find(r.reason), std::string::npos) << result.reason;
            EXPECT_EQ(ged.fileText(), before);
            // This looks at the whole history, not just at this edit, so a test must call
            // expectRefused before its first successful edit.
            EXPECT_TRUE(history->done.empty());
        }
    }

    // The order of these members matters. The store must exist before the reference is bound to
    // it, and members are destroyed in reverse, so the history goes before the store it was made
    // for.
    std::unique_ptr<GCFile> store = GCFile::emptyStore();
    GCFile& ged = *store;
    std::unique_ptr<TestHistory> history;
};

// Each edit is done, undone, redone and undone again, with the links checked after both the edit
// and the redo.
TEST_F(EditTest, FamilyLinksStayTwoWayAndUndoGivesBackTheSpouses) {
    struct Case {
        const char* step;
        std::function<edit::Result(GCFile&)> edit;
        const char* label;    // the family edited
        const char* family;   // its lines after the edit
        const char* changed;  // a person whose lines changed, and them
        const char* personLines;
    };
    // The functions look their records up when they run, not when the table is built. The expected
    // texts all assume the fixture's lines, which holds because each round of the loop ends with
    // an undo.
    const std::vector<Case> cases = {
        {"Change Husband",
         [&](GCFile& g) {
             // The new husband takes over the place of the HUSB line. The person checked is Bob,
             // who was displaced and must lose his FAMS line; Dan's new one is covered by
             // oneWayLink.
             return edit::setSpouse(g, *family("@F1@"), edit::Spouse::Husband, person("@I4@"));
         },
         "@F1@", "0 @F1@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n1 CHIL @I3@\n", "@I2@",
         "0 @I2@ INDI\n1 NAME Bob /Ash/\n1 SEX M\n"},
        {"Change Wife",
         [&](GCFile& g) {
             // Ann is already the wife in @F1@. Her second FAMS line is added after the first and
             // the first stays, since a person may be a spouse in several families.
             return edit::setSpouse(g, *family("@F2@"), edit::Spouse::Wife, person("@I1@"));
         },
         "@F2@", "0 @F2@ FAM\n1 WIFE @I1@\n", "@I1@",
         "0 @I1@ INDI\n1 NAME Ann /Ash/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"},
        {"Add Child", [&](GCFile& g) { return edit::addChild(g, *family("@F1@"), person("@I4@")); },
         "@F1@", "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 CHIL @I4@\n", "@I4@",
         "0 @I4@ INDI\n1 NAME Dan /Dee/\n1 SEX M\n1 FAMC @F1@\n"},
        {"Remove Child",
         [&](GCFile& g) { return edit::removeChild(g, *family("@F1@"), person("@I3@")); }, "@F1@",
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n", "@I3@",
         "0 @I3@ INDI\n1 NAME Cid /Ash/\n1 BIRT\n2 DATE 1 JAN 1900\n2 NOTE born \n"
         "3 CONC at home\n3 NOTE nested\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string before = ged.fileText();
        // Both are asked for before the edit, so that an answer kept by the family from here or
        // from the edit would show up after the undo. @F2@ has no wife in the fixture, so null has
        // to come back there after "Change Wife" gave it Ann.
        const IndiPtr husband = family("@F1@")->husband(ged);
        const IndiPtr wife = family("@F2@")->wife(ged);
        ASSERT_TRUE(c.edit(ged));
        EXPECT_EQ(text(c.label), c.family);
        EXPECT_EQ(text(c.changed), c.personLines);
        EXPECT_EQ(oneWayLink(), "");
        // An ASSERT, because the undo below takes back the last step; with a wrong step on top,
        // the checks after it would say nothing about this edit.
        ASSERT_EQ(history->names().back(), c.step);
        history->undo();
        EXPECT_EQ(ged.fileText(), before);
        // What every view asks for follows the lines back.
        EXPECT_EQ(family("@F1@")->husband(ged), husband);
        EXPECT_EQ(family("@F2@")->wife(ged), wife);
        // Redo has to restore both sides of the link as well, not just the family's own lines.
        history->redo();
        EXPECT_EQ(oneWayLink(), "");
        // Brings back the fixture's lines for the next case.
        history->undo();
    }
    // The loop last asked for the husband while he was Bob. Without an undo in between, both the
    // lookup and the summary must now give Dan.
    edit::setSpouse(ged, *family("@F1@"), edit::Spouse::Husband, person("@I4@"));
    EXPECT_EQ(family("@F1@")->husband(ged), person("@I4@"));
    EXPECT_NE(family("@F1@")->textSummary(ged).find("Dan"), std::string::npos);
}

TEST_F(EditTest, RefusalsSayWhyAndChangeNothing) {
    // A second store with the same text, so its records carry the same labels as ours. A check by
    // label alone would find a match and let the foreign record through; the refusals must go by
    // the record itself.
    auto otherStore = GCFile::emptyStore();
    GCFile& other = *otherStore;
    other.loadText(kFamily);
    // Labels are shared by all kinds of record: @F1@ names a family, and so it cannot be given to
    // a new individual.
    const std::vector<Refusal> refusals = {
        {"a person of another file",
         [&](GCFile& g) {
             return edit::setSpouse(g, *family("@F1@"), edit::Spouse::Wife,
                                    other.indiWithLabel("@I4@"));
         },
         "not in this file"},
        {"a child twice",
         [&](GCFile& g) { return edit::addChild(g, *family("@F1@"), person("@I3@")); },
         "The selected person is already a child of this family"},
        {"removing someone who is no child",
         [&](GCFile& g) { return edit::removeChild(g, *family("@F1@"), person("@I4@")); },
         "not a child"},
        {"a sex other than M or F",
         [&](GCFile& g) { return edit::setSex(g, *person("@I1@"), "X"); }, "M or F"},
        {"a taken label", [&](GCFile& g) { return edit::addIndividual(g, "@F1@"); }, "taken"},
        {"a record of another file",
         [&](GCFile& g) { return edit::deleteRecord(g, other.recordWithLabel("@I1@")); },
         "not in this file"},
        {"an event for a person no longer in the file",
         [&](GCFile& g) { return edit::addEvent(g, *other.indiWithLabel("@I1@"), "BIRT"); },
         "no longer in this file"},
        {"an empty event kind",
         [&](GCFile& g) { return edit::setEventKind(g, *person("@I3@")->eventAtIndex(0), ""); },
         "needs a name"},
        {"deleting an event of another record",
         [&](GCFile& g) {
             // The event is Cid's birth and it is in this file, but the record named as its owner
             // is Ann.
             return edit::deleteEvent(g, *person("@I1@"), person("@I3@")->eventAtIndex(0));
         },
         "not in this record"},
        {"a note from a line it is not under",
         [&](GCFile& g) {
             // The note exists, one level deeper than claimed: it stands under the birth, while
             // the edit names the person as its parent.
             const FieldPtr birth = person("@I3@")->eventAtIndex(0);
             return edit::deleteNote(g, *person("@I3@"), birth->subfieldWithType("NOTE"));
         },
         "not under this line"},
        {"a source of another file",
         [&](GCFile& g) {
             return edit::attachSource(g, *person("@I1@"), other.recordWithLabel("@S1@"));
         },
         "not in this file"},
        {"an emptied source line",
         [&](GCFile& g) { return edit::setSourceField(g, *g.recordWithLabel("@S1@"), "TITL", ""); },
         "not cleared"},
    };
    expectRefused(refusals);
}

TEST_F(EditTest, RawLinesRefuseWhatOneLineCannotHoldAndLinksToPeople) {
    // Both lines are fetched once and used through the whole test; the refused edits leave them in
    // place, so they still stand for the same lines in the second half.
    const FieldPtr name = person("@I1@")->subfieldWithType("NAME");
    const FieldPtr fams = person("@I1@")->subfieldWithType("FAMS");
    const std::vector<Refusal> refusals = {
        {"an empty tag", [&](GCFile& g) { return edit::setLineTag(g, *name, ""); }, "needs a tag"},
        {"a tag with a blank", [&](GCFile& g) { return edit::setLineTag(g, *name, "A B"); },
         "blank"},
        {"a tag with a no-break space",
         [&](GCFile& g) {
             // The bytes C2 A0 are the no-break space in UTF-8. The literal is split after them
             // because a hex escape takes in every hex digit that follows, and "B" is one.
             return edit::setLineTag(g, *name,
                                     "A\xC2\xA0"
                                     "B");
         },
         "blank"},
        {"a tag with a line break", [&](GCFile& g) { return edit::setLineTag(g, *name, "A\nB"); },
         "line break"},
        {"a value with a line separator",
         [&](GCFile& g) {
             // E2 80 A8 is U+2028, the line separator, in UTF-8, refused here just as a newline is
             // in a tag. The literal is split because "b" would be read as part of the last
             // escape.
             return edit::setLineValue(g, *name,
                                       "a\xE2\x80\xA8"
                                       "b");
         },
         "line break"},
        {"a link tag made by hand", [&](GCFile& g) { return edit::setLineTag(g, *name, "FAMS"); },
         "family panel"},
        {"a link's value", [&](GCFile& g) { return edit::setLineValue(g, *fams, "@F2@"); },
         "family panel"},
        {"deleting a link", [&](GCFile& g) { return edit::deleteLine(g, *person("@I1@"), fams); },
         "family panel"},
        {"deleting a line from elsewhere",
         [&](GCFile& g) { return edit::deleteLine(g, *person("@I2@"), name); }, "not under"},
        // A new line is made with its tag, so the same rules hold for it.
        {"a new line without a tag", [&](GCFile& g) { return edit::addLine(g, name, ""); },
         "needs a tag"},
        {"a new line with a blank in its tag",
         [&](GCFile& g) { return edit::addLine(g, name, "Hello World"); }, "blank"},
        {"a new link line", [&](GCFile& g) { return edit::addLine(g, name, "CHIL"); },
         "family panel"},
    };
    expectRefused(refusals);

    // The result carries the new line in "made", which is then used to fill in its value. It goes
    // one level below its parent: 2 under the level 1 NAME.
    const FieldPtr line = edit::addLine(ged, name, "_NICK").made;
    ASSERT_TRUE(edit::setLineValue(ged, *line, "Annie"));
    EXPECT_EQ(name->dataForFile(), "1 NAME Ann /Ash/\n2 _NICK Annie\n");
    // The link line itself may not be changed by hand, but lines below it may be added.
    ASSERT_TRUE(edit::addLine(ged, fams, "_FREL")) << "under a link line, a line of its own";
    // The parent has to be the line directly above, here NAME; the same rule refused the deletion
    // through @I2@ earlier.
    ASSERT_TRUE(edit::deleteLine(ged, *name, line));
    // Four successful edits give four steps, and the refused ones before them left none.
    EXPECT_EQ(history->names(),
              (std::vector<std::string>{"New Line", "Edit Line", "New Line", "Delete Line"}));
}

TEST_F(EditTest, PeopleAndRecords) {
    // The given name is written twice: inside the NAME value, where the surname between the
    // slashes stays as it was, and as a GIVN line below it.
    ASSERT_TRUE(edit::setNamePart(ged, *person("@I1@"), edit::NamePart::Given, "Anna"));
    EXPECT_EQ(person("@I1@")->subfieldWithType("NAME")->dataForFile(),
              "1 NAME Anna /Ash/\n2 GIVN Anna\n");
    // A suffix goes into its own NSFX line and leaves the NAME value alone.
    ASSERT_TRUE(edit::setNamePart(ged, *person("@I4@"), edit::NamePart::Suffix, "Jr."));
    EXPECT_EQ(person("@I4@")->subfieldWithType("NAME")->dataForFile(),
              "1 NAME Dan /Dee/\n2 NSFX Jr.\n");
    // Lower case is accepted and stored as upper case, unlike "X", which is refused.
    ASSERT_TRUE(edit::setSex(ged, *person("@I1@"), "m"));
    EXPECT_EQ(person("@I1@")->sex(), "M");

    ASSERT_TRUE(edit::addIndividual(ged, "@INDI_1@"));
    EXPECT_EQ(text("@INDI_1@"),
              "0 @INDI_1@ INDI\n1 NAME given name /surname/\n2 SURN surname\n2 GIVN given name\n");
    // A record without a NAME line gets one; the part not recorded is written "?".
    ASSERT_TRUE(edit::addSource(ged, "@SOUR_1@"));
    ASSERT_TRUE(edit::addFamily(ged, "@FAM_1@"));
    EXPECT_EQ(text("@FAM_1@"), "0 @FAM_1@ FAM\n");

    // Deleting a person also takes the line that named him out of his family; the wife and child
    // lines stay.
    ASSERT_TRUE(edit::deleteRecord(ged, person("@I2@")));
    EXPECT_EQ(text("@F1@"), "0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I3@\n");
    // The same holds the other way: the child loses the FAMC line along with the family.
    ASSERT_TRUE(edit::deleteRecord(ged, family("@F1@")));
    EXPECT_EQ(person("@I3@")->subfieldWithType("FAMC"), nullptr);
    // The step is named after the kind of record, so deleteRecord gives two different names here.
    // Two name edits in a row stay two steps.
    EXPECT_EQ(history->names(),
              (std::vector<std::string>{"Edit Name", "Edit Name", "Edit Sex", "Add Individual",
                                        "Add Source", "Add Family", "Delete Individual",
                                        "Delete Family"}));
}

TEST_F(EditTest, EventDatesAsTypedOrAsTheirExactDay) {
    // The same birth is used for all the rows, so each date overwrites the one before.
    const FieldPtr birth = person("@I3@")->eventAtIndex(0);
    // Input that reads as one exact day is stored as two-digit day, month in capitals and year:
    // "March 7, 1850" becomes "07 MAR 1850". Anything else is kept as typed apart from the blanks
    // around it: a year alone, a range, a double year such as 1850/51, or a day that does not
    // exist, such as 31 FEB.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"7 mar 1850", "07 MAR 1850"},      {"March 7, 1850", "07 MAR 1850"},
        {"Mar 7 , 1850", "07 MAR 1850"},    {"1850-03-07", "07 MAR 1850"},
        {"  ABT 1850 ", "ABT 1850"},        {"1850", "1850"},
        {"31 FEB 1850", "31 FEB 1850"},     {"BET 1850 AND 1860", "BET 1850 AND 1860"},
        {"7 MAR 1850/51", "7 MAR 1850/51"}, {"0007 MAR 1850", "07 MAR 1850"},
    };
    for (const auto& [typed, stored] : cases) {
        ASSERT_TRUE(edit::setEventDate(ged, *birth, typed));
        EXPECT_EQ(birth->valueOfSubfieldWithType("DATE"), stored) << typed;
    }
    // Blanks alone count as empty, and an empty date removes the DATE line instead of leaving one
    // without a value.
    ASSERT_TRUE(edit::setEventDate(ged, *birth, " \t"));
    EXPECT_EQ(birth->subfieldWithType("DATE"), nullptr);
    ASSERT_TRUE(edit::setEventPlace(ged, *birth, "Leeds"));
    ASSERT_TRUE(edit::setEventPlace(ged, *birth, ""));
    EXPECT_EQ(birth->subfieldWithType("PLAC"), nullptr);

    // An EVEN line says nothing about its kind, so it is made with a TYPE line reading "unknown".
    // Dan had no events, which makes the new one index 0.
    ASSERT_TRUE(edit::addEvent(ged, *person("@I4@"), "EVEN"));
    const FieldPtr own = person("@I4@")->eventAtIndex(0);
    EXPECT_EQ(own->dataForFile(), "1 EVEN \n2 TYPE unknown\n");
    // Free wording goes into TYPE and the tag stays EVEN.
    ASSERT_TRUE(edit::setEventKind(ged, *own, "Christening party"));
    EXPECT_EQ(own->dataForFile(), "1 EVEN \n2 TYPE Christening party\n");
    ASSERT_TRUE(edit::deleteEvent(ged, *person("@I4@"), own));
    // The many date edits in between are not listed; the two ends show that the first and last
    // edits are named.
    EXPECT_EQ(history->names().back(), "Delete Event");
    EXPECT_EQ(history->names().front(), "Edit Date");
}

TEST_F(EditTest, TextsAreWrittenAsValueAndContinuationLines) {
    const FieldPtr birth = person("@I3@")->eventAtIndex(0);
    const FieldPtr note = birth->subfieldWithType("NOTE");
    // The flag is false for a NOTE line and true for a NOTE record. A line has its text in the
    // value, while a record has its label there and its text after the tag.
    EXPECT_EQ(edit::noteText(*note, false), "born at home");
    // The first line becomes the value and each further one a CONT line. The old CONC line goes,
    // since its words are part of the new text; the nested NOTE is no part of it and stays, ahead
    // of the new CONT.
    ASSERT_TRUE(edit::setNoteText(ged, *note, "born\nat home"));
    EXPECT_EQ(note->dataForFile(), "2 NOTE born\n3 NOTE nested\n3 CONT at home\n");
    EXPECT_EQ(edit::noteText(*note, false), "born\nat home");

    const FieldPtr record = ged.recordWithLabel("@N1@");
    ASSERT_TRUE(edit::isNoteRecord(*record));
    EXPECT_EQ(edit::noteText(*record, true), "first\nsecond");
    // Continuation lines stand one level below their owner: 1 under a record, against 3 under the
    // birth's note.
    ASSERT_TRUE(edit::setNoteRecordText(ged, *record, "one\ntwo\nthree"));
    EXPECT_EQ(record->dataForFile(), "0 @N1@ NOTE one\n1 CONT two\n1 CONT three\n");

    // A note is deleted from the line it sits under: the nested one from the note.
    ASSERT_TRUE(edit::deleteNote(ged, *note, note->subfieldWithType("NOTE")));
    // Only the nested note is gone; the continuation line still belongs to the outer note's text.
    EXPECT_EQ(note->dataForFile(), "2 NOTE born\n3 CONT at home\n");
    const FieldPtr added = edit::addNote(ged, birth).made;
    ASSERT_TRUE(added);
    EXPECT_EQ(birth->lastField(), added);

    const FieldPtr source = ged.recordWithLabel("@S1@");
    // The old TEXT line and its continuation are replaced where they stood, so TITL stays first.
    ASSERT_TRUE(edit::setSourceText(ged, *source, "new\ntext"));
    EXPECT_EQ(source->dataForFile(), "0 @S1@ SOUR\n1 TITL Book\n1 TEXT new\n2 CONT text\n");
    ASSERT_TRUE(edit::setSourceField(ged, *source, "AUTH", "Anon"));
    // A source is attached as a SOUR line whose value is the source's label; the record itself is
    // not copied.
    ASSERT_TRUE(edit::attachSource(ged, *birth, source));
    EXPECT_EQ(birth->valueOfSubfieldWithType("SOUR"), "@S1@");
    // Note lines and note records share the name "Edit Note", and attaching a first source is
    // already called "Change Source".
    EXPECT_EQ(history->names(),
              (std::vector<std::string>{"Edit Note", "Edit Note", "Delete Note", "Add Note",
                                        "Edit Source Text", "Edit Source", "Change Source"}));
}

TEST_F(EditTest, ImageLinksUnderTheRecordOrAnEvent) {
    const IndiPtr cid = person("@I3@");
    const FieldPtr birth = cid->eventAtIndex(0);
    // The record and the line to hang the image on are given separately. Under the birth the OBJE
    // line gets level 2, and FORM is written before FILE.
    const FieldPtr link = edit::addImageLink(ged, *cid, birth, "/p/cid.jpg", "jpeg").made;
    ASSERT_TRUE(link);
    EXPECT_EQ(link->dataForFile(), "2 OBJE \n3 FORM jpeg\n3 FILE /p/cid.jpg\n");
    // The new line stands under the birth, yet the person's own mark is set, not merely one
    // further down.
    EXPECT_TRUE(cid->ownNeedSave());
    // With the person given as both record and parent, the link gets level 1. An empty format
    // leaves out the FORM line.
    const FieldPtr plain = edit::addImageLink(ged, *cid, cid, "/p/scan.xyz", "").made;
    EXPECT_EQ(plain->dataForFile(), "1 OBJE \n2 FILE /p/scan.xyz\n");
    EXPECT_FALSE(edit::deleteImageLink(ged, *cid, link)) << "it sits under the birth";
    ASSERT_TRUE(edit::deleteImageLink(ged, *birth, link));
    // The refused deletion through the person does not appear among the steps.
    EXPECT_EQ(history->names(),
              (std::vector<std::string>{"Add Image", "Add Image", "Delete Image"}));
}

TEST_F(EditTest, OuterScopeNamesOneStepForSeveralOperations) {
    {
        // While this scope is open, the edits inside it join its step instead of each adding their
        // own. The names are read after the closing brace, once the scope has ended.
        Change change(ged, "Edit Surname");
        edit::setNamePart(ged, *person("@I1@"), edit::NamePart::Surname, "Birch");
        edit::setNamePart(ged, *person("@I1@"), edit::NamePart::Given, "Ada");
    }
    EXPECT_EQ(history->names(), std::vector<std::string>{"Edit Surname"});
    // The second edit builds on the first: "Ann /Ash/" becomes "Ann /Birch/", then "Ada /Birch/".
    EXPECT_EQ(person("@I1@")->subfieldWithType("NAME")->fieldValue(), "Ada /Birch/");
}

}  // namespace
