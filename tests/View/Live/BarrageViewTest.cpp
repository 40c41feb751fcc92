// Barrage lines with a scripted random source: lanes and flight times as drawn, pill widths
// (text + 20, at most 270), linear flights that end on the left edge, labels reused from the cache
// in landing order, flights that go on while the view is hidden, and the gift mark in colour.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"

#include "Util/VexorConstants.h"
#include "View/Live/XQBarrageLabel.h"
#include "View/Live/XQBarrageView.h"
#include "core/KQUtilTextStyle.h"
#include "core/XQTheme.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Window.h"

namespace {

class BarrageViewTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "barrage"; }
    void SetUp() override
    {
        AppTest::SetUp();
        window_ = kit::Window::create();
        window_->makeKeyAndVisible();
        barrage_ = XQBarrageView::create(window_->bounds());
        window_->addSubview(barrage_);
        // Each line draws its lane, then its duration.
        barrage_->setRandomSource([this] {
            if (draws_.empty())
                return 0u;
            const uint32_t value = draws_.front();
            draws_.pop_front();
            return value;
        });
    }
    void releaseScreens() override
    {
        barrage_.reset();
        window_.reset();
    }
    // Lines launched with these (lane, duration step) draws.
    void push(const std::string& text, uint32_t lane, uint32_t durationDraw, bool gift = false)
    {
        draws_.push_back(lane);
        draws_.push_back(durationDraw);
        if (gift)
            barrage_->pushGiftMessage(text);
        else
            barrage_->pushMessage(text);
    }
    static double shownX(const kit::View& view)
    {
        auto shown = view.layer().presentationLayer();
        return shown ? shown->frame().x() : view.frame().x();
    }

    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<XQBarrageView> barrage_;
    std::deque<uint32_t> draws_;
};

TEST_F(BarrageViewTest, LinesStartAtTheRightEdgeOnTheirDrawnLaneAndWidth)
{
    const double screen = kScreenSize().width;
    const std::string longText(80, 'W'); // far wider than 250 points
    const double shortWidth = KQUtil::calFontSize(XQTheme::fontMedium(11), "好看").width;
    ASSERT_GT(KQUtil::calFontSize(XQTheme::fontMedium(11), longText).width, 400);
    struct Case {
        std::string text;
        bool gift;
        uint32_t lane;
        double top;
        double width;
        std::string shown;
    };
    const Case cases[] = {
        {"好看", false, 0, 127.5, shortWidth + 20, "好看"},
        {"", false, 4, 155, 20, ""},                // 4 mod 3: lane 1; an empty pill
        {longText, false, 5, 182.5, 270, longText}, // cut in a 270-point label
        {"", true, 2, 182.5, KQUtil::calFontSize(XQTheme::fontMedium(11), "📢").width + 20, "📢"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        push(c.text, c.lane, 0, c.gift);
        auto label = barrage_->labelsInFlight().back();
        EXPECT_EQ(label->text(), c.shown);
        EXPECT_EQ(label->frame(), (kit::Rect{-c.width, c.top, c.width, 17.5})) << "where the flight ends";
        EXPECT_EQ(shownX(*label), screen) << "where it starts";
        EXPECT_EQ(label->textColor(), c.gift ? kit::Color::fromHex(0xFFF391) : kit::Color::whiteColor());
        EXPECT_EQ(label->numberOfLines(), 1);
    }
    EXPECT_EQ(barrage_->labelsInFlight().size(), 4u) << "nothing waits for a free lane";
}

// In full screen the view is as wide as the turned screen: lines start at its right edge, not at the
// upright screen's width.
TEST_F(BarrageViewTest, LinesStartAtTheRightEdgeOfAFullScreenView)
{
    barrage_->setFrame({0, 0, 667, 375});
    push("好看", 0, 0);
    auto label = barrage_->labelsInFlight().back();
    EXPECT_EQ(shownX(*label), 667);
}

TEST_F(BarrageViewTest, FlightsAreLinearAndEndOnTheLeftEdgeAfterThreeToFiveSeconds)
{
    const double screen = kScreenSize().width;
    for (uint32_t draw : {0u, 1u, 5u}) // 3, 4 and 5 s
        push("鞋", 0, draw);
    auto labels = barrage_->labelsInFlight();
    ASSERT_EQ(labels.size(), 3u);
    const double w = labels[0]->frame().width();
    EXPECT_EQ(labels[0]->frame().x(), -w) << "the model is at the end at once";
    advance(1.5);
    runUntilIdle();
    // Halfway through the 3-s flight: half of screen + pill.
    EXPECT_NEAR(shownX(*labels[0]), screen - (screen + w) * 0.5, 1.0);
    EXPECT_NEAR(shownX(*labels[1]), screen - (screen + w) * 1.5 / 4, 1.0);
    const std::pair<double, size_t> landings[] = {{1.55, 2}, {1.0, 1}, {1.0, 0}};
    for (const auto& [step, inFlight] : landings) {
        advance(step);
        runUntilIdle();
        EXPECT_EQ(barrage_->labelsInFlight().size(), inFlight);
        EXPECT_EQ(barrage_->labelCache().size(), 3 - inFlight);
    }
    EXPECT_EQ(barrage_->labelCache().front(), labels[0]) << "the first to land is reused first";
    EXPECT_FALSE(labels[0]->superview());
}

TEST_F(BarrageViewTest, LabelsAreMadeOnlyWhileAllAreInFlightAndKeepTheirRounding)
{
    std::vector<std::shared_ptr<XQBarrageLabel>> made;
    for (int i = 0; i < 10; ++i)
        push("第" + std::to_string(i) + "条", static_cast<uint32_t>(i), static_cast<uint32_t>(i));
    made = barrage_->labelsInFlight();
    ASSERT_EQ(made.size(), 10u);
    // (the pill's background is drawn rounded; it holds nothing that a clip would cut)
    EXPECT_DOUBLE_EQ(made[0]->bgView()->layer().cornerRadius(), 8.75);
    advance(5.1);
    runUntilIdle();
    EXPECT_TRUE(barrage_->labelsInFlight().empty());
    ASSERT_EQ(barrage_->labelCache().size(), 10u);
    // The three-second lines (i = 0, 3, 6, 9) landed first, in their launch order.
    const auto firstLanded = barrage_->labelCache().front();
    EXPECT_EQ(firstLanded, made[0]);

    // Taller lines from now: the reused label keeps its radius, a new one takes the new height's.
    barrage_->setLineHeight(30);
    push("再来", 1, 0);
    auto reused = barrage_->labelsInFlight().back();
    EXPECT_EQ(reused, firstLanded);
    EXPECT_EQ(reused->frame().y(), 127.5 + 40);
    EXPECT_EQ(reused->frame().height(), 30);
    EXPECT_DOUBLE_EQ(reused->bgView()->layer().cornerRadius(), 8.75);
    EXPECT_EQ(barrage_->labelCache().size(), 9u);
    reused->layoutIfNeeded();
    EXPECT_EQ(reused->bgView()->frame(), reused->bounds()) << "the pill covers the label";
}

TEST_F(BarrageViewTest, AHiddenViewFliesItsLinesUnseenAndShowsTheRestOfAFlight)
{
    barrage_->setHidden(true);
    push("看不见", 2, 2); // 5 s
    auto label = barrage_->labelsInFlight().front();
    advance(2.5);
    runUntilIdle();
    barrage_->setHidden(false);
    EXPECT_EQ(label->superview(), barrage_) << "still flying where the flight has brought it";
    EXPECT_LT(shownX(*label), kScreenSize().width * 0.6);
    advance(2.6);
    runUntilIdle();
    EXPECT_TRUE(barrage_->labelsInFlight().empty());
    EXPECT_EQ(barrage_->labelCache().size(), 1u);
    EXPECT_EQ(barrage_->hitTest({100, 150}), nullptr) << "touches reach the header under it";
}

// The gift mark is the colour emoji face's, drawn in its own colours in the barrage's face.
TEST_F(BarrageViewTest, TheGiftMarkDrawsInColour)
{
    kit::ImageContext context({40, 24}, true, 2);
    context.canvas().fillRect({0, 0, 40, 24}, kit::Color::blackColor());
    context.canvas().drawText("📢", {4, 4}, XQTheme::fontMedium(11), kit::Color::fromHex(0xFFF391));
    auto image = context.takeImage();
    ASSERT_TRUE(image);
    int coloured = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const kit::Color p = image->pixelColor(x, y);
            // Red and blue parts: neither black, nor the yellow the text is given.
            coloured += (p.red > 0.5 && p.green < 0.35) || (p.blue > 0.5 && p.red < 0.5);
        }
    EXPECT_GT(coloured, 20);
}

} // namespace
