// A window surface draws only what changed since its last frame (and moves scrolled content as
// pixels); these tests hold it to the same pixels as a whole frame drawn afresh, change after
// change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Path.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/FrameDamage.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

namespace kit {
namespace {

std::shared_ptr<Image> picture(int seed, double side)
{
    ImageContext context({side, side}, true, 2);
    context.canvas().drawLinearGradient(
        {{0, Color::fromHSB((seed % 10) / 10.0, 0.6, 0.9)}, {1, Color::fromHSB(((seed + 3) % 10) / 10.0, 0.7, 0.5)}},
        {0, 0}, {side, side});
    context.canvas().fillEllipse({side / 4, side / 4, side / 2, side / 2}, Color::whiteColor().withAlpha(0.5));
    return context.image();
}

class Row final : public TableViewCell {
public:
    explicit Row(const std::string& id) : TableViewCell(TableViewCellStyle::defaultStyle, id)
    {
        avatar = ImageView::create({10, 8, 40, 40});
        avatar->setContentMode(ContentMode::scaleAspectFill);
        avatar->setClipsToBounds(true);
        avatar->layer().setCornerRadius(20);
        text = Label::create({60, 6, 250, 44});
        text->setNumberOfLines(0);
        text->setFont(Font::systemFont(13));
        contentView()->addSubview(avatar);
        contentView()->addSubview(text);
    }
    std::shared_ptr<ImageView> avatar;
    std::shared_ptr<Label> text;
};

class Rows final : public TableViewDataSource, public TableViewDelegate {
public:
    int64_t numberOfRowsInSection(TableView&, int64_t) override { return 60; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override
    {
        auto cell = std::static_pointer_cast<Row>(t.dequeueReusableCellWithIdentifier("row", p));
        cell->avatar->setImage(picture(static_cast<int>(p.row), 60));
        cell->text->setText("第" + std::to_string(p.row) + "行：今天发售的新款你抢到了吗？快来晒一晒你的战利品吧");
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 56; }
};

// A screen with a bit of everything the renderer does, and a list that scrolls under a
// half-transparent bar and under a clear window-sized holder of an input field (as a composer's
// root is).
struct ScreenFixture {
    std::shared_ptr<View> root = View::create({0, 0, 320, 480});
    std::shared_ptr<TableView> table = TableView::create({0, 64, 320, 360});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<View> bar = View::create({0, 380, 320, 44});
    std::shared_ptr<View> card = View::create({20, 10, 120, 40});
    std::shared_ptr<Label> title = Label::create({150, 10, 160, 40});
    std::shared_ptr<View> badge = View::create({280, 70, 30, 30});
    std::shared_ptr<ShapeLayer> tick = ShapeLayer::create();
    std::shared_ptr<View> holder = View::create({0, 0, 320, 480});
    std::shared_ptr<Label> field = Label::create({10, 430, 300, 40});

    ScreenFixture()
    {
        root->setBackgroundColor(Color::fromHex(0xF4F4F4));
        table->setBackgroundColor(Color::whiteColor());
        table->registerCell("row", [](const std::string& id) { return kit::create<Row>(id); });
        table->setDataSource(rows);
        table->setDelegate(rows);
        root->addSubview(table);
        card->setBackgroundColor(Color::fromHex(0x3A7BD5));
        card->layer().setCornerRadius(8);
        card->layer().setShadowOpacity(0.4);
        card->layer().setShadowRadius(4);
        card->layer().setShadowOffset({0, 3});
        root->addSubview(card);
        title->setText("球鞋控 发现");
        title->setFont(Font::boldSystemFont(17));
        root->addSubview(title);
        bar->setBackgroundColor(Color::blackColor().withAlpha(0.4));
        bar->layer().setBorderWidth(1);
        bar->layer().setBorderColor(Color::redColor());
        root->addSubview(bar);
        badge->setBackgroundColor(Color::redColor());
        badge->layer().setCornerRadius(15);
        badge->setAlpha(0.8);
        root->addSubview(badge);
        tick->setPath(Path::ovalInRect({2, 2, 26, 26}));
        tick->setStrokeColor(Color::whiteColor());
        tick->setFillColor(Color::clearColor());
        tick->setLineWidth(3);
        badge->layer().addSublayer(tick);
        field->setBackgroundColor(Color::whiteColor());
        field->setText("说点什么");
        holder->addSubview(field);
        root->addSubview(holder);
    }
};

// The first pixel where a surface and a picture differ, as text; empty when they are the same.
std::string firstDifference(const RenderSurface& a, const Image& b)
{
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(a.data() + y * a.stride());
        const uint32_t* rb = b.pixels() + static_cast<size_t>(y) * b.pixelWidth();
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (ra[x] != rb[x])
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
    return {};
}

// The share of the surface's pixels that the last frame drew (rectangles may overlap).
double damagedShare(const RenderSurface& s)
{
    const int width = s.pixelWidth(), height = s.pixelHeight();
    std::vector<bool> drawn(static_cast<size_t>(width) * height, false);
    for (const Rect& r : lastFrameDamage(s)) {
        const int x0 = std::max(0, int(r.minX())), x1 = std::min(width, int(r.maxX()));
        const int y0 = std::max(0, int(r.minY())), y1 = std::min(height, int(r.maxY()));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                drawn[static_cast<size_t>(y) * width + x] = true;
    }
    return double(std::count(drawn.begin(), drawn.end(), true)) / (double(width) * height);
}

TEST(IncrementalRender, EveryChangeDrawsTheSamePixelsAsAWholeFrame)
{
    ScreenFixture screen;
    RenderSurface kept({320, 480}, 2);
    kept.render(*screen.root);
    EXPECT_DOUBLE_EQ(damagedShare(kept), 1.0);

    struct Step {
        std::string name;
        std::function<void()> change;
        bool small; // draws well under the whole surface
    };
    const std::vector<Step> steps = {
        {"nothing", [] {}, true},
        {"scroll 16 points",
         [&] {
             screen.table->setContentOffset({0, 16});
         },
         true},
        {"scroll again",
         [&] {
             screen.table->setContentOffset({0, 48});
         },
         true},
        {"scroll back up",
         [&] {
             screen.table->setContentOffset({0, 20});
         },
         true},
        {"scroll by a fraction of a pixel",
         [&] {
             screen.table->setContentOffset({0, 20.3});
         },
         false},
        {"scroll to whole pixels",
         [&] {
             screen.table->setContentOffset({0, 100});
         },
         false},
        {"scroll far",
         [&] {
             screen.table->setContentOffset({0, 700});
         },
         false},
        {"scroll while the bar moves",
         [&] {
             screen.table->setContentOffset({0, 716});
             screen.bar->setCenter({160, 390});
         },
         false},
        {"text", [&] { screen.title->setText("资讯"); }, true},
        {"colour of a shadowed card", [&] { screen.card->setBackgroundColor(Color::greenColor()); }, true},
        {"move the shadowed card",
         [&] {
             screen.card->setCenter({100, 40});
         },
         true},
        {"hide the badge", [&] { screen.badge->setHidden(true); }, true},
        {"show it", [&] { screen.badge->setHidden(false); }, true},
        {"stroke of a shape", [&] { screen.tick->setLineWidth(6); }, true},
        {"remove the card", [&] { screen.card->removeFromSuperview(); }, true},
        {"add it over the list",
         [&] {
             screen.root->addSubview(screen.card);
             screen.card->setCenter({160, 200});
         },
         true},
        {"scroll under the card",
         [&] {
             screen.table->setContentOffset({0, 748});
         },
         true},
        // The card's shadow is made from all of its tree: kept while none of it changes, made
        // again when a child comes, changes or goes, also while the list beneath it moves.
        {"scroll under the card once more", [&] { screen.table->setContentOffset({0, 752}); }, true},
        {"a child of the shadowed card",
         [&] {
             auto dot = View::create({90, -6, 20, 20});
             dot->setBackgroundColor(Color::redColor());
             screen.card->addSubview(dot);
             screen.table->setContentOffset({0, 756});
         },
         true},
        {"the child's colour",
         [&] {
             screen.card->subviews().back()->setBackgroundColor(Color::yellowColor());
             screen.table->setContentOffset({0, 760});
         },
         true},
        {"the child goes",
         [&] {
             screen.card->subviews().back()->removeFromSuperview();
             screen.table->setContentOffset({0, 744});
         },
         true},
        {"cell content",
         [&] {
             auto cells = screen.table->visibleCells();
             ASSERT_FALSE(cells.empty());
             std::static_pointer_cast<Row>(cells[1])->text->setText("换了");
         },
         true},
        // A translucent layer is drawn through a group bounded by what its tree covers: a child
        // beyond its edge is in it.
        {"a child beyond the translucent badge's edge",
         [&] {
             auto beyond = View::create({-24, 20, 20, 20});
             beyond->setBackgroundColor(Color::blueColor());
             screen.badge->addSubview(beyond);
         },
         true},
        {"half-transparent list", [&] { screen.table->setAlpha(0.5); }, false},
        {"scroll the half-transparent list",
         [&] {
             screen.table->setContentOffset({0, 764});
         },
         false},
        {"opaque list again", [&] { screen.table->setAlpha(1); }, false},
        {"scroll under the clear holder", [&] { screen.table->setContentOffset({0, 780}); }, true},
        // Once it paints, the holder's pixels above the list are drawn again after every move.
        {"the holder dims the screen", [&] { screen.holder->setBackgroundColor(Color::blackColor().withAlpha(0.3)); }, false},
        {"scroll under the dimmed holder", [&] { screen.table->setContentOffset({0, 796}); }, false},
    };
    for (const auto& step : steps) {
        step.change();
        kept.render(*screen.root);
        const double share = damagedShare(kept);
        // A snapshot draws the whole tree without taking over the surface's record of changes.
        auto whole = snapshotView(*screen.root, true, 2);
        ASSERT_TRUE(whole);
        EXPECT_EQ(firstDifference(kept, *whole), "") << step.name;
        // Nor do the layers' kept drawings and reduced pictures change a pixel.
        RenderSurface afresh({320, 480}, 2);
        afresh.renderAfresh(*screen.root);
        EXPECT_EQ(firstDifference(kept, *afresh.image()), "") << step.name << ", drawn afresh";
        if (step.small)
            EXPECT_LT(share, 0.5) << step.name;
    }
}

TEST(IncrementalRender, AnUnchangedFrameDrawsNothingAndAnotherSurfaceStartsWhole)
{
    ScreenFixture screen;
    RenderSurface kept({320, 480}, 2);
    kept.render(*screen.root);
    kept.render(*screen.root);
    EXPECT_TRUE(lastFrameDamage(kept).empty());

    // Another surface drawing the same tree in between: the kept one can no longer trust what it
    // was told about changes since, and draws whole.
    RenderSurface other({320, 480}, 2);
    screen.title->setText("我");
    other.render(*screen.root);
    screen.title->setText("动态");
    kept.render(*screen.root);
    EXPECT_DOUBLE_EQ(damagedShare(kept), 1.0);
    auto whole = snapshotView(*screen.root, true, 2);
    ASSERT_TRUE(whole);
    EXPECT_EQ(firstDifference(kept, *whole), "");
}

class IncrementalRenderOnTheClock : public kit::testing::VirtualClockTest {};

// A shadowed label that springs in scale (a combo count): while it springs its shadow is drawn
// from the one kept when it began, moved and scaled with it, close to the shadow blurred afresh;
// once it rests the frame is the whole frame drawn afresh again, also after its text changed
// midway.
TEST_F(IncrementalRenderOnTheClock, ASpringingShadowFollowsItsLayerAndIsExactAtRest)
{
    ScreenFixture screen;
    auto count = Label::create({200, 200, 60, 40});
    count->setText("x2");
    count->setFont(Font::boldSystemFont(22));
    count->setTextColor(Color::whiteColor());
    count->layer().setShadowColor(Color::blackColor());
    count->layer().setShadowOpacity(0.6);
    count->layer().setShadowRadius(3);
    screen.root->addSubview(count);
    RenderSurface kept({320, 480}, 2);
    kept.render(*screen.root);

    // The largest step of a channel between the kept frame and the same moment drawn afresh: a
    // shadow missing or misplaced steps by far more than one scaled from a nearby scale.
    auto largestStep = [&] {
        RenderSurface afresh({320, 480}, 2);
        afresh.renderAfresh(*screen.root);
        const auto whole = afresh.image();
        int largest = 0;
        for (int y = 0; y < kept.pixelHeight(); ++y) {
            const auto* ra = reinterpret_cast<const uint32_t*>(kept.data() + y * kept.stride());
            const uint32_t* rb = whole->pixels() + static_cast<size_t>(y) * whole->pixelWidth();
            for (int x = 0; x < kept.pixelWidth(); ++x)
                for (int shift = 0; shift < 32; shift += 8)
                    largest = std::max(largest, std::abs(int((ra[x] >> shift) & 0xFF) - int((rb[x] >> shift) & 0xFF)));
        }
        return largest;
    };

    for (const bool newTextMidway : {false, true}) {
        count->setTransform(AffineTransform::makeScale(2, 2));
        auto spring = pop::SpringAnimation::animationWithPropertyNamed(pop::kLayerScaleXY);
        spring->toValue = Point{1, 1};
        spring->springBounciness = 15;
        pop::addAnimation(count->layer(), spring, "continueScaleAni");
        for (int frame = 0; frame < 12; ++frame) {
            advance(1.0 / 60);
            if (newTextMidway && frame == 5)
                count->setText("x3");
            kept.render(*screen.root);
            EXPECT_LE(largestStep(), 40) << "frame " << frame << ": the shadow drawn with its layer";
        }
        advanceUntil([&] { return !pop::hasAnimation(count->layer(), "continueScaleAni"); });
        kept.render(*screen.root);
        RenderSurface afresh({320, 480}, 2);
        afresh.renderAfresh(*screen.root);
        EXPECT_EQ(firstDifference(kept, *afresh.image()), "") << (newTextMidway ? "new text midway" : "at rest");
    }
}

} // namespace
} // namespace kit
