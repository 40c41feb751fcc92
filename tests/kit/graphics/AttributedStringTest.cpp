/*
 * Checks styled text held as runs over UTF-16 ranges: how edits split, clamp and merge the runs,
 * how the text is measured, and where its ink lands when drawn. Measurements are in points. The
 * drawing tests paint into an ImageContext, take its picture and look for ink in pixels, so at
 * scale 2 they halve the result before comparing it with points. Expected sizes come from the
 * font's own metrics, with small margins for rounding and for the space around glyphs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "GraphicsTestSupport.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Canvas.h"

using namespace kit;

namespace {

// Only the colour is set. The other attributes stay unset, so adding this to a text leaves its
// fonts and kerning as they were.
TextAttributes withColor(const Color& c)
{
    TextAttributes a;
    a.foregroundColor = c;
    return a;
}

// The lookup is dereferenced at once, so these tests need this face to be available.
Font pingFang(double size)
{
    return *Font::fontWithName("PingFangSC-Regular", size);
}

} // namespace

TEST(AttributedString, EditingKeepsRunsOnUtf16Ranges)
{
    AttributedString s("Ann：nice", withColor(Color::blackColor()));
    // The full-width colon takes three bytes in UTF-8 but one UTF-16 unit: 3 + 1 + 4 = 8.
    EXPECT_EQ(s.length(), 8u);

    // Insert at the front, as the mention builders do.
    s.insert(AttributedString("@Bob ", withColor(Color::redColor())), 4);
    EXPECT_EQ(s.string(), "Ann：@Bob nice");
    ASSERT_EQ(s.runs().size(), 3u);
    // Inserting 5 units at 4 splits the black run in two: black 0 to 4, red 4 to 9, and the
    // remaining four units of black from 9.
    EXPECT_EQ(s.runs()[1].range, (TextRange{4, 5}));
    EXPECT_EQ(s.runs()[2].range, (TextRange{9, 4}));

    // An attribute over the whole text keeps the colours and adds the font; equal runs merge.
    TextAttributes font;
    font.font = pingFang(13);
    font.kern = 0.3;
    s.addAttributes(font);
    // The font now covers everything, but neighbouring runs still differ in colour, so none of
    // them merge.
    ASSERT_EQ(s.runs().size(), 3u);
    EXPECT_EQ(s.attributesAt(5).foregroundColor, Color::redColor());
    EXPECT_EQ(s.attributesAt(0).kern, 0.3);
    s.addAttributes(withColor(Color::grayColor()));
    EXPECT_EQ(s.runs().size(), 1u) << "one colour over everything leaves one run";

    // A surrogate pair is never split: a range ending inside it moves back to its start.
    AttributedString emoji("a😀b");
    // The emoji is a surrogate pair, so the units are 1 + 2 + 1.
    EXPECT_EQ(emoji.length(), 4u);
    // The range ends at 2, between the halves of the pair at units 1 and 2. It shrinks to {0, 1}
    // and the emoji stays uncoloured.
    emoji.setAttributes(withColor(Color::blueColor()), {0, 2});
    EXPECT_EQ(emoji.runs().front().range, (TextRange{0, 1}));
    EXPECT_EQ(emoji.substring({1, 2}).string(), "😀");
    emoji.deleteCharacters({1, 2});
    EXPECT_EQ(emoji.string(), "ab");

    // Ranges past the end are clamped.
    AttributedString short_("abc");
    short_.addAttributes(withColor(Color::redColor()), {2, 100});
    // Of the 100 units asked for, only one is left after position 2 in a text of three.
    EXPECT_EQ(short_.runs().back().range, (TextRange{2, 1}));
    short_.replaceCharacters({1, 1}, AttributedString("XY"));
    EXPECT_EQ(short_.string(), "aXYc");

    AttributedString linked("see more");
    TextAttributes link;
    link.link = "https://example.invalid/a";
    linked.addAttributes(link, {4, 4});
    int links = 0;
    linked.enumerateLinks([&](TextRange range, const std::string& url) {
        ++links;
        EXPECT_EQ(range, (TextRange{4, 4}));
        EXPECT_EQ(url, "https://example.invalid/a");
    });
    EXPECT_EQ(links, 1);

    // Appending is inserting at the end: pieces of one colour merge at the seam, an empty piece
    // adds nothing, a piece of several runs keeps them, placed after what was there (in UTF-16).
    AttributedString twoRuns("😀x", withColor(Color::redColor()));
    // This piece has a red run of 3 units (the emoji counts two) and a blue run of 2.
    twoRuns.append("yz", withColor(Color::blueColor()));
    const std::vector<AttributedString> pieces{AttributedString("中文", withColor(Color::redColor())),
                                               AttributedString("😀", withColor(Color::redColor())),
                                               AttributedString(),
                                               AttributedString("b", withColor(Color::blueColor())),
                                               twoRuns,
                                               AttributedString("c", withColor(Color::blueColor()))};
    AttributedString appended("a");
    AttributedString inserted("a");
    // Both texts are built from the same pieces, once by append() and once by insert() at the end,
    // and have to come out equal, runs included.
    for (const auto& piece : pieces) {
        appended.append(piece);
        inserted.insert(piece, inserted.length());
    }
    EXPECT_EQ(appended, inserted);
    EXPECT_EQ(appended.string(), "a中文😀b😀xyzc");
    EXPECT_EQ(appended.length(), 12u);
    // The runs are the plain "a" {0, 1}, red {1, 4}, blue {5, 1}, red {6, 3} and blue {9, 3},
    // which add up to 12 units. The empty piece leaves no run behind.
    ASSERT_EQ(appended.runs().size(), 5u);
    EXPECT_EQ(appended.runs()[1].range, (TextRange{1, 4})) << "中文 and 😀 in one run";
    EXPECT_EQ(appended.runs()[3].range, (TextRange{6, 3}));
    EXPECT_EQ(appended.runs()[4].range, (TextRange{9, 3})) << "yz and c in one run";
}

TEST(AttributedString, MeasuringWrapsLimitsAndRoundsUp)
{
    Font font = pingFang(16);
    AttributedString one("动态", TextAttributes::make(font, Color::blackColor()));
    Size single = one.size();
    EXPECT_NEAR(single.height, font.lineHeight(), 0.5);
    // Chinese characters are about as wide as the point size, so two at 16 points take some 32
    // points. The bounds allow a tenth either way.
    EXPECT_GT(single.width, 2 * 16 * 0.9);
    EXPECT_LT(single.width, 2 * 16 * 1.1);

    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "球鞋";
    AttributedString many(longText, TextAttributes::make(font, Color::blackColor()));
    // The text has 60 characters of about 16 points. Six fit in 100 points, which makes about ten
    // lines; the height of 1e6 is there so that it never limits them.
    Rect wrapped = many.boundingRect({100, 1e6});
    EXPECT_LE(wrapped.width(), 100);
    int lines = many.lineCount(100);
    EXPECT_GT(lines, 5);
    EXPECT_NEAR(wrapped.height(), lines * font.lineHeight(), 1.0);

    // Three lines at most, as a list label shows; the height limit keeps whole lines only.
    Size three = many.sizeThatFits({100, 0}, 3);
    EXPECT_NEAR(three.height, std::ceil(3 * font.lineHeight()), 1.0);
    EXPECT_EQ(three.height, std::ceil(three.height));
    EXPECT_EQ(three.width, std::ceil(three.width));
    // There is room for two and a half lines; the half line is dropped, not cut through.
    Rect limited = many.boundingRect({100, 2.5 * font.lineHeight()});
    EXPECT_NEAR(limited.height(), 2 * font.lineHeight(), 1.0);

    // Without line fragments the text is one line, however wide.
    Rect line = many.boundingRect({100, 1e6}, 0);
    EXPECT_GT(line.width(), 100);
    EXPECT_NEAR(line.height(), font.lineHeight(), 0.5);

    // Line spacing goes between lines; kerning widens; the empty text has no size.
    ParagraphStyle spaced;
    spaced.lineSpacing = 5;
    TextAttributes spacing;
    spacing.paragraphStyle = spaced;
    AttributedString spacedText = many;
    spacedText.addAttributes(spacing);
    EXPECT_NEAR(spacedText.boundingRect({100, 1e6}).height(), wrapped.height() + 5 * (lines - 1), 1.0);
    TextAttributes kern;
    kern.kern = 2;
    AttributedString kerned = one;
    kerned.addAttributes(kern);
    // Two characters have one gap between them, which gains 2 points. The margin of 1.5 holds
    // whether or not kerning after the last character counts.
    EXPECT_GT(kerned.size().width, single.width + 1.5);
    EXPECT_EQ(AttributedString().boundingRect({100, 100}).size, Size());
    // The platform's "no limit" sizes (the largest float) measure as unbounded.
    EXPECT_EQ(many.boundingRect({3.4e38, 3.4e38}, 0).size, line.size);
    EXPECT_EQ(many.boundingRect({100, 3.4e38}).size, wrapped.size);

    EXPECT_EQ(textSizeCeiled("动态", font), ceilSize(single));
    // Broken UTF-8 and NUL bytes from outside measure and draw as replacement characters.
    AttributedString broken(std::string("a\xff\xfe动\0态", 9), TextAttributes::make(font, Color::blackColor()));
    // The colour splits the broken text into runs, so measuring and drawing must also cope with
    // bad bytes next to a run boundary.
    broken.addAttributes(withColor(Color::redColor()), {3, 3});
    EXPECT_GT(broken.size().width, single.width);
    EXPECT_EQ(broken.lineCount(300), 1);
    ImageContext scratch({100, 30}, false, 1);
    broken.draw(scratch.canvas(), {0, 0, 100, 30});
    EXPECT_EQ(textSizeCeiled("动态", pingFang(14)).height, 20) << "19.6 points rounded up, as a label sizes itself";

    // Scaled fonts (a label shrinking to fit) measure in proportion.
    AttributedString half = one.withFontsScaled(0.5);
    // Scaling returns a new text. The original keeps its 16 points, which the baseline check below
    // relies on.
    EXPECT_EQ(half.attributesAt(0).font->pointSize(), 8);
    EXPECT_NEAR(half.size().width, single.width / 2, 0.5);
    EXPECT_NEAR(one.firstBaseline(), font.ascender(), 0.5);
}

TEST(AttributedString, DrawnChineseTextFitsItsMeasuredSize)
{
    Font font = pingFang(17);
    for (const char* text : {"动态", "发现资讯我", "Kiv 动态 123"}) {
        AttributedString s(text, TextAttributes::make(font, Color::blackColor()));
        Size measured = s.size();
        // Two pixels to the point show half-point positions; the ink bounds are halved below to
        // get back to points.
        ImageContext context({120, 40}, false, 2);
        s.draw(context.canvas(), {0, 0, 120, 40});
        ImagePtr image = context.image();
        Rect ink = test::inkBounds(*image, 40);
        // This must end the test, since a null rect has no bounds worth comparing.
        ASSERT_FALSE(ink.isNull()) << text << ": nothing drawn (boxes or no face)";
        Rect inkPoints{ink.x() / 2, ink.y() / 2, ink.width() / 2, ink.height() / 2};
        // The ink lies inside the measured box and fills most of it across.
        EXPECT_GE(inkPoints.minX(), -0.5) << text;
        EXPECT_LE(inkPoints.maxX(), measured.width + 0.5) << text;
        // Glyphs leave a little blank space at either end of the line, hence the 3 points.
        EXPECT_GE(inkPoints.width(), measured.width - 3) << text;
        EXPECT_GE(inkPoints.minY(), 0) << text;
        EXPECT_LE(inkPoints.maxY(), measured.height) << text;
        // For 17-point text the ink must be at least 10.2 points high, so a few stray marks are
        // not enough to pass.
        EXPECT_GE(inkPoints.height(), 0.6 * font.pointSize()) << text;
    }

    // Wrapped text draws as many lines as measured, inside the measured height.
    std::string longText;
    for (int i = 0; i < 12; ++i)
        longText += "球鞋";
    AttributedString many(longText, TextAttributes::make(font, Color::blackColor()));
    Rect measured = many.boundingRect({100, 1000});
    // The picture is taller than the text: 24 characters at five to a line need about five lines,
    // well under 200 points. Any line too many would therefore show up as ink and not be cut off.
    ImageContext context({100, 200}, false, 2);
    many.draw(context.canvas(), {0, 0, 100, 200});
    Rect ink = test::inkBounds(*context.image(), 40);
    EXPECT_LE(ink.maxX() / 2, 100.5);
    EXPECT_LE(ink.maxY() / 2, measured.height());
    // Ink within one line height of the measured bottom shows that the last line was drawn too.
    EXPECT_GT(ink.maxY() / 2, measured.height() - font.lineHeight());
}

TEST(AttributedString, MeasuresTheSameOnEveryThread)
{
    AttributedString s("动态 Kiv 发现", TextAttributes::make(pingFang(15), Color::blackColor()));
    Size expected = s.size();
    std::vector<std::thread> threads;
    std::atomic<int> same{0};
    for (int t = 0; t < 4; ++t) {
        // The lambda captures by reference, so the text, the expected size and the counter must
        // outlive the threads. The workers only count matches; the check itself is left to the
        // main thread.
        threads.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                if (s.size() == expected)
                    ++same;
            }
        });
    }
    // Joining comes before the counter is read, otherwise the total could still be short of 4 x 10
    // = 40.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(same.load(), 40);
}

TEST(AttributedString, TruncationAndLineLimitsWhenDrawing)
{
    Font font = pingFang(14);
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "鞋";
    AttributedString s(longText, TextAttributes::make(font, Color::blackColor()));
    ImageContext context({100, 200}, false, 2);
    // Forty characters of 14 points fill about six lines at this width, so the limit of 2 is what
    // stops the drawing.
    s.draw(context.canvas(), {0, 0, 100, 200}, 2);
    Rect ink = test::inkBounds(*context.image(), 40);
    EXPECT_LE(ink.maxY() / 2, 2 * font.lineHeight() + 0.5) << "only two lines are drawn";
    // Ink below the first line shows that the second was drawn and the text did not stop at one.
    EXPECT_GT(ink.maxY() / 2, font.lineHeight());

    // Centred text sits in the middle of the rect.
    ParagraphStyle centred;
    centred.alignment = TextAlignment::center;
    TextAttributes a = TextAttributes::make(font, Color::blackColor());
    a.paragraphStyle = centred;
    AttributedString word("动态", a);
    ImageContext c2({100, 20}, false, 2);
    word.draw(c2.canvas(), {0, 0, 100, 20});
    Rect centredInk = test::inkBounds(*c2.image(), 40);
    EXPECT_NEAR(centredInk.midX() / 2, 50, 2);

    // Hit testing finds characters along the line.
    auto index = word.characterIndexAt({52, 8}, 100);
    // Centred in 100 points, the two 14-point characters span about 36 to 64 and meet at 50. An x
    // of 52 therefore hits the second, index 1. The width passed must match the one drawn with, as
    // it decides where centred text starts.
    ASSERT_TRUE(index);
    EXPECT_EQ(*index, 1u);
    // A point far below the only line gives no index rather than the nearest character.
    EXPECT_FALSE(word.characterIndexAt({50, 500}, 100));
}

TEST(AttributedString, IndentsBackgroundsAndUnderlinesWhenDrawing)
{
    Font font = pingFang(14);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "鞋";
    ParagraphStyle style;
    style.firstLineHeadIndent = 20;
    style.headIndent = 10;
    TextAttributes a = TextAttributes::make(font, Color::blackColor());
    a.paragraphStyle = style;
    AttributedString s(text, a);
    // At scale 1 a point is a pixel, so ink positions compare directly with the indents.
    ImageContext context({120, 100}, false, 1);
    s.draw(context.canvas(), {0, 0, 120, 100});
    ImagePtr image = context.image();
    // Each crop holds the band of one line and starts at x 0, so its ink starts at that line's own
    // indent: 20 for the first, 10 for the next. The 4 points of slack are for the blank space
    // left of a glyph.
    Rect firstLine = test::inkBounds(*image->cropped({0, 0, 120, font.lineHeight()}), 40);
    Rect secondLine = test::inkBounds(*image->cropped({0, font.lineHeight(), 120, font.lineHeight()}), 40);
    EXPECT_GE(firstLine.x(), 20);
    EXPECT_LT(firstLine.x(), 24);
    EXPECT_GE(secondLine.x(), 10);
    EXPECT_LT(secondLine.x(), 14);
    EXPECT_LE(secondLine.maxX(), 120);
    EXPECT_LE(s.boundingRect({120, 1000}).width(), 120);

    // A background colour fills the run's line box behind the glyphs; an underline draws below them.
    TextAttributes marked = TextAttributes::make(font, Color::blackColor());
    marked.backgroundColor = Color::redColor();
    AttributedString highlighted("动态", marked);
    ImageContext bg({40, 30}, false, 2);
    highlighted.draw(bg.canvas(), {0, 0, 40, 30});
    // The probe sits in the top-left corner of the line box, clear of the glyphs, so only the
    // background can colour it.
    EXPECT_EQ(test::colorAtPoint(*bg.image(), 0.5, 1), Color::redColor());

    TextAttributes underlined = TextAttributes::make(font, Color::blackColor());
    AttributedString plain("动态", underlined);
    underlined.underlineStyle = UnderlineStyle::single;
    AttributedString lined("动态", underlined);
    ImageContext p1({40, 30}, false, 2), p2({40, 30}, false, 2);
    plain.draw(p1.canvas(), {0, 0, 40, 30});
    lined.draw(p2.canvas(), {0, 0, 40, 30});
    // The two pictures differ in the underline alone, so ink that reaches lower can only come from
    // it.
    EXPECT_GT(test::inkBounds(*p2.image(), 40).maxY(), test::inkBounds(*p1.image(), 40).maxY());
}
