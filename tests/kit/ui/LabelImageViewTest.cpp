#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayoutCache.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Window.h"

namespace kit {
namespace {

// The box (in points) of the pixels that differ from white; null when there are none.
Rect inkBox(const RenderSurface& surface)
{
    int x0 = surface.pixelWidth(), y0 = surface.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < surface.pixelHeight(); ++y) {
        for (int x = 0; x < surface.pixelWidth(); ++x) {
            if (surface.pixelColor(x, y).isClose(Color::whiteColor(), 0.1))
                continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0)
        return Rect::null();
    const double s = surface.scale();
    return {x0 / s, y0 / s, (x1 + 1 - x0) / s, (y1 + 1 - y0) / s};
}

// Draws `label` on white into `surface` (a root of the surface's size).
Rect renderInk(const std::shared_ptr<Label>& label, RenderSurface& surface)
{
    auto root = View::create({{0, 0}, surface.pointSize()});
    root->setBackgroundColor(Color::whiteColor());
    root->addSubview(label);
    surface.render(*root);
    return inkBox(surface);
}

Rect renderInk(const std::shared_ptr<Label>& label, Size size)
{
    RenderSurface surface(size, 2);
    return renderInk(label, surface);
}

TEST(Label, ChineseTextUsesACjkFaceAndFillsItsMeasuredSize)
{
    const std::string text = "动态发现资讯我的";
    const Font font = Font::named("PingFangSC-Regular", 20);

    // The face Pango picks for the label's font covers every character with a CJK face.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string(font.pangoDescription().c_str());
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text.c_str(), -1);
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << "no boxes for missing glyphs";
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    for (GSList* run = line->runs; run; run = run->next) {
        auto* item = static_cast<PangoGlyphItem*>(run->data)->item;
        PangoFontDescription* used = pango_font_describe(item->analysis.font);
        std::string family = pango_font_description_get_family(used);
        EXPECT_NE(family.find("CJK"), std::string::npos) << family;
        pango_font_description_free(used);
    }
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);

    auto label = Label::create({10, 10, 0, 0});
    label->setFont(font);
    label->setText(text);
    label->sizeToFit();
    Size measured = label->bounds().size;
    EXPECT_GT(measured.width, 8 * 20 * 0.9) << "eight full-width characters";
    EXPECT_GE(measured.height, 20.0);

    Rect ink = renderInk(label, {200, 60});
    ASSERT_FALSE(ink.isNull());
    // The ink lies inside the measured frame and spans most of its width.
    EXPECT_GE(ink.minX(), 10 - 0.5);
    EXPECT_LE(ink.maxX(), 10 + measured.width + 0.5);
    EXPECT_GE(ink.minY(), 10 - 0.5);
    EXPECT_LE(ink.maxY(), 10 + measured.height + 0.5);
    EXPECT_GT(ink.width(), measured.width * 0.85);
}

TEST(Label, AlignmentAndVerticalCentring)
{
    struct Case {
        TextAlignment alignment;
        double expectedMid;
    };
    const Case cases[] = {{TextAlignment::left, -1}, {TextAlignment::center, 100}, {TextAlignment::right, -2}};
    for (const auto& c : cases) {
        auto label = Label::create({0, 0, 200, 100});
        label->setText("标题");
        label->setFont(Font::systemFont(17));
        label->setTextAlignment(c.alignment);
        Rect ink = renderInk(label, {200, 100});
        ASSERT_FALSE(ink.isNull());
        SCOPED_TRACE(int(c.alignment));
        if (c.expectedMid == -1)
            EXPECT_LT(ink.minX(), 4);
        else if (c.expectedMid == -2)
            EXPECT_GT(ink.maxX(), 196);
        else
            EXPECT_NEAR(ink.midX(), c.expectedMid, 3);
        EXPECT_NEAR(ink.midY(), 50, 4) << "one line centred in the height";
    }
}

TEST(Label, LinesSizesAndShrinking)
{
    auto label = Label::create();
    label->setFont(Font::systemFont(15));
    label->setText("鞋圈的朋友们，今天发售的新款球鞋你抢到了吗？快来晒一晒你的战利品吧！");
    const double lineHeight = label->sizeThatFits({100, 0}).height;

    label->setNumberOfLines(0);
    Size wrapped = label->sizeThatFits({100, 0});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 3 * lineHeight * 0.9);
    label->setNumberOfLines(2);
    EXPECT_NEAR(label->sizeThatFits({100, 0}).height, 2 * lineHeight, 2);
    label->setNumberOfLines(0);
    label->setPreferredMaxLayoutWidth(150);
    EXPECT_LE(label->intrinsicContentSize().width, 150);
    EXPECT_LT(label->intrinsicContentSize().height, wrapped.height);

    // A single line too wide for the bounds shrinks, but not below the minimum scale.
    label->setNumberOfLines(1);
    label->setFrame({0, 0, 120, 30});
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.3);
    EXPECT_LT(label->currentFontScale(), 1.0);
    EXPECT_GE(label->currentFontScale(), 0.3);
    Rect ink = renderInk(label, {200, 30});
    EXPECT_LE(ink.maxX(), 120.5);

    label->setText("");
    EXPECT_EQ(label->sizeThatFits({100, 100}), Size(0, 0));
}

TEST(Label, AnUnchangedLabelLaysItsTextOutOnce)
{
    text_layout_cache::clear();
    auto make = [] {
        auto label = Label::create({10, 10, 160, 80});
        label->setFont(Font::systemFont(14));
        label->setNumberOfLines(2);
        label->setText("今天发售的新款球鞋你抢到了吗？快来晒一晒你的战利品吧！");
        return label;
    };
    auto first = make();
    RenderSurface surface({200, 100}, 2);
    const Size fitted = first->sizeThatFits({160, 0});
    const Rect ink = renderInk(first, surface);
    ASSERT_FALSE(ink.isNull());

    // The same text fitted and drawn again, by this label or a new one (a reused cell, a page made
    // again), is neither measured nor laid out again: sizes and pixels stay.
    const size_t made = text_layout_cache::layoutsMade();
    EXPECT_EQ(first->sizeThatFits({160, 0}), fitted);
    first->setNeedsDisplay();
    EXPECT_EQ(renderInk(first, surface), ink);
    auto second = make();
    EXPECT_EQ(second->sizeThatFits({160, 0}), fitted);
    RenderSurface other({200, 100}, 2);
    EXPECT_EQ(renderInk(second, other), ink);
    EXPECT_EQ(text_layout_cache::layoutsMade(), made);

    // A changed text is laid out afresh.
    second->setText("球鞋");
    EXPECT_LT(second->sizeThatFits({160, 0}).width, fitted.width);
    EXPECT_GT(text_layout_cache::layoutsMade(), made);
}

TEST(Label, AttributedRunsKeepTheirColoursAndTakeTheLabelsFont)
{
    AttributedString text("红黑");
    TextAttributes red;
    red.foregroundColor = Color::redColor();
    text.addAttributes(red, {0, 1});
    auto label = Label::create({0, 0, 100, 40});
    label->setFont(Font::systemFont(24));
    label->setAttributedText(text);
    EXPECT_EQ(label->text(), "红黑");
    AttributedString drawn = label->effectiveText();
    EXPECT_EQ(drawn.attributesAt(0).foregroundColor, Color::redColor());
    EXPECT_EQ(drawn.attributesAt(1).foregroundColor, Color::blackColor());
    EXPECT_EQ(drawn.attributesAt(1).font, Font::systemFont(24));

    RenderSurface surface({100, 40}, 2);
    renderInk(label, surface);
    int redPixels = 0, dark = 0;
    for (int y = 0; y < surface.pixelHeight(); ++y)
        for (int x = 0; x < surface.pixelWidth(); ++x) {
            Color c = surface.pixelColor(x, y);
            redPixels += c.isClose(Color::redColor(), 0.15);
            dark += c.isClose(Color::blackColor(), 0.15);
        }
    EXPECT_GT(redPixels, 50);
    EXPECT_GT(dark, 50);

    label->setText("plain");
    EXPECT_FALSE(label->attributedText().has_value());
}

std::shared_ptr<Image> solid(const Color& color, Size size = {4, 4})
{
    return Image::withColor(color, size, 2);
}

class ImageViewClock : public testing::VirtualClockTest {};

TEST_F(ImageViewClock, FrameAnimationShowsEachFrameThenTheImage)
{
    auto a = solid(Color::redColor()), b = solid(Color::greenColor()), c = solid(Color::blueColor());
    auto still = solid(Color::blackColor());
    auto view = ImageView::create({0, 0, 4, 4});
    view->setImage(still);
    view->setAnimationImages({a, b, c});
    view->setAnimationDuration(0.3);
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());

    const std::shared_ptr<Image> expected[] = {a, b, c, a, b, c};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(view->displayedImage(), expected[i]) << "step " << i;
        advance(0.1);
    }
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), still);

    // Stopping early shows the image again; an animation with no images does not start.
    view->startAnimating();
    advance(0.15);
    view->stopAnimating();
    EXPECT_EQ(view->displayedImage(), still);
    view->setAnimationImages({});
    view->startAnimating();
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(ImageViewClock, AnimatedPicturePlaysByItselfAndStopsWithTheView)
{
    auto a = solid(Color::redColor()), b = solid(Color::greenColor());
    auto animated = Image::animated({a, b}, 1.0);
    ASSERT_TRUE(animated && animated->isAnimated());
    std::weak_ptr<ImageView> weak;
    {
        auto view = ImageView::create({0, 0, 4, 4});
        view->setImage(animated);
        weak = view;
        EXPECT_TRUE(view->isAnimating());
        EXPECT_EQ(view->displayedImage(), animated->frames()[0]);
        advance(0.5);
        EXPECT_EQ(view->displayedImage(), animated->frames()[1]);
        advance(0.5);
        EXPECT_EQ(view->displayedImage(), animated->frames()[0]) << "loops";
    }
    EXPECT_TRUE(weak.expired());
    advance(2); // the cancelled frame timer must not fire on a dead view
}

TEST(ImageView, HighlightTemplateTintAndSizing)
{
    auto normal = solid(Color::redColor(), {10, 6});
    auto highlighted = solid(Color::greenColor(), {10, 6});
    auto view = ImageView::createWithImage(normal);
    EXPECT_EQ(view->frame(), Rect(0, 0, 10, 6));
    EXPECT_EQ(view->intrinsicContentSize(), Size(10, 6));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    view->setHighlightedImage(highlighted);
    view->setHighlighted(true);
    EXPECT_EQ(view->displayedImage(), highlighted);
    view->setHighlighted(false);
    EXPECT_EQ(view->displayedImage(), normal);

    auto shape = solid(Color::blackColor())->withRenderingMode(ImageRenderingMode::alwaysTemplate);
    view->setImage(shape);
    view->setTintColor(Color::blueColor());
    ASSERT_NE(view->displayedImage(), nullptr);
    EXPECT_TRUE(view->displayedImage()->pixelColor(1, 1).isClose(Color::blueColor()));
    view->setTintColor(Color::redColor());
    EXPECT_TRUE(view->displayedImage()->pixelColor(1, 1).isClose(Color::redColor()));

    view->setImage(nullptr);
    EXPECT_EQ(view->intrinsicContentSize(), Size(View::kNoIntrinsicMetric, View::kNoIntrinsicMetric));
}

// A hook set with whenLaidOut runs once, from the layout pass that lays the view out, while the
// view shows the picture it showed when the hook was set; another picture shown first drops it.
TEST(ImageView, TheLaidOutHookRunsOnceForThePictureItWasSetFor)
{
    auto picture = solid(Color::redColor(), {10, 6});
    struct Case {
        const char* name;
        std::function<void(ImageView&)> meanwhile;
        int calls;
    };
    const Case cases[] = {
        {"nothing", [](ImageView&) {}, 1},
        {"the same picture again", [&](ImageView& view) { view.setImage(picture); }, 1},
        {"another picture", [](ImageView& view) { view.setImage(solid(Color::greenColor(), {4, 4})); }, 0},
        {"no picture", [](ImageView& view) { view.setImage(nullptr); }, 0},
        {"a reloadable picture", [](ImageView& view) { view.setReloadableImage(solid(Color::blueColor()), nullptr); },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = ImageView::create();
        view->setImage(picture);
        int calls = 0;
        view->whenLaidOut([&](ImageView& laidOut) {
            EXPECT_EQ(&laidOut, view.get());
            ++calls;
        });
        c.meanwhile(*view);
        EXPECT_EQ(calls, 0);
        view->setFrame({0, 0, 40, 30});
        view->layoutIfNeeded();
        view->setFrame({0, 0, 20, 30});
        view->layoutIfNeeded();
        EXPECT_EQ(calls, c.calls);
    }
}

// A reloadable picture is let go while its view is in no window (a cell in the reuse pool, a page not
// shown) and comes back when the view is in a window again: the same picture while another holder
// keeps it, else through the reload; the view's size answers stay meanwhile.
TEST(ImageView, ReloadablePictureIsLetGoOutOfTheWindowAndComesBack)
{
    auto window = Window::create({0, 0, 100, 100});
    auto page = View::create({0, 0, 100, 100});
    window->addSubview(page);
    int reloads = 0;
    auto reload = [&reloads](ImageView& view) {
        ++reloads;
        view.setReloadableImage(solid(Color::blueColor(), {10, 6}), {});
    };

    struct Case {
        const char* name;
        bool keptElsewhere; // the image tier still holds the picture
        int reloadsWanted;
    };
    for (const Case& c : {Case{"still held: the same picture", true, 0}, Case{"freed: reloaded", false, 1}}) {
        SCOPED_TRACE(c.name);
        reloads = 0;
        auto view = ImageView::create({0, 0, 10, 6});
        page->addSubview(view);
        auto picture = solid(Color::redColor(), {10, 6});
        std::weak_ptr<Image> weak = picture;
        view->setReloadableImage(picture, reload);
        EXPECT_EQ(view->displayedImage(), picture);
        if (!c.keptElsewhere)
            picture.reset();

        view->removeFromSuperview();
        EXPECT_FALSE(view->hasLetPictureGo()) << "kept while the turn lasts";
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(view->hasLetPictureGo());
        EXPECT_EQ(view->image(), nullptr);
        EXPECT_EQ(view->displayedImage(), nullptr);
        EXPECT_EQ(view->intrinsicContentSize(), Size(10, 6));
        EXPECT_EQ(weak.expired(), !c.keptElsewhere); // the view held no more than its share

        page->addSubview(view);
        EXPECT_EQ(reloads, c.reloadsWanted);
        EXPECT_FALSE(view->hasLetPictureGo());
        ASSERT_NE(view->displayedImage(), nullptr);
        EXPECT_TRUE(
            view->displayedImage()->pixelColor(1, 1).isClose(c.keptElsewhere ? Color::redColor() : Color::blueColor()));
        view->removeFromSuperview();
    }

    // Taken out and put back in the same turn (moved, laid out again): kept, no reload.
    {
        reloads = 0;
        auto moved = ImageView::create({0, 0, 10, 6});
        page->addSubview(moved);
        moved->setReloadableImage(solid(Color::redColor(), {10, 6}), reload);
        std::weak_ptr<Image> shown = moved->image(); // the view holds the only reference
        moved->removeFromSuperview();
        page->addSubview(moved);
        RunLoop::main().runUntilIdle();
        EXPECT_FALSE(moved->hasLetPictureGo());
        EXPECT_FALSE(shown.expired());
        EXPECT_EQ(moved->image(), shown.lock());
        EXPECT_EQ(reloads, 0);
        moved->removeFromSuperview();
    }

    // A whole page leaving the window lets its views' pictures go too; a picture set while let go
    // ends it (a reused cell shows its new row's picture, not the old one's reload).
    reloads = 0;
    auto view = ImageView::create({0, 0, 10, 6});
    page->addSubview(view);
    view->setReloadableImage(solid(Color::redColor(), {10, 6}), reload);
    page->removeFromSuperview();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(view->hasLetPictureGo());
    auto next = solid(Color::greenColor(), {4, 4});
    view->setImage(next);
    EXPECT_EQ(view->intrinsicContentSize(), Size(4, 4));
    window->addSubview(page);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(view->displayedImage(), next);

    // Kept out of a window: a picture set with setImage (a view's own icon) and an animated one.
    page->removeFromSuperview();
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(view->hasLetPictureGo());
    EXPECT_EQ(view->displayedImage(), next);
    auto animated = Image::animated({solid(Color::redColor()), solid(Color::greenColor())}, 0.2);
    view->setReloadableImage(animated, reload);
    EXPECT_FALSE(view->hasLetPictureGo());
    EXPECT_EQ(view->image(), animated);
    view->stopAnimating();

    // A view being built (in no window yet) keeps its picture until it leaves a window.
    auto built = ImageView::create({0, 0, 10, 6});
    auto picture = solid(Color::redColor(), {10, 6});
    std::weak_ptr<Image> weak = picture;
    built->setReloadableImage(std::move(picture), reload);
    EXPECT_FALSE(built->hasLetPictureGo());
    window->addSubview(page);
    page->addSubview(built);
    page->removeFromSuperview();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(built->hasLetPictureGo());
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(built->sizeThatFits({}), Size(10, 6));
    EXPECT_EQ(reloads, 0);
}

// A reload that answers later (a loader reading the disk tier off the main thread): the view waits
// for its picture from its return to the window, counted while it waits, and the wait ends with a
// picture shown, a loader giving up or the view leaving the window; a view moved within the window
// meanwhile asks once.
TEST(ImageView, APictureComingBackLaterIsWaitedForUntilShownOrGivenUp)
{
    auto window = Window::create({0, 0, 100, 100});
    auto page = View::create({0, 0, 100, 100});
    window->addSubview(page);
    std::vector<std::weak_ptr<ImageView>> asked;
    auto reload = [&asked](ImageView& view) {
        asked.push_back(std::static_pointer_cast<ImageView>(view.shared_from_this()));
    };
    enum class End { shown, givenUp, leftTheWindow };
    struct Case {
        const char* name;
        End end;
    };
    for (const Case& c : {Case{"a picture shown", End::shown}, Case{"the loader gives up", End::givenUp},
                          Case{"out of the window again", End::leftTheWindow}}) {
        SCOPED_TRACE(c.name);
        asked.clear();
        const size_t before = ImageView::picturesComingBack();
        auto view = ImageView::create({0, 0, 10, 6});
        page->addSubview(view);
        view->setReloadableImage(solid(Color::redColor(), {10, 6}), reload);
        view->removeFromSuperview();
        RunLoop::main().runUntilIdle();
        ASSERT_TRUE(view->hasLetPictureGo());
        EXPECT_FALSE(view->isPictureComingBack());

        page->addSubview(view);
        EXPECT_TRUE(view->isPictureComingBack());
        EXPECT_EQ(ImageView::picturesComingBack(), before + 1);
        EXPECT_TRUE(view->hasLetPictureGo()) << "no picture yet";
        EXPECT_EQ(view->displayedImage(), nullptr);
        EXPECT_EQ(view->intrinsicContentSize(), Size(10, 6));
        window->addSubview(view); // moved within the window while it waits
        EXPECT_EQ(asked.size(), 1u);

        switch (c.end) {
        case End::shown: view->setReloadableImage(solid(Color::blueColor(), {10, 6}), reload); break;
        case End::givenUp: view->endPictureComingBack(); break;
        case End::leftTheWindow: view->removeFromSuperview(); break;
        }
        EXPECT_EQ(ImageView::picturesComingBack(), before);
        EXPECT_FALSE(view->isPictureComingBack());
        EXPECT_EQ(view->hasLetPictureGo(), c.end != End::shown);
        if (c.end == End::leftTheWindow) {
            // Back once more: asked again.
            page->addSubview(view);
            EXPECT_EQ(asked.size(), 2u);
            EXPECT_TRUE(view->isPictureComingBack());
            view->endPictureComingBack();
        }
        view->removeFromSuperview();
    }
}

} // namespace
} // namespace kit
