// Controls and images: end of editing in a text view, progress mapping, named and scaled images.

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "Controls.h"
#include "PlatformFixture.h"

using ControlsTest = PlatformFixture;

TEST_F(ControlsTest, TextViewReportsTheEndOfAUserEditOnly) {
    QWidget window;
    auto* text = new TextView(&window);
    auto* other = new QLineEdit(&window);
    int ended = 0;
    text->setTextDidEndEditing([&] { ++ended; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Neither setting the text from code nor merely passing focus through the view counts as a
    // user edit, so the counter must still be zero after both.
    text->setString("Parish register\nof St Mary");
    text->setFocus();
    other->setFocus();  // left without typing
    EXPECT_EQ(ended, 0);

    text->setFocus();
    // The key lands at the start of the text because setString leaves the cursor there. Typing
    // alone reports nothing; the report comes once, when the focus leaves.
    QTest::keyClicks(text, "!");
    EXPECT_EQ(ended, 0);
    other->setFocus();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(text->string(), "!Parish register\nof St Mary");
    text->endEditing();  // nothing pending
    EXPECT_EQ(ended, 1);
}

TEST(ProgressIndicatorTest, MapsItsRangeOntoTheBar) {
    ProgressIndicator bar;
    bar.setMaxValue(4);
    // The bar counts in thousandths of the maximum: 1 of 4 gives 250. Values outside the range are
    // clamped, so 9 reads as 1000 and -1 as 0.
    const struct {
        double value;
        int permille;
    } cases[] = {{0, 0}, {1, 250}, {4, 1000}, {9, 1000}, {-1, 0}};
    for (const auto& c : cases) {
        bar.setDoubleValue(c.value);
        EXPECT_EQ(bar.value(), c.permille) << c.value;
    }
    bar.setMaxValue(0);  // an empty range shows nothing done
    EXPECT_EQ(bar.value(), 0);
}

TEST(ImageTest, NamedImagesAndScaling) {
    for (const char* name :
         {"male", "female", "questionMark", "otherSex", "sortAscending", "sortDescending"}) {
        Image image = Image::imageNamed(name);
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.name(), name);
    }
    // Lookup is case-sensitive, and an unknown name or an absent file gives a null image.
    EXPECT_TRUE(Image::imageNamed("Male").isNull());
    EXPECT_TRUE(Image::imageWithContentsOfFile("/nonexistent.png").isNull());
    EXPECT_NE(Image::imageNamed("male").qimage(), Image::imageNamed("female").qimage());

    Image wide(QImage(400, 100, QImage::Format_ARGB32));
    // The 400x100 source keeps its 4:1 shape and is never enlarged. In 40x5 the height is the
    // tighter limit (5/100 against 40/400), giving 20x5; 800x800 leaves 400x100, and a zero width
    // gives an empty image.
    const struct {
        int w, h, outW, outH;
    } cases[] = {{100, 100, 100, 25}, {800, 800, 400, 100}, {40, 5, 20, 5}, {0, 10, 0, 0}};
    for (const auto& c : cases) {
        Image s = wide.scaledToFit(c.w, c.h);
        EXPECT_EQ(s.width(), c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(s.height(), c.outH) << c.w << "x" << c.h;
    }
}
