/*
 * Pins down the KQUtil helpers for text, layout, colour and animation by calling them and
 * comparing the results with exact values. The markup tests parse anchor tags into an attributed
 * string and read it back through runsOf, which flattens it to text and colour pairs. The
 * measuring, layout and colour tests are direct calls, though the grid figures need the main
 * screen configured first. The animation tests share a fixture that puts a view in a visible
 * window on a virtual clock, and they step through time with advance.
 */
#include <gtest/gtest.h>

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "kit/base/Text.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "core/KQUtilLayout.h"
#include "core/KQUtilTextStyle.h"

namespace {

using kit::Color;

struct Run {
    std::string text;
    Color color;
};

// Run ranges count UTF-16 units while the strings here are UTF-8, so the text is cut with
// utf16Substring and not by byte offset. A run with no foreground colour reads as a default Color
// instead of failing.
std::vector<Run> runsOf(const kit::AttributedString& text)
{
    std::vector<Run> runs;
    for (const auto& run : text.runs())
        runs.push_back(
            {kit::utf16Substring(text.string(), run.range), run.attributes.foregroundColor.value_or(Color())});
    return runs;
}

TEST(KQUtilMarkup, AnchorsBecomeColouredRuns)
{
    // The three colours differ so that a run's colour tells which rule made it: stand for text
    // outside anchors, highlight for links, config for a colour anchor. FF4455 in the markup is
    // 255, 68, 85 in decimal.
    const Color stand = Color::fromRGB255(51, 51, 51);
    const Color highlight = Color::fromRGB255(0, 120, 255);
    const Color config = Color::fromRGB255(255, 68, 85);
    const std::string markup = R"(see <a color="FF4455">new</a> shoes and <a href="http://x.example/1">more</a>)";
    struct Case {
        const char* name;
        std::string text;
        bool useConfigColor;
        std::vector<std::pair<std::string, Color>> runs;
    };
    // Neighbouring text of one colour is expected as a single run: with the configured colour off,
    // "new" takes the stand colour and merges into "see new shoes and ". In the UTF-16 case the
    // emoji takes two units, so the link starts at 4 although only three characters precede it. In
    // the case with a later colour key, the match starts at the first anchor and swallows its text
    // "a", which leaves just "b".
    const std::vector<Case> cases = {
        {"colour and link",
         markup,
         true,
         {{"see ", stand}, {"new", config}, {" shoes and ", stand}, {"more", highlight}}},
        {"configured colour off", markup, false, {{"see new shoes and ", stand}, {"more", highlight}}},
        {"plain text", "just words", true, {{"just words", stand}}},
        {"colour anchor with other attributes",
         R"(<a class="x" color="#00ff00" id="y">绿色</a>后)",
         true,
         {{"绿色", Color::greenColor()}, {"后", stand}}},
        {"positions count UTF-16 units",
         "表情😀<a href=\"u\">链接</a>尾",
         true,
         {{"表情😀", stand}, {"链接", highlight}, {"尾", stand}}},
        {"an empty anchor leaves nothing", R"(a<a href="u"></a>b)", true, {{"ab", stand}}},
        {"a bad colour is white", R"(<a color="xyz">w</a>)", true, {{"w", Color::whiteColor()}}},
        {"a colour anchor wins over a link at the same start",
         R"(<a color="FF4455" href="u">y</a>)",
         true,
         {{"y", config}}},
        {"an anchor ends at the first closing tag",
         R"(<a href="u"><a color="FF4455">x</a></a>)",
         true,
         {{"x", config}, {"</a>", stand}}},
        {"an unclosed anchor runs to the next closing tag",
         R"(<a color="FF4455">no end <a href="u">l</a>!)",
         true,
         {{R"(no end <a href="u">l)", config}, {"!", stand}}},
        {"a link's address runs to the first quote and bracket",
         R"(<a href="u>l</a> <a href="v">w</a>.)",
         true,
         {{"w", highlight}, {".", stand}}},
        {"an anchor with neither key is text", R"(<a name="n">x</a>)", true, {{R"(<a name="n">x</a>)", stand}}},
        {"anchors in a row", R"(<a color="FF4455">a</a><a href="u">b</a>)", true, {{"a", config}, {"b", highlight}}},
        {"a colour key later on makes one colour anchor from the first start",
         R"(<a href="u">a</a><a color="FF4455">b</a>)",
         true,
         {{"b", config}}},
        {"bytes that are not UTF-8 read as U+FFFD",
         "\xff<a href=\"u\">\xc3</a>",
         true,
         {{"\xEF\xBF\xBD", stand}, {"\xEF\xBF\xBD", highlight}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = KQUtil::parseAtString(c.text, stand, highlight, c.useConfigColor);
        // The parser returns an optional-like result, so it is checked before it is dereferenced.
        ASSERT_TRUE(parsed);
        auto runs = runsOf(*parsed);
        // The counts must agree before the loop indexes both lists with the same i. A mismatch
        // ends the whole test, and the remaining cases do not run.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].first) << i;
            EXPECT_EQ(runs[i].color, c.runs[i].second) << i;
        }
        EXPECT_FALSE(parsed->attributesAt(0).font.has_value()) << "the colour is the only attribute";
    }
    // Empty text gives no string at all, not an empty one, so callers have to test the result.
    EXPECT_FALSE(KQUtil::parseAtString("", stand, highlight));
    auto byDefault = KQUtil::parseAtString(markup, stand, highlight);
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(byDefault->string(), "see new shoes and more");
    // Index 1 is "new", the run whose colour depends on the omitted fourth argument.
    EXPECT_EQ(runsOf(*byDefault)[1].color, config) << "the configured colours are used by default";
}

TEST(KQUtilMarkup, UnclosedAnchorsReadAsTextInOnePass)
{
    // A member's name made of unclosed anchors once held every screen that showed it for minutes.
    const Color stand = Color::fromRGB255(51, 51, 51);
    // None of the three forms ever meets a closing tag. The last also leaves its href quote and
    // its bracket open, so a search for the end of the tag can run on through the following
    // copies.
    for (std::string_view anchor : {R"(<a color="x">)", R"(<a href="x">)", R"(<a color="x" href="y)"}) {
        std::string text;
        // Whole copies are added until the text reaches 262144 bytes. The 13-byte first form stops
        // after 20165 copies, at 262145 bytes. No time limit is asserted, so a slow parser shows
        // up as a test that takes very long.
        while (text.size() < 256 * 1024)
            text += anchor;
        auto parsed = KQUtil::parseAtString(text, stand, Color::redColor());
        ASSERT_TRUE(parsed);
        auto runs = runsOf(*parsed);
        // One run holding the input unchanged means that no part was taken for an anchor and no
        // character was dropped.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].text, text);
        EXPECT_EQ(runs[0].color, stand);
    }
}

TEST(KQUtilMeasure, TextSizeOnOneLine)
{
    auto font = kit::Font::systemFont(14);
    kit::Size size = KQUtil::calFontSize(font, "一行文字 and words");
    // The helper must agree with measuring an attributed string that carries nothing but the font.
    EXPECT_EQ(size, kit::AttributedString("一行文字 and words", kit::TextAttributes{.font = font}).size());
    EXPECT_GT(size.width, 100);
    EXPECT_LT(size.height, 30) << "one line";
    EXPECT_GT(KQUtil::calFontSize(font, "一行文字 and words, longer").width, size.width);
    // Without a font the size is zero; no default font steps in.
    EXPECT_EQ(KQUtil::calFontSize(std::nullopt, "abc"), (kit::Size{0, 0}));
    // An unknown face name falls back to the system font at the requested size, so the two
    // measurements match.
    EXPECT_EQ(KQUtil::calFontSizeWithName("NoSuchFace-Regular", 14, "abc"), KQUtil::calFontSize(font, "abc"));
    EXPECT_GT(KQUtil::calFontSizeWithName("PingFangSC-Regular", 20, "abc").height, size.height);

    auto attributes = KQUtil::attributedDictWithFont(font, Color::redColor());
    EXPECT_EQ(attributes.font, font);
    EXPECT_EQ(attributes.foregroundColor, Color::redColor());
    // Once the two expected attributes are cleared, an empty set proves that the helper added
    // nothing else.
    attributes.font.reset();
    attributes.foregroundColor.reset();
    EXPECT_TRUE(attributes.empty());
}

TEST(KQUtilLayout, DesignGridAndFeedPictureSizes)
{
    // The grid figures below follow from this 375-point width, so it is set before the first call.
    kit::Screen::configureMain(kit::Size{375, 667}, 2);
    // 20.3125 equals 10 * 375/320 plus half of what 100 gains from the same scaling: 11.71875 +
    // (117.1875 - 100) / 2. The next figure centres the width on the screen: (375 - 100) / 2 =
    // 137.5.
    EXPECT_DOUBLE_EQ(KQUtil::adapterOriginX(10, 100), 20.3125);
    EXPECT_DOUBLE_EQ(KQUtil::adapterOriginXwithWidth(100), 137.5);
    // The other side is scaled in proportion, cut to a whole number and capped at 250: 900 * 100 /
    // 300 = 300 becomes 250, and 200 * 100 / 300 = 66.67 becomes 66.
    EXPECT_FLOAT_EQ(KQUtil::calHeight({300, 900}, 100), 250);
    EXPECT_FLOAT_EQ(KQUtil::calHeight({300, 200}, 100), 66);
    EXPECT_FLOAT_EQ(KQUtil::calWidth({200, 300}, 100), 66);
    EXPECT_FLOAT_EQ(KQUtil::calWidth({900, 300}, 100), 250);
    EXPECT_FLOAT_EQ(KQUtil::calHeight({0, 300}, 100), 0) << "no size, no height";

    auto view = kit::create<kit::View>(kit::Rect{1, 2, 3, 4});
    // The argument type picks the overload of change: a number sets the x origin, a Size sets the
    // dimensions and EdgeInsets go to a scroll view. Each call must leave the other parts of the
    // frame alone.
    KQUtil::change(view, 10.0);
    KQUtil::changeOriginY(view, 20);
    KQUtil::changeWidth(view, 30);
    EXPECT_EQ(view->frame(), (kit::Rect{10, 20, 30, 4}));
    KQUtil::changeHeight(view, 40);
    EXPECT_EQ(view->frame(), (kit::Rect{10, 20, 30, 40}));
    KQUtil::change(view, kit::Size{5, 6});
    EXPECT_EQ(view->frame(), (kit::Rect{10, 20, 5, 6}));
    auto scroll = kit::create<kit::ScrollView>(kit::Rect{0, 0, 100, 100});
    KQUtil::change(scroll, kit::EdgeInsets{1, 2, 3, 4});
    EXPECT_EQ(scroll->contentInset(), (kit::EdgeInsets{1, 2, 3, 4}));
    // One call sets the content inset and the indicator inset together.
    EXPECT_EQ(scroll->scrollIndicatorInsets(), (kit::EdgeInsets{1, 2, 3, 4}));
}

TEST(KQUtilColour, HexTextAndBlends)
{
    struct Case {
        std::string text;
        Color expected;
    };
    // Outer white space and one leading # are dropped, and then exactly six hexadecimal digits
    // must remain; anything else gives white. "##123456" still has seven characters after the
    // first # goes, and the space inside "#12 456" is not trimmed. Black is included because it
    // cannot be mistaken for the fallback.
    const std::vector<Case> cases = {
        {" #ff4455\n", Color::fromRGB255(255, 68, 85)},
        {"FF4455", Color::fromRGB255(255, 68, 85)},
        {"#FFF", Color::whiteColor()},
        {"12345", Color::whiteColor()},
        {"#1234567", Color::whiteColor()},
        {"##123456", Color::whiteColor()},
        {"", Color::whiteColor()},
        {"000000", Color::blackColor()},
        {"GG4455", Color::whiteColor()}, // not six hexadecimal digits
        {"#12 456", Color::whiteColor()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KQUtil::colorWithHexString(c.text), c.expected) << c.text;

    // The third argument is the weight of the first colour: 0.25 of black and 0.75 of white give a
    // grey of 0.75.
    EXPECT_EQ(KQUtil::presentColor(Color::blackColor(), Color::whiteColor(), 0.25f), Color::fromWhite(0.75));
    EXPECT_EQ(KQUtil::presentColor(Color::redColor(), Color::blueColor(), 1), Color::redColor());
    // The second colour's alpha of 0.2 is ignored, and the result is opaque.
    EXPECT_EQ(KQUtil::presentColor(Color::redColor(), Color::blueColor().withAlpha(0.2), 0), Color::blueColor());
}

class KQUtilAnimationTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the window is created and hidden
        // while the virtual clock is set up.
        VirtualClockTest::SetUp();
        window = kit::Window::create(kit::Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
        view = kit::create<kit::View>(kit::Rect{10, 10, 50, 50});
        window->addSubview(view);
    }
    void TearDown() override
    {
        window->setHidden(true);
        VirtualClockTest::TearDown();
    }
    // The a component equals the scale only while the transform has no rotation, which is why the
    // bounce test also checks b.
    double scale() const { return view->transform().a; }
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::View> view;
};

TEST_F(KQUtilAnimationTest, BounceStepsThroughItsScalesAndEndsAtIdentity)
{
    // Starting from a rotation shows whether the bounce multiplies into the old transform or
    // overwrites it.
    view->setTransform(kit::AffineTransform::makeRotation(0.3));
    KQUtil::animateScala(view);
    advance(0.01);
    EXPECT_DOUBLE_EQ(scale(), 1.5) << "the transform is replaced, not combined";
    EXPECT_DOUBLE_EQ(view->transform().b, 0);
    // The checks fall at 0.01, 0.16, 0.31 and 0.51 seconds after the start, one in each of the
    // three steps and one after the end.
    advance(0.15);
    EXPECT_FLOAT_EQ(scale(), 0.8f);
    advance(0.15);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    advance(0.2);
    EXPECT_TRUE(view->transform().isIdentity());
    EXPECT_TRUE(kit::animationKeys(view->layer()).empty());

    // A delay holds the first step back on screen; as with every view animation, the view's own
    // transform takes the step's value at once.
    KQUtil::animateScala(view, 2, 1, 3, 0.5, 0.1f);
    // 0.4 seconds lies inside the 0.5 second delay, 0.55 inside the first step, and by 0.85 the
    // last scale of 3 is in place.
    advance(0.4);
    EXPECT_FLOAT_EQ(scale(), 2);
    auto shown = view->layer().presentationLayer();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->affineTransform().isIdentity());
    advance(0.15);
    EXPECT_FLOAT_EQ(scale(), 2);
    advance(0.3);
    EXPECT_FLOAT_EQ(scale(), 3);
}

TEST_F(KQUtilAnimationTest, ShakeMovesSidewaysAndSettles)
{
    KQUtil::shake(view);
    // The animation is looked up by its key, so renaming "shake" breaks this check. After 0.6
    // seconds it must have removed itself and left the frame where it was.
    ASSERT_TRUE(kit::animationForKey(view->layer(), "shake"));
    advance(0.6);
    EXPECT_FALSE(kit::animationForKey(view->layer(), "shake"));
    EXPECT_EQ(view->frame(), (kit::Rect{10, 10, 50, 50}));
    // A null view is accepted and ignored.
    KQUtil::shake(nullptr);
}

} // namespace
