/*
 * Checks what a family answers about its members and its marriage, and the orders in which
 * families and children are sorted. Each test loads a few GEDCOM lines into a store of its own and
 * asks the families in it. A family holds only labels, so the store is passed along wherever
 * people have to be found; the people found are remembered, and changes to the store must make the
 * family forget them. The comparisons return -1, 0 or 1, and a missing name or date comes last in
 * the plain orders and first in the reversed ones.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace {

// The caller becomes the only owner of the store and has to keep it while it asks families about
// their members.
std::unique_ptr<GCFile> storeFrom(std::string_view text) {
    auto store = GCFile::emptyStore();
    store->loadText(text);
    return store;
}

std::string linesOf(const GCField& record) {
    std::string text = record.dataForFile();
    return text;
}

// The rules differ where the recorded roles and sexes disagree.
TEST(FamMembers, PartnerBySexAndByIdentity) {
    // Ann is recorded as female and Bo and Di as male, while Cy has no SEX line. @F1@ has the two
    // roles swapped, so the answer by sex and the answer by identity differ there.
    auto store = storeFrom(
        "0 @A@ INDI\n1 NAME Ann /A/\n1 SEX F\n0 @B@ INDI\n1 NAME Bo /B/\n1 SEX M\n"
        "0 @C@ INDI\n1 NAME Cy /C/\n0 @D@ INDI\n1 NAME Di /D/\n1 SEX M\n"
        "0 @F1@ FAM\n1 HUSB @A@\n1 WIFE @B@\n"  // a woman recorded as husband
        "0 @F2@ FAM\n1 HUSB @D@\n1 WIFE @C@\n"  // the wife of no recorded sex
        "0 @F3@ FAM\n1 HUSB @C@\n");            // no wife
    // By sex, a man gets the wife and anyone else the husband, even if that is the person asked
    // about: Ann stands on the HUSB line of @F1@ and gets herself. Cy has no sex, so in @F3@ the
    // husband found is Cy again. By identity the other of the two is given, which for @F3@ is
    // nobody.
    struct Case {
        const char *family, *person, *bySex, *byIdentity;
    } cases[] = {
        {"@F1@", "@A@", "@A@", "@B@"}, {"@F1@", "@B@", "@B@", "@A@"}, {"@F2@", "@C@", "@D@", "@D@"},
        {"@F2@", "@D@", "@C@", "@C@"}, {"@F3@", "@C@", "@C@", ""},
    };
    // Nobody becomes an empty string, so such a row fits the same table.
    auto label = [](const IndiPtr& p) { return p ? p->fieldValue() : std::string(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.person);
        FamPtr f = store->famWithLabel(c.family);
        IndiPtr p = store->indiWithLabel(c.person);
        EXPECT_EQ(label(f->partnerBySex(*p, *store)), c.bySex);
        EXPECT_EQ(label(f->partnerByIdentity(*p, *store)), c.byIdentity);
    }
}

TEST(FamMembers, RemembersUntilTheStoreForgets) {
    auto store = storeFrom(
        "0 @H@ INDI\n1 NAME Tom /Smith/\n0 @W@ INDI\n1 NAME Ann /Lee/\n"
        "0 @F1@ FAM\n1 HUSB @H@\n1 WIFE @W@\n0 @F2@ FAM\n1 HUSB @LATER@\n");
    FamPtr f1 = store->famWithLabel("@F1@"), f2 = store->famWithLabel("@F2@");
    IndiPtr h = store->indiWithLabel("@H@");
    // These first calls also fill what the family remembers; the removal and the replacement below
    // would prove nothing without them.
    EXPECT_EQ(f1->husband(*store), h);
    EXPECT_EQ(f1->wife(*store), store->indiWithLabel("@W@"));

    // Nothing found is not remembered: once the person exists, the next call finds them.
    EXPECT_EQ(f2->husband(*store), nullptr);
    // The HUSB line named this label all along; adding the record is enough, with no change to the
    // family.
    auto later = store->addRecord(std::string("INDI"), std::string("@LATER@"));
    EXPECT_EQ(f2->husband(*store), later);

    // Removal takes the HUSB line and the remembered husband: nothing stale is returned.
    store->removeRecord(h);
    // The test still holds the removed person, so a remembered husband would be returned as a live
    // pointer and fail this check plainly.
    EXPECT_EQ(f1->husband(*store), nullptr);
    EXPECT_FALSE(f1->subfieldWithType("HUSB"));

    // Replacing the wife by another record with her label: the family finds the new one.
    IndiPtr oldWife = store->indiWithLabel("@W@");
    // Made outside the store with the label of the old wife. The WIFE line stays valid throughout,
    // so the label cannot show that the person behind it has changed.
    auto newWife = std::make_shared<INDI>(0, std::string("INDI"), std::string("@W@"));
    store->replaceRecord(oldWife, newWife);
    EXPECT_EQ(f1->wife(*store), newWife);
}

TEST(FamMembers, ChildrenSkipUnknownLabels) {
    auto store = storeFrom(
        "0 @A@ INDI\n0 @B@ INDI\n0 @F@ FAM\n1 CHIL @B@\n1 CHIL @X@\n1 CHIL @A@\n1 CHIL @B@\n");
    // The children come in the order of the CHIL lines, not of the records. @X@ names nobody and
    // is dropped, and @B@, listed twice, is given twice.
    std::vector<std::string> labels;
    for (const IndiPtr& c : store->famWithLabel("@F@")->children(*store))
        labels.push_back(c->fieldValue());
    EXPECT_EQ(labels, (std::vector<std::string>{"@B@", "@A@", "@B@"}));
}

TEST(FamMarriage, DateWithEarliestCompletion) {
    auto store = storeFrom(
        "0 @F1@ FAM\n1 MARR\n2 DATE JUN 1875\n0 @F2@ FAM\n1 MARR\n2 PLAC Boston\n"
        "0 @F3@ FAM\n1 MARR\n2 DATE ABT 1875\n0 @F4@ FAM\n1 MARR\n2 DATE sometime\n");
    // A missing day is filled in with the first, so "JUN 1875" is read as 1 June 1875.
    EXPECT_EQ(store->famWithLabel("@F1@")->marriageDate(), (CalendarDate{1875, 6, 1}));
    // The marriage is recorded with a place but no DATE line, which gives no date, just as the
    // unreadable "sometime" does below.
    EXPECT_EQ(store->famWithLabel("@F2@")->marriageDate(), std::nullopt);
    // A leading word only gets the day in front ("1 ABT 1875"), which the reader does not take.
    EXPECT_EQ(store->famWithLabel("@F3@")->marriageDate(), std::nullopt);
    EXPECT_EQ(store->famWithLabel("@F4@")->marriageDate(), std::nullopt);
    // The text shown as written is that of the same line.
    EXPECT_EQ(store->famWithLabel("@F1@")->marriageDateText(), "JUN 1875");
    EXPECT_EQ(store->famWithLabel("@F2@")->marriageDateText(), std::nullopt);
    // The text is available even where no date could be read from it.
    EXPECT_EQ(store->famWithLabel("@F3@")->marriageDateText(), "ABT 1875");
}

// The CHIL lines are moved with what stands under them; lines naming nobody are kept after the
// found children, in their previous order, and nothing is marked for saving.
TEST(FamChildren, SortMovesTheLinesIntoBirthOrder) {
    // One child of each sort: two with readable births, one with the unreadable "1851?", one with
    // no birth, and two labels without a record. Other lines stand between them to show what
    // happens to those.
    auto store = storeFrom(
        "0 @C52@ INDI\n1 BIRT\n2 DATE 1852\n0 @CU@ INDI\n0 @C50@ INDI\n1 BIRT\n2 DATE 3 MAR 1850\n"
        "0 @CX@ INDI\n1 BIRT\n2 DATE 1851?\n"
        "0 @F@ FAM\n1 HUSB @H@\n1 CHIL @C52@\n2 _FREL Natural\n1 CHIL @GHOST1@\n1 CHIL @CU@\n"
        "1 MARR\n2 DATE 1849\n1 CHIL @GHOST2@\n2 NOTE kept\n1 CHIL @CX@\n1 CHIL @C50@\n1 NOTE "
        "last\n");
    FamPtr f = store->famWithLabel("@F@");
    f->sortChildren(*store);
    // All the CHIL lines move behind the other lines, which keep their order. 3 MAR 1850 comes
    // before 1852; "1851?" is not placed between them but after both, followed by the child
    // without a birth.
    EXPECT_EQ(linesOf(*f),
              "0 @F@ FAM\n1 HUSB @H@\n1 MARR\n2 DATE 1849\n1 NOTE last\n"
              "1 CHIL @C50@\n1 CHIL @C52@\n2 _FREL Natural\n1 CHIL @CX@\n1 CHIL @CU@\n"
              "1 CHIL @GHOST1@\n1 CHIL @GHOST2@\n2 NOTE kept\n");
    EXPECT_FALSE(f->needSave());

    // Children born the same day keep their order.
    auto twins = storeFrom(
        "0 @B@ INDI\n1 BIRT\n2 DATE 1900\n0 @A@ INDI\n1 BIRT\n2 DATE 1 JAN 1900\n"
        "0 @F@ FAM\n1 CHIL @B@\n1 CHIL @A@\n");
    twins->famWithLabel("@F@")->sortChildren(*twins);
    // 1900 is completed to 1 JAN 1900, the same day as the other birth, so @B@ stays first because
    // its line was first.
    EXPECT_EQ(linesOf(*twins->famWithLabel("@F@")), "0 @F@ FAM\n1 CHIL @B@\n1 CHIL @A@\n");
}

TEST(FamOrderings, SurnamesAndMarriageDates) {
    auto store = storeFrom(
        "0 @SA@ INDI\n1 NAME Al /Smith/\n0 @SB@ INDI\n1 NAME Bo /Smith/\n0 @J@ INDI\n1 NAME Jo "
        "/Jones/\n"
        "0 @WA@ INDI\n1 NAME Amy /Adams/\n0 @WB@ INDI\n1 NAME Bea /Brown/\n"
        "0 @F1@ FAM\n1 HUSB @SA@\n1 WIFE @WB@\n1 MARR\n2 DATE 1900\n"
        "0 @F2@ FAM\n1 HUSB @SB@\n1 WIFE @WA@\n1 MARR\n2 DATE 1880\n"
        "0 @F3@ FAM\n1 HUSB @J@\n"
        "0 @F4@ FAM\n1 HUSB @SA@\n"
        "0 @F5@ FAM\n"
        "0 @F6@ FAM\n1 WIFE @WA@\n1 MARR\n2 DATE 1890\n");
    auto fam = [&](const char* label) { return store->famWithLabel(label); };
    const GCFile& s = *store;
    // Same husband surname: the wives decide; a family with a wife before one without.
    EXPECT_EQ(fam("@F1@")->compareHusbandSurname(*fam("@F2@"), s), 1);
    // Both husbands are called Smith, and @F4@ has no wife, so it goes after @F1@.
    EXPECT_EQ(fam("@F4@")->compareHusbandSurname(*fam("@F1@"), s), 1);
    EXPECT_EQ(fam("@F4@")->compareHusbandSurnameReverse(*fam("@F1@"), s), -1);
    EXPECT_EQ(fam("@F3@")->compareHusbandSurname(*fam("@F1@"), s), -1);
    // A family without a husband goes after one that has one, whatever his name.
    EXPECT_EQ(fam("@F3@")->compareHusbandSurname(*fam("@F5@"), s), -1);
    EXPECT_EQ(fam("@F5@")->compareHusbandSurname(*fam("@F5@"), s), 0);
    // Neither has a husband, so the wives decide again and the family that has one goes first.
    EXPECT_EQ(fam("@F6@")->compareHusbandSurname(*fam("@F5@"), s), -1);
    // Wife order: wives' surnames first, then husbands'.
    EXPECT_EQ(fam("@F2@")->compareWifeSurname(*fam("@F1@"), s), -1);
    // The wife is Amy Adams in both. The husbands decide then, and @F6@ has none.
    EXPECT_EQ(fam("@F6@")->compareWifeSurname(*fam("@F2@"), s), 1);
    EXPECT_EQ(fam("@F3@")->compareWifeSurname(*fam("@F4@"), s), -1);

    using Order = int (FAM::*)(const FAM&, const GCFile&) const;
    // The reversed order must be the plain one with its two sides exchanged. All pairs are tried,
    // a family with itself included, so missing spouses and ties are covered too.
    for (auto [plain, reverse] :
         {std::pair<Order, Order>{&FAM::compareHusbandSurname, &FAM::compareHusbandSurnameReverse},
          std::pair<Order, Order>{&FAM::compareWifeSurname, &FAM::compareWifeSurnameReverse}})
        for (const FamPtr& a : store->families())
            for (const FamPtr& b : store->families())
                EXPECT_EQ(((*a).*reverse)(*b, s), ((*b).*plain)(*a, s));

    // Three families have no marriage date and compare as equal, so the sort must be stable for
    // their order to be known.
    std::vector<FamPtr> byDate = store->families();
    std::stable_sort(byDate.begin(), byDate.end(), [](const FamPtr& a, const FamPtr& b) {
        return a->compareMarriageDate(*b) < 0;
    });
    std::string order;
    for (const FamPtr& f : byDate) order += f->fieldValue();
    // 1880, 1890 and 1900, then the undated families as they stood in the file.
    EXPECT_EQ(order, "@F2@@F6@@F1@@F3@@F4@@F5@");
    std::stable_sort(byDate.begin(), byDate.end(), [](const FamPtr& a, const FamPtr& b) {
        return a->compareMarriageDateReverse(*b) < 0;
    });
    order.clear();
    for (const FamPtr& f : byDate) order += f->fieldValue();
    // The reversed order puts the undated families first. They still read 3, 4, 5, because ties
    // keep their places from the sort before.
    EXPECT_EQ(order, "@F3@@F4@@F5@@F1@@F6@@F2@");

    // This order follows neither surnames nor dates, both of which would put @F2@ before @F1@; the
    // result agrees with the order of the labels.
    EXPECT_EQ(fam("@F1@")->compare(*fam("@F2@")), -1);
    EXPECT_EQ(fam("@F2@")->compare(*fam("@F2@")), 0);
}

TEST(FamSummary, TextSummary) {
    auto store = storeFrom(
        "0 @H@ INDI\n1 NAME Tom /Smith/\n0 @K@ INDI\n1 NAME Kid /Smith/\n"
        "0 @F1@ FAM\n1 HUSB @H@\n1 WIFE @NOBODY@\n1 MARR\n2 DATE 1875\n1 CHIL @K@\n1 CHIL @K@\n"
        "0 @F2@ FAM\n1 MARR\n");
    // A wife whose label finds nobody leaves her heading with nothing after it. The child listed
    // twice is shown twice, and no line break follows the last child.
    EXPECT_EQ(
        store->famWithLabel("@F1@")->textSummary(*store),
        "Father:\tTom Smith\nMother:\t\n\nMarried:\t1875\n\nChild:\tKid Smith\nChild:\tKid Smith");
    // Without children the text ends right after the marriage line, which keeps its heading though
    // there is no date.
    EXPECT_EQ(store->famWithLabel("@F2@")->textSummary(*store),
              "Father:\t\nMother:\t\n\nMarried:\t\n");
}

}  // namespace
