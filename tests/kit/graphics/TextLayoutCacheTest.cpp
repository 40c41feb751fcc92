/*
 * Checks that text measured and drawn from kept layouts comes out the same as text laid out
 * afresh. A table of cases goes through one routine that takes the measurements and draws the
 * text, and the results are compared exactly, down to the pixels. The counters of layouts made,
 * reused and kept show whether a layout really came from the cache, since equal results alone
 * cannot tell. Each thread has its own cache, so the later tests fill it on a second thread and on
 * the background pool, then empty every thread's from the test's own thread.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "kit/base/Dispatch.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/TextLayoutCache.h"

using namespace kit;

namespace {

Font tlcFont(const char* name, double size)
{
    return Font::named(name, size);
}

AttributedString tlcPlain(const std::string& text, const Font& font, const Color& color = Color::blackColor())
{
    return AttributedString(text, TextAttributes::make(font, color));
}

// Mode and alignment travel in the paragraph style inside the attributes, so two strings with the
// same characters can still need different layouts.
AttributedString tlcWithParagraph(const std::string& text, const Font& font, LineBreakMode mode,
                                  TextAlignment alignment = TextAlignment::natural)
{
    TextAttributes a = TextAttributes::make(font, Color::blackColor());
    ParagraphStyle style;
    style.lineBreakMode = mode;
    style.alignment = alignment;
    a.paragraphStyle = style;
    return AttributedString(text, a);
}

std::string tlcRepeat(const char* piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// One text and where it is measured and drawn: the rect it is drawn in (points), the line limit, and
// the scale and turn of the drawing.
struct TlcCase {
    const char* name;
    AttributedString text;
    double width;
    double height;
    int lines;
    // Entries that list only five values get scale 2 and no turn; "CJK wrapped, 3x" adds a sixth
    // value and "CJK wrapped, turned" a seventh, so each differs from "CJK wrapped" in one respect
    // only.
    double scale = 2;
    double turn = 0;
};

std::vector<TlcCase> tlcCases()
{
    const Font pingFang = tlcFont("PingFangSC-Regular", 15);
    const Font light = tlcFont("PingFangSC-Light", 13);
    const Font bold = Font::boldSystemFont(17);
    // Nine characters six times over make 54, with no space to break at; the Latin text is 25
    // characters eight times over, 200 in all, and breaks at its spaces.
    const std::string longChinese = tlcRepeat("今天的球鞋发售了吗", 6);
    const std::string longLatin = tlcRepeat("sneaker release calendar ", 8);

    AttributedString mixed("官方话题 #球鞋# 12345 😀 done", TextAttributes::make(pingFang, Color::blackColor()));
    TextAttributes red = TextAttributes::make(bold, Color::redColor());
    red.kern = 1.5;
    red.underlineStyle = UnderlineStyle::single;
    // Ranges are a start and a length counted in characters, not UTF-8 bytes: four characters and
    // a space come first, so {5, 4} covers "#球鞋#".
    mixed.addAttributes(red, {5, 4});
    // Carries no colour of its own, unlike the attributes built with make(); {10, 5} then covers
    // "12345", so the two added ranges do not overlap.
    TextAttributes small;
    small.font = light;
    small.baselineOffset = 2;
    mixed.addAttributes(small, {10, 5});

    TextAttributes spaced = TextAttributes::make(pingFang, Color::darkGrayColor());
    ParagraphStyle lined;
    lined.lineSpacing = 4;
    lined.firstLineHeadIndent = 12;
    lined.minimumLineHeight = 24;
    lined.alignment = TextAlignment::center;
    spaced.paragraphStyle = lined;
    // The newline makes two paragraphs under one style, so the first-line indent and the line
    // spacing have to work across a paragraph break as well as across wrapped lines.
    AttributedString paragraphs(longChinese + "\n" + longLatin, spaced);

    return {
        {"CJK one line", tlcPlain("动态 发现 资讯", pingFang), 200, 30, 1},
        {"emoji", tlcPlain("😀👍🏽👨‍👩‍👧 表情 ok", pingFang), 200, 30, 1},
        {"CJK wrapped", tlcPlain(longChinese, pingFang), 120, 400, 0},
        {"Latin wrapped", tlcPlain(longLatin, light), 150, 400, 0},
        // The same text again in other attributes and places: nothing kept for the first may serve.
        {"CJK wrapped, other font", tlcPlain(longChinese, light), 120, 400, 0},
        {"CJK wrapped, red", tlcPlain(longChinese, pingFang, Color::redColor()), 120, 400, 0},
        {"CJK wrapped, narrower", tlcPlain(longChinese, pingFang), 90, 400, 0},
        {"CJK wrapped, 3x", tlcPlain(longChinese, pingFang), 120, 400, 0, 3},
        {"CJK wrapped, 1x", tlcPlain(longChinese, pingFang), 120, 400, 0, 1},
        {"CJK wrapped, turned", tlcPlain(longChinese, pingFang), 120, 400, 0, 2, 0.3},
        {"two lines, tail truncated", tlcWithParagraph(longChinese, pingFang, LineBreakMode::byTruncatingTail), 120,
         400, 2},
        {"one line, head truncated", tlcWithParagraph(longLatin, pingFang, LineBreakMode::byTruncatingHead), 120, 30,
         1},
        {"one line, middle truncated", tlcWithParagraph(longChinese, bold, LineBreakMode::byTruncatingMiddle), 120, 30,
         1},
        {"height-limited, truncated", tlcWithParagraph(longChinese, pingFang, LineBreakMode::byTruncatingTail), 120, 45,
         0},
        {"char wrapping, right",
         tlcWithParagraph(longLatin, light, LineBreakMode::byCharWrapping, TextAlignment::right), 110, 400, 0},
        {"attributed runs", mixed, 140, 200, 0},
        {"paragraph style", paragraphs, 160, 600, 0},
        {"invalid UTF-8 and NUL", tlcPlain(std::string("ab\xff\xfe", 4) + std::string(1, '\0') + "话题", pingFang), 200,
         30, 1},
    };
}

// Everything measured of a case, and its drawing.
struct TlcResult {
    Size fitted;
    Size fittedUnbounded;
    Rect bounding;
    Rect singleLine;
    Size natural;
    int lineCount = 0;
    double baseline = 0;
    std::vector<uint32_t> pixels;
};

// Runs every measurement before the drawing, on the same string, so with the cache on, the later
// calls may already be served by layouts the earlier ones kept. Both sides of a comparison must
// come through here to see the same calls in the same order.
TlcResult tlcMeasureAndDraw(const TlcCase& c)
{
    TlcResult r;
    r.fitted = c.text.sizeThatFits({c.width, c.height}, c.lines);
    // A size of zero by zero is asked for on purpose, with the line limit unchanged, to cover the
    // case where the caller gives no room.
    r.fittedUnbounded = c.text.sizeThatFits({0, 0}, c.lines);
    r.bounding = c.text.boundingRect({c.width, c.height});
    r.singleLine = c.text.boundingRect({c.width, c.height}, 0);
    r.natural = c.text.size();
    r.lineCount = c.text.lineCount(c.width);
    r.baseline = c.text.firstBaseline();
    // The canvas is 20 points larger each way than the text's rect, which leaves room for the
    // fractional offset and for glyphs that reach past the rect.
    ImageContext context({c.width + 20, c.height + 20}, false, c.scale);
    Canvas& canvas = context.canvas();
    if (c.turn != 0) {
        // The shift comes before the turn, so the text turns about a point 10 in from the left
        // edge. Whatever still swings off the canvas is lost alike in both drawings, so the
        // comparison stays fair.
        canvas.translate(10, 0);
        canvas.rotate(c.turn);
    }
    // A fractional place: only the layout may be kept, never where it lands.
    c.text.draw(canvas, {3.25, 2.5, c.width, c.height}, c.lines);
    ImagePtr image = context.image();
    // Widened before multiplying, so the product is computed in size_t rather than in int.
    const size_t n = static_cast<size_t>(image->pixelWidth()) * static_cast<size_t>(image->pixelHeight());
    // The pixels are copied out because the image is released when this function returns, while
    // the results are compared much later.
    r.pixels.assign(image->pixels(), image->pixels() + n);
    return r;
}

// Compares without tolerance, the floating-point baseline included: a kept layout must give the
// very same numbers, not close ones.
void tlcExpectSame(const TlcResult& fresh, const TlcResult& kept, const std::string& what)
{
    EXPECT_EQ(fresh.fitted, kept.fitted) << what;
    EXPECT_EQ(fresh.fittedUnbounded, kept.fittedUnbounded) << what;
    EXPECT_EQ(fresh.bounding, kept.bounding) << what;
    EXPECT_EQ(fresh.singleLine, kept.singleLine) << what;
    EXPECT_EQ(fresh.natural, kept.natural) << what;
    EXPECT_EQ(fresh.lineCount, kept.lineCount) << what;
    EXPECT_EQ(fresh.baseline, kept.baseline) << what;
    // Equal sizes are required before the loop indexes both arrays. On a mismatch ASSERT leaves
    // only this helper, and the calling test goes on to its next case.
    ASSERT_EQ(fresh.pixels.size(), kept.pixels.size()) << what;
    // Counting first gives one failure per case instead of one for each differing pixel.
    size_t differing = 0;
    for (size_t i = 0; i < fresh.pixels.size(); ++i)
        differing += fresh.pixels[i] != kept.pixels[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << what << ": pixels differ";
}

class TextLayoutCacheTest : public ::testing::Test {
protected:
    void SetUp() override { text_layout_cache::clear(); }
    // Runs after a failed ASSERT too, so a test that stops with the cache off or the limit at 3
    // does not pass that on to the next one.
    void TearDown() override
    {
        text_layout_cache::setEnabled(true);
        text_layout_cache::setCountLimit(1024);
        text_layout_cache::clear();
    }
};

} // namespace

TEST_F(TextLayoutCacheTest, KeptLayoutsMeasureAndDrawAsFreshOnes)
{
    const std::vector<TlcCase> cases = tlcCases();
    // The reference results must be made with the cache off; otherwise the calls within one case
    // could already share a layout, and an error in reuse would show on both sides.
    text_layout_cache::setEnabled(false);
    std::vector<TlcResult> fresh;
    for (const TlcCase& c : cases)
        fresh.push_back(tlcMeasureAndDraw(c));
    ASSERT_EQ(text_layout_cache::count(), 0u) << "nothing is kept while the cache is off";

    text_layout_cache::setEnabled(true);
    // The first pass fills the cache, the second reuses what the first kept; both in the table's
    // order, so that every text shares the cache with its neighbours in other attributes.
    for (int pass = 0; pass < 2; ++pass) {
        const size_t reusedBefore = text_layout_cache::layoutsReused();
        const size_t madeBefore = text_layout_cache::layoutsMade();
        for (size_t i = 0; i < cases.size(); ++i)
            tlcExpectSame(fresh[i], tlcMeasureAndDraw(cases[i]),
                          std::string(cases[i].name) + ", pass " + std::to_string(pass));
        // Only the second pass can promise that nothing is made. This needs a limit large enough
        // for the whole table at once: with a smaller one, going round in the same order would
        // keep dropping layouts just before they are wanted again.
        if (pass == 1) {
            EXPECT_EQ(text_layout_cache::layoutsMade(), madeBefore) << "the second pass lays nothing out";
            EXPECT_GT(text_layout_cache::layoutsReused(), reusedBefore);
        }
    }

    // Hit testing reads the kept layout as it read a fresh one.
    AttributedString word("动态话题", TextAttributes::make(tlcFont("PingFangSC-Regular", 14), Color::blackColor()));
    // The last position, 300, lies well past the width of 100, so a point outside the text is
    // compared as well.
    for (double x : {2.0, 20.0, 40.0, 300.0}) {
        text_layout_cache::setEnabled(false);
        auto expected = word.characterIndexAt({x, 8}, 100);
        text_layout_cache::setEnabled(true);
        // Asked twice because the first call after switching on may have to lay the word out,
        // while the second can find it kept.
        EXPECT_EQ(word.characterIndexAt({x, 8}, 100), expected) << x;
        EXPECT_EQ(word.characterIndexAt({x, 8}, 100), expected) << x;
    }
}

TEST_F(TextLayoutCacheTest, KeepsTheMostRecentlyUsedWithinItsLimit)
{
    const Font font = tlcFont("PingFangSC-Regular", 15);
    text_layout_cache::setCountLimit(3);
    const std::vector<std::string> texts = {"一", "二", "三", "四"};
    // Each string is a temporary that is gone after size(), so a later hit has to come from equal
    // text and attributes, not from the same object.
    for (const std::string& t : texts)
        tlcPlain(t, font).size();
    EXPECT_EQ(text_layout_cache::count(), 3u);

    // "一" went first; "二" is used again, so "三" is the next to go.
    size_t made = text_layout_cache::layoutsMade();
    tlcPlain("二", font).size();
    EXPECT_EQ(text_layout_cache::layoutsMade(), made);
    // Lays out "一" again and pushes out "三", which leaves "四", "二" and "一" from least to most
    // recently used.
    tlcPlain("一", font).size();
    EXPECT_EQ(text_layout_cache::layoutsMade(), made + 1);
    // Both are still kept, so the count of layouts made stands still; had "一" pushed out either of
    // them, it would rise.
    tlcPlain("二", font).size();
    tlcPlain("四", font).size();
    EXPECT_EQ(text_layout_cache::layoutsMade(), made + 1);
    tlcPlain("三", font).size();
    EXPECT_EQ(text_layout_cache::layoutsMade(), made + 2);

    // "二" is among the three kept at this point, so having to make it again below shows that
    // clearing dropped it.
    text_layout_cache::clear();
    EXPECT_EQ(text_layout_cache::count(), 0u);
    tlcPlain("二", font).size();
    EXPECT_EQ(text_layout_cache::layoutsMade(), made + 3);
}

// Emptying every thread's cache (a memory warning) empties the calling thread's at once and each
// other thread's on its next use, which lays its texts out again to the same sizes and pixels.
TEST_F(TextLayoutCacheTest, EmptyingEveryThreadReachesOtherThreadsOnTheirNextUse)
{
    const std::vector<TlcCase> cases = tlcCases();
    std::vector<TlcResult> here;
    for (const TlcCase& c : cases)
        here.push_back(tlcMeasureAndDraw(c));
    ASSERT_GT(text_layout_cache::count(), 0u);

    // The promises fix the order: the other thread fills its cache, this one empties them all, and
    // only then does the other look again.
    std::promise<void> filled, emptied;
    std::promise<size_t> keptBefore;
    // Written by the other thread and read here only after join(), so it needs no lock.
    struct Seen {
        size_t countAfter = 0;
        size_t madeAgain = 0;
        std::vector<TlcResult> results;
    } seen;
    std::thread other([&] {
        for (const TlcCase& c : cases)
            tlcMeasureAndDraw(c);
        // Taken before the signal, since the emptying may begin as soon as "filled" is set.
        keptBefore.set_value(text_layout_cache::count());
        filled.set_value();
        emptied.get_future().wait();
        // Asking for the count is itself the next use, so it must already find the cache empty.
        seen.countAfter = text_layout_cache::count();
        // The counter keeps running through the emptying, so only the difference tells how many
        // layouts were made afterwards.
        const size_t made = text_layout_cache::layoutsMade();
        for (const TlcCase& c : cases)
            seen.results.push_back(tlcMeasureAndDraw(c));
        seen.madeAgain = text_layout_cache::layoutsMade() - made;
    });
    filled.get_future().wait();
    text_layout_cache::clearEveryThread();
    EXPECT_EQ(text_layout_cache::count(), 0u) << "the calling thread's at once";
    emptied.set_value();
    other.join();
    EXPECT_GT(keptBefore.get_future().get(), 0u);
    EXPECT_EQ(seen.countAfter, 0u) << "the other thread's on its next use";
    EXPECT_GT(seen.madeAgain, 0u) << "laid out again";
    ASSERT_EQ(seen.results.size(), here.size());
    for (size_t i = 0; i < cases.size(); ++i)
        tlcExpectSame(here[i], seen.results[i], std::string(cases[i].name) + ", after emptying");
}

// A thread of the background pool that waits for work lets its layouts go at once when every
// thread's cache is emptied, on itself (a layout holds faces of its thread's font map), and lays
// its texts out again to the same sizes and pixels.
TEST_F(TextLayoutCacheTest, EmptyingEveryThreadReachesIdlePoolThreadsAtOnce)
{
    const std::vector<TlcCase> cases = tlcCases();
    std::vector<TlcResult> here;
    for (const TlcCase& c : cases)
        here.push_back(tlcMeasureAndDraw(c));
    text_layout_cache::clearEveryThread();
    // Waits for the pool to finish before counting, so that the baseline holds nothing of the
    // pool's own.
    dispatch::drainBackground();
    const size_t elsewhere = text_layout_cache::countEveryThread(); // threads outside the pool

    constexpr int kTasks = 4;
    // Sized once and never grown, so the references the tasks hold stay valid, and each task
    // writes to its own list without a lock.
    std::vector<std::vector<TlcResult>> pooled(kTasks);
    auto measureOnThePool = [&] {
        for (auto& results : pooled) {
            results.clear();
            dispatch::async([&cases, &results] {
                for (const TlcCase& c : cases)
                    results.push_back(tlcMeasureAndDraw(c));
            });
        }
        // Waiting here also keeps the captured locals alive until the last task has finished with
        // them.
        dispatch::drainBackground();
    };
    measureOnThePool();
    // Only growth is checked, because how many threads share the four tasks, and so how many
    // caches fill, is not fixed.
    EXPECT_GT(text_layout_cache::countEveryThread(), elsewhere);

    text_layout_cache::clearEveryThread();
    // The emptying happens on the pool's own threads, so it has to be waited for before counting.
    dispatch::drainBackground();
    EXPECT_EQ(text_layout_cache::countEveryThread(), elsewhere) << "the idle pool threads' went";

    measureOnThePool();
    for (const auto& results : pooled) {
        ASSERT_EQ(results.size(), here.size());
        for (size_t i = 0; i < cases.size(); ++i)
            tlcExpectSame(here[i], results[i], std::string(cases[i].name) + ", on the pool after emptying");
    }
}
