// The trend media views: the picture slice grid, the media area of trend cells, the linked-goods
// button group and the vote widget.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "View/Trends/XQThrendsCell.h"
#include "View/Trends/XQTrendsCellMidView.h"
#include "View/Trends/XQTrendsImageSliceView.h"
#include "View/Trends/XQVideoPlayerView.h"
#include "View/Trends/XQVoteView.h"
#include "api/trend/ATVoteModel.h"
#include "core/KQUtilToast.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Slider.h"

namespace {

using trends_test::TrendsTest;

// Sets the main screen and the shared layout metrics to a width for the scope.
class ScreenWidth {
public:
    // The metrics are copied in the initialiser list, before the body replaces them. Widths other
    // than 320 and 414 get the standard preset, while the metrics take the exact number given, so
    // a new width needs a preset that matches it.
    explicit ScreenWidth(double width) : saved_(XQMarginManager::sharedInstance())
    {
        kit::Screen::configureMain(width == 320   ? kit::Screen::Preset::compact
                                   : width == 414 ? kit::Screen::Preset::large
                                                  : kit::Screen::Preset::standard);
        XQMarginManager::sharedInstance() = XQMarginManager(width);
    }
    // Because this is a destructor, the metrics also come back when a failed ASSERT leaves the
    // test early. The screen returns to the standard preset and not to the one found at the start,
    // so scopes are not meant to be nested.
    ~ScreenWidth()
    {
        XQMarginManager::sharedInstance() = saved_;
        kit::Screen::configureMain(kit::Screen::Preset::standard);
    }

private:
    XQMarginManager saved_;
};

// The tolerance is there for cells a third of the width wide, such as 123.67, which have no exact
// value. A failure is reported at these lines and not at the caller's, so loops name their case
// with SCOPED_TRACE.
void expectRect(const kit::Rect& actual, const kit::Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.01);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.01);
    EXPECT_NEAR(actual.size.width, expected.size.width, 0.01);
    EXPECT_NEAR(actual.size.height, expected.size.height, 0.01);
}

class MediaViewsTest : public TrendsTest {};

// --- Picture slice grid -------------------------------------------------------------------------------

TEST_F(MediaViewsTest, SliceGridHeightsForEveryCountAtEveryWidth)
{
    // The size of the first picture matters only when count is 1. The other rows carry a filler of
    // 1 x 1, or 100 x 100 for the empty grid.
    struct Case {
        double width;
        size_t count;
        kit::Size first;
        double height;
    };
    // Heights are rounded up to whole points. At 375 a 1080 x 608 picture gives 211.1 and so 212;
    // two pictures give (375 - 2) / 2 = 186.5 and so 187; five give 186.5 + 2 + 123.67 = 312.17
    // and so 313. A lone picture is never taller than the width, and one without a size is square.
    const Case cases[] = {
        {375, 0, {100, 100}, 0},     {375, 1, {1200, 800}, 250}, {375, 1, {1080, 608}, 212}, {375, 1, {800, 1200}, 375},
        {375, 1, {1000, 1000}, 375}, {375, 1, {0, 0}, 375},      {375, 2, {1, 1}, 187},      {375, 3, {1, 1}, 375},
        {375, 4, {1, 1}, 375},       {375, 5, {1, 1}, 313},      {375, 6, {1, 1}, 375},      {375, 7, {1, 1}, 0},
        {320, 1, {1200, 800}, 214},  {320, 2, {1, 1}, 159},      {320, 3, {1, 1}, 320},      {320, 5, {1, 1}, 267},
        {320, 6, {1, 1}, 320},       {320, 7, {1, 1}, 0},        {414, 1, {1200, 800}, 276}, {414, 2, {1, 1}, 206},
        {414, 4, {1, 1}, 414},       {414, 5, {1, 1}, 345},      {414, 6, {1, 1}, 414},      {414, 0, {1, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " / " + std::to_string(c.count));
        ScreenWidth screen(c.width);
        // The grid is made after the screen is set, since its container width is expected to match
        // the current screen.
        auto grid = XQTrendsImageSliceView::init();
        EXPECT_DOUBLE_EQ(grid->containerWidth(), c.width);
        // A raw count of 7 answers 0 here, although a trend with seven pictures is drawn in the
        // six-picture shape. The count has to be capped at six before the height is asked for.
        EXPECT_DOUBLE_EQ(grid->heightAccordingToTotal(c.count, c.first), c.height);
        EXPECT_DOUBLE_EQ(XQTrendsImageSliceView::heightFor(c.count, c.first, c.width), c.height);
    }
}

TEST_F(MediaViewsTest, SliceGridFramesFollowTheShapes)
{
    ScreenWidth screen(375);
    // Three cells and two gaps of 2 fill the row, so t is 371 / 3 = 123.67. The large cell b
    // covers two of them and the gap between, 249.33, and b + 2 + t comes back to 375.
    const double t = (375.0 - 4) / 3;
    const double b = 2 * t + 2;
    struct Case {
        size_t count;
        std::vector<kit::Rect> frames;
    };
    // Half cells are (375 - 2) / 2 = 186.5 wide and the second starts at 188.5. Frames are listed
    // in picture order, which is also the order of the subviews.
    const Case cases[] = {
        {1, {{0, 0, 375, 250}}},
        {2, {{0, 0, 186.5, 186.5}, {188.5, 0, 186.5, 186.5}}},
        {3, {{0, 0, 186.5, 375}, {188.5, 0, 186.5, 186.5}, {188.5, 188.5, 186.5, 186.5}}},
        {4, {{0, 0, 186.5, 186.5}, {188.5, 0, 186.5, 186.5}, {0, 188.5, 186.5, 186.5}, {188.5, 188.5, 186.5, 186.5}}},
        {5,
         {{0, 0, 186.5, 186.5},
          {188.5, 0, 186.5, 186.5},
          {0, 188.5, t, t},
          {t + 2, 188.5, t, t},
          {2 * t + 4, 188.5, t, t}}},
        {6,
         {{0, 0, b, b},
          {b + 2, 0, t, t},
          {b + 2, t + 2, t, t},
          {0, b + 2, t, t},
          {t + 2, b + 2, t, t},
          {b + 2, b + 2, t, t}}},
        // More than six pictures show the first six, in the six-picture shape.
        {7,
         {{0, 0, b, b},
          {b + 2, 0, t, t},
          {b + 2, t + 2, t, t},
          {0, b + 2, t, t},
          {t + 2, b + 2, t, t},
          {b + 2, b + 2, t, t}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto grid = XQTrendsImageSliceView::init();
        auto model = trend(1, static_cast<int>(c.count));
        // Only the one-picture case uses this size, to get 375 x 800 / 1200 = 250. Each case has
        // at least one picture, so index 0 exists.
        model->images[0].width = 1200;
        model->images[0].height = 800;
        grid->updateImage(*model);
        // This has to stop the test on a mismatch, because the loop below indexes the subviews by
        // the expected count.
        ASSERT_EQ(grid->subviews().size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            expectRect(grid->subviews()[i]->frame(), c.frames[i]);
            // The tag holds the picture's position in the trend, so it has to follow the order of
            // the frames.
            EXPECT_EQ(grid->subviews()[i]->tag(), static_cast<int64_t>(i));
        }
    }
    EXPECT_NEAR(t, 123.67, 0.01);
    EXPECT_NEAR(2 * t + 4 + t, 375, 1e-9); // the last third cell ends at the right edge
}

TEST_F(MediaViewsTest, SliceGridPoolGrowsAndRefillsReuseIt)
{
    ScreenWidth screen(375);
    auto grid = XQTrendsImageSliceView::init();
    EXPECT_TRUE(grid->imageViewArray().empty());
    // A new grid answers a blank picture for its cover; the pool then holds the first three views.
    auto blank = grid->coverImage();
    ASSERT_TRUE(blank);
    EXPECT_EQ(grid->imageViewArray().size(), 3u);

    grid->updateImage(*trend(1, 6));
    ASSERT_EQ(grid->imageViewArray().size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(grid->imageViewArray()[i]->tag(), static_cast<int64_t>(i));
    EXPECT_EQ(grid->coverImage(), kPlaceholderImage()) << "the placeholder until the picture arrives";
    // A copy of the pointers: it lets the later checks compare views by identity, and it keeps the
    // views alive even if the grid were to drop them.
    auto first = grid->imageViewArray();

    grid->updateImage(*trend(2, 2));
    EXPECT_EQ(grid->subviews().size(), 2u);
    EXPECT_EQ(grid->imageViewArray(), first) << "no view made, none dropped";
    // The fifth view has left the screen but stays in the pool, ready for a trend with more
    // pictures.
    EXPECT_FALSE(first[4]->superview());

    auto single = trend(3, 1);
    single->images[0].width = 800;
    single->images[0].height = 1200;
    grid->updateImage(*single);
    EXPECT_EQ(first[0]->contentMode(), kit::ContentMode::scaleAspectFill) << "aspect fill while the placeholder shows";
    // 800 x 1200 at width 375 would be 562.5 high; the limit for a lone picture makes it a square.
    expectRect(first[0]->frame(), {0, 0, 375, 375});
    grid->updateImage(*trend(4, 3));
    EXPECT_EQ(grid->subviews().size(), 3u);
    EXPECT_EQ(grid->imageViewArray().size(), 6u);
}

// --- Media area ---------------------------------------------------------------------------------------

TEST_F(MediaViewsTest, MediaAreaSizesItsContentByStyle)
{
    ScreenWidth screen(375);
    struct Case {
        const char* name;
        XQTrendsCellType style;
        std::vector<std::pair<int32_t, int32_t>> pictures;
        double width;
        double height;
    };
    // Style 1 is inset by 10 on each side, hence 355. Its landscape height is 355 x 600 / 800 =
    // 266.25, not rounded up as in the list grid, and two pictures add 60 to the square. Missing
    // or zero sizes fall back to the square, and both video styles stay square whatever the
    // picture says.
    const Case cases[] = {
        {"detail, two pictures", 1, {{640, 640}, {640, 640}}, 355, 415},
        {"detail, landscape", 1, {{800, 600}}, 355, 266.25},
        {"detail, portrait", 1, {{600, 800}}, 355, 355},
        {"detail, square", 1, {{700, 700}}, 355, 355},
        {"detail, zero width", 1, {{0, 600}}, 355, 355},
        {"detail, none", 1, {}, 355, 355},
        {"list grid, none", 0, {}, 375, 0},
        {"list grid, landscape", 0, {{1200, 800}}, 375, 250},
        {"list grid, seven", 0, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, 375, 375},
        {"list video", 2, {{1200, 800}}, 375, 375},
        {"detail video", 3, {{1200, 800}}, 375, 375},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto area = XQTrendsCellMidView::initWithStyle(c.style);
        // The trend starts without pictures, so the ones listed in the case are all it has.
        auto model = trend(1, 0);
        for (auto [w, h] : c.pictures)
            model->images.push_back(picture("p", w, h));
        EXPECT_DOUBLE_EQ(area->width(), c.width);
        EXPECT_DOUBLE_EQ(area->contentHeight(), c.width) << "square before a trend";
        // The height follows the trend only once updateHeight has run; until then the area answers
        // its own width.
        area->updateUrl(model);
        area->updateHeight(*model);
        EXPECT_DOUBLE_EQ(area->contentHeight(), c.height);
        area->setFrame({0, 0, 375, c.height});
        area->layoutIfNeeded();
        ASSERT_EQ(area->subviews().size(), 1u) << "exactly one content view";
        // The area is given the full 375 in all styles. A detail picture area is narrower, so its
        // content starts at 10 and leaves the same margin on the right.
        expectRect(area->subviews()[0]->frame(), {c.style == 1 ? 10.0 : 0.0, 0, c.width, c.height});
    }
}

TEST_F(MediaViewsTest, MediaAreaHandsVideosToThePlayer)
{
    ScreenWidth screen(375);
    auto list = XQTrendsCellMidView::initWithStyle(2);
    auto detail = XQTrendsCellMidView::initWithStyle(3);
    EXPECT_EQ(list->videoPlayerView()->formType(), XQformType::trendsHome);
    EXPECT_EQ(detail->videoPlayerView()->formType(), XQformType::normal);

    auto video = trend(5, 0);
    video->type = 1;
    // No movie needs to load from here: the test checks only that the address reaches the player.
    video->videoUrl = "http://127.0.0.1:9/video/a.mp4";
    list->updateUrl(video);
    EXPECT_EQ(list->videoPlayerView()->videoUrl(), video->videoUrl);
    // A trend without an address leaves the player as it was.
    auto bare = trend(6, 0);
    bare->type = 1;
    list->updateUrl(bare);
    // The area takes over the new trend even though its player keeps the old address, so the two
    // can differ after such an update.
    EXPECT_EQ(list->model(), bare);
    EXPECT_EQ(list->videoPlayerView()->videoUrl(), video->videoUrl);

    // The button is hidden by hand, as if a movie were playing, so that the reset has something
    // visible to undo.
    list->videoPlayerView()->playButton()->setHidden(true);
    list->endDisplay();
    EXPECT_FALSE(list->videoPlayerView()->playButton()->isHidden()) << "endDisplay resets the player";
}

class TagSink final : public XQTrendsCellMidViewDelegate {
public:
    void trendsCellMidViewTagsTaped(const ATTagModel& tag) override { tags.push_back(tag.tagName); }
    std::vector<std::string> tags;
};

TEST_F(MediaViewsTest, MediaAreaPassesPagerTagsOnAndTheCellTakesItsHeight)
{
    ScreenWidth screen(375);
    auto area = XQTrendsCellMidView::initWithStyle(1);
    auto sink = std::make_shared<TagSink>();
    area->setDelegate(sink);
    area->tagsTaped(tag("AJ1", 0.5, 0.5, 0));
    EXPECT_EQ(sink->tags, std::vector<std::string>{"AJ1"});
    // This was the test's only reference to the sink. The area is expected not to keep its
    // delegate alive, so the next tap finds nobody to tell.
    sink.reset();
    area->tagsTaped(tag("AJ1", 0.5, 0.5, 0)); // no delegate: dropped

    // A list cell with a landscape picture: the grid's height sits under the avatar row.
    auto cell = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTrendsImageListCell", 0);
    auto row = std::make_shared<ATTrendCoterieModel>();
    row->trends.images.push_back(picture("wide", 1200, 800));
    cell->fillModelForHeightInList(row);
    // The total is 348.5. Of this, 250 is the grid's height for a lone 1200 x 800 picture at 375;
    // the three numbers before it are the space above the grid.
    EXPECT_DOUBLE_EQ(cell->cellHeight(), 10 + 38 + 10 + 250 + 40 + 0.5);
}

// --- Linked-goods button group ------------------------------------------------------------------------

class GoodsSink final : public XQGoodsButtonGroupViewDelegate {
public:
    void goodsButtonGroupViewGoodsCountChanged(int64_t count) override { counts.push_back(count); }
    void goodsButtonGroupViewEnterGoodsDetail(const ATGoodsModel& goods) override { opened.push_back(goods.goodsId); }
    std::vector<int64_t> counts;
    std::vector<int64_t> opened;
};

// Title and price are derived from the id, so a button can be matched to its item: id 8 gives "Air
// 8" and "1008".
ATGoodsModel goodsItem(int32_t id)
{
    ATGoodsModel goods;
    goods.goodsId = id;
    goods.title = "Air " + std::to_string(id);
    goods.brandName = "Nike";
    goods.goodsBrandId = 3;
    goods.userPrice = std::to_string(1000 + id);
    goods.cover = "http://127.0.0.1:9/g.jpg";
    return goods;
}

TEST_F(MediaViewsTest, GoodsGroupInDisplayMode)
{
    ScreenWidth screen(375);
    const double w = (375.0 - 20) / 2;
    // In display mode the six buttons are made up front, and none is a subview until goods arrive.
    auto group = XQGoodsButtonGroupView::initWithMaxNum(6, true);
    auto sink = std::make_shared<GoodsSink>();
    group->setDelegate(sink);
    EXPECT_EQ(group->displayGoodsArray().size(), 6u);
    EXPECT_TRUE(group->subviews().empty());

    struct Case {
        size_t count;
        size_t shown;
        double height;
    };
    // The same group goes through all the counts in this order, so it has to shrink, empty itself
    // and grow again without leaving old buttons behind. Height is 60 for each started row of two:
    // 3 goods need two rows, 120. With 8 goods six are shown in three rows, 180, while the model
    // list keeps all eight.
    for (const Case c : {Case{3, 3, 120}, Case{1, 1, 60}, Case{0, 0, 0}, Case{8, 6, 180}, Case{6, 6, 180}}) {
        SCOPED_TRACE(c.count);
        std::vector<ATGoodsModel> goods;
        for (size_t i = 0; i < c.count; ++i)
            goods.push_back(goodsItem(static_cast<int32_t>(i + 1)));
        group->update(goods);
        EXPECT_EQ(group->goodsModelArray().size(), c.count);
        ASSERT_EQ(group->goodsButtonArray().size(), c.shown);
        EXPECT_EQ(group->subviews().size(), c.shown);
        EXPECT_DOUBLE_EQ(group->groupSize().height, c.height);
        for (size_t i = 0; i < c.shown; ++i) {
            const auto& button = group->goodsButtonArray()[i];
            EXPECT_EQ(button, group->displayGoodsArray()[i]) << "pooled buttons only";
            // The index fills rows from left to right: i = 3 is column 1, row 1, at (177.5, 60).
            // Display buttons are 2.5 wider than their column, so the left one reaches under its
            // neighbour.
            expectRect(button->frame(), {static_cast<double>(i % 2) * w, static_cast<double>(i / 2) * 60, w + 2.5, 60});
            EXPECT_TRUE(button->delButton()->isHidden());
            EXPECT_EQ(button->priceLabel()->text(), "¥ " + goods[i].userPrice);
        }
    }
    group->update({goodsItem(7), goodsItem(8)});
    // Columns are 177.5 apart and the last button sticks out by 2.5, which gives 357.5.
    EXPECT_DOUBLE_EQ(group->groupSize().width, 2 * w + 2.5);
    group->goodsButtonArray()[1]->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    // The pooled button has shown other goods before. The tap has to report the item of the latest
    // update, 8, and not an earlier one.
    EXPECT_EQ(sink->opened, std::vector<int64_t>{8});
}

TEST_F(MediaViewsTest, GoodsGroupInEditMode)
{
    ScreenWidth screen(375);
    const double w = (375.0 - 20) / 2;
    // In edit mode there is no pool: a button is made for each linked item.
    auto group = XQGoodsButtonGroupView::initWithMaxNum(6, false);
    auto sink = std::make_shared<GoodsSink>();
    group->setDelegate(sink);
    EXPECT_TRUE(group->displayGoodsArray().empty());

    group->linkNewGoods(goodsItem(1));
    group->linkNewGoods(goodsItem(2));
    // The delegate hears the new total after each link, not the number of items added.
    EXPECT_EQ(sink->counts, (std::vector<int64_t>{1, 2}));
    ASSERT_EQ(group->goodsButtonArray().size(), 2u);
    // Edit buttons are exactly one column wide, without the 2.5 overlap of display mode.
    expectRect(group->goodsButtonArray()[0]->frame(), {0, 0, w, 60});
    expectRect(group->goodsButtonArray()[1]->frame(), {w, 0, w, 60});
    EXPECT_DOUBLE_EQ(group->groupSize().width, 2 * w);
    // The list keeps the very items; the buttons show copies of title, brand, brand id and price.
    EXPECT_EQ(group->goodsModelArray()[1].goodsId, 2);
    const auto& shown = *group->goodsButtonArray()[1]->goodsModel();
    // The copy behind a button has no id and no cover. Code that needs them has to take the item
    // at the same index in goodsModelArray.
    EXPECT_EQ(shown.goodsId, 0);
    EXPECT_EQ(shown.cover, "");
    EXPECT_EQ(shown.title, "Air 2");
    EXPECT_EQ(shown.goodsBrandId, 3);
    EXPECT_FALSE(group->goodsButtonArray()[0]->delButton()->isHidden());

    // A tap on the body does nothing in edit mode.
    group->goodsButtonArray()[0]->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_TRUE(sink->opened.empty());

    // The button is kept by pointer before the delete, because its index changes from 1 to 0.
    auto second = group->goodsButtonArray()[1];
    group->goodsButtonArray()[0]->deleteClick();
    EXPECT_EQ(sink->counts, (std::vector<int64_t>{1, 2, 1}));
    ASSERT_EQ(group->goodsButtonArray().size(), 1u);
    EXPECT_EQ(group->goodsButtonArray()[0], second);
    // The remaining button moves into the freed first slot. Buttons and models have to shift
    // together, or the index would pair a button with the wrong item.
    expectRect(second->frame(), {0, 0, w, 60});
    EXPECT_EQ(group->goodsModelArray().front().goodsId, 2);
    EXPECT_EQ(group->subviews().size(), 1u);
}

// --- Vote widget --------------------------------------------------------------------------------------

class VoteSink final : public XQVoteViewDelegate {
public:
    // The value is stored and not the pointer: the model is shared and a rollback changes it
    // later, which would rewrite what was recorded.
    void voteSelected(const std::shared_ptr<ATVoteModel>& model) override { elects.push_back(model->elect); }
    std::vector<int32_t> elects;
};

// Option ids are built from the vote id: vote 7 gets 71, 72 and so on. The total is summed from
// the counts so the two agree, and an elect of 0 means no vote has been cast.
std::shared_ptr<ATVoteModel> voteOf(int32_t voteId, const std::vector<int32_t>& counts, int32_t elect = 0)
{
    auto vote = std::make_shared<ATVoteModel>();
    vote->voteId = voteId;
    vote->elect = elect;
    for (size_t i = 0; i < counts.size(); ++i) {
        ATVoteOptionModel option;
        option.voteOptionId = voteId * 10 + static_cast<int32_t>(i) + 1;
        option.title = "选项" + std::to_string(i + 1);
        option.count = counts[i];
        vote->option.push_back(option);
        vote->count += counts[i];
    }
    return vote;
}

TEST_F(MediaViewsTest, VoteSharesAndRowShades)
{
    struct Share {
        int32_t count, total;
        const char* text;
    };
    // Shares have one rounded decimal, so 2 of 3 is 66.7%. A total of 0 must give 0.0% instead of
    // dividing by it.
    for (const auto& s :
         {Share{1, 3, "33.3%"}, Share{2, 3, "66.7%"}, Share{1, 1, "100.0%"}, Share{0, 0, "0.0%"}, Share{0, 5, "0.0%"}})
        EXPECT_EQ(XQVoteView::percentText(s.count, s.total), s.text) << s.count << "/" << s.total;
    // The shade climbs evenly from 0.2 to 1.0. With six rows the step is 0.8 / 5 = 0.16, so row 3
    // has 0.2 + 3 x 0.16 = 0.68. One row has no step to divide by and is simply full.
    const double six[] = {0.2, 0.36, 0.52, 0.68, 0.84, 1.0};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(XQVoteView::rowAlpha(i, 6), six[i], 1e-9);
    EXPECT_DOUBLE_EQ(XQVoteView::rowAlpha(0, 1), 1.0) << "a single option is full";

    auto view = XQVoteView::init();
    auto vote = voteOf(7, {1, 2});
    view->updateVoteModel(vote);
    EXPECT_FALSE(view->isHidden());
    EXPECT_NEAR(view->progress()[0]->progressBar()->backgroundColor().alpha, 0.2, 1e-6);
    EXPECT_NEAR(view->progress()[1]->progressBar()->backgroundColor().alpha, 1.0, 1e-6);
    // The view owns a fixed set of kRows rows, and those beyond the options are hidden. Shares and
    // own-vote marks stay hidden on the visible rows too until a vote is cast.
    for (size_t i = 0; i < XQVoteView::kRows; ++i) {
        EXPECT_EQ(view->progress()[i]->isHidden(), i >= 2) << i;
        EXPECT_EQ(view->progressButtonArray()[i]->isHidden(), i >= 2) << i;
        EXPECT_TRUE(view->progressLabelArray()[i]->isHidden());
        EXPECT_TRUE(view->myVoteLabelArray()[i]->isHidden());
    }
    EXPECT_TRUE(view->progressButtonArray()[0]->isEnabled());
    // A trend without a vote passes null, which hides the whole view instead of leaving the last
    // vote on show.
    view->updateVoteModel(nullptr);
    EXPECT_TRUE(view->isHidden());
}

TEST_F(MediaViewsTest, VoteArrivingVotedOpensInTheVotedLookAndFillsRowByRow)
{
    auto view = XQVoteView::init();
    auto vote = voteOf(7, {1, 1, 1});
    // elect holds the id of an option, not its index: here 72, the second one.
    vote->elect = vote->option[1].voteOptionId;
    view->updateVoteModel(vote);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(view->progressButtonArray()[i]->isEnabled());
    EXPECT_FALSE(view->myVoteLabelArray()[1]->isHidden());
    EXPECT_TRUE(view->myVoteLabelArray()[0]->isHidden());
    // Row k fills k x 0.05 s after the refresh.
    runUntilIdle();
    struct Step {
        double advance;
        size_t filled;
    };
    // The advances add up: the checks are made at 0, 0.049, 0.051 and 0.101 s. Rows start at 0,
    // 0.05 and 0.10 s, so the second and third checks sit just before and just after row 1 begins.
    for (const auto& step : {Step{0, 1}, Step{0.049, 1}, Step{0.002, 2}, Step{0.05, 3}}) {
        advance(step.advance);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(view->progressLabelArray()[i]->text() == "33.3%", i < step.filled) << i << " at " << step.advance;
    }
    settle();
    EXPECT_NEAR(view->progress()[2]->progress(), 1.0 / 3, 1e-6);
}

TEST_F(MediaViewsTest, VoteTapCastsOnceAndARefusalRollsBack)
{
    sandbox();
    auto view = XQVoteView::init();
    auto sink = std::make_shared<VoteSink>();
    view->setDelegate(sink);
    // The sample trend's vote: 芝加哥 6, 黑脚趾 4.
    auto vote = voteOf(900, {6, 4});
    // The generated ids are replaced by the ones the sandbox knows, as the server has to recognise
    // both the vote and the option.
    vote->voteId = 9001;
    vote->option[0].voteOptionId = 9101;
    vote->option[1].voteOptionId = 9102;
    view->updateVoteModel(vote);
    view->buttonTaped(*view->progressButtonArray()[1]);
    // The vote is counted locally at once. These checks run before any wait for the server: 10
    // becomes 11, the option's 4 becomes 5, and the delegate is told.
    EXPECT_EQ(vote->elect, 9102);
    EXPECT_EQ(vote->count, 11);
    EXPECT_EQ(vote->option[1].count, 5);
    EXPECT_EQ(sink->elects, std::vector<int32_t>{9102});
    EXPECT_FALSE(view->myVoteLabelArray()[1]->isHidden());
    view->buttonTaped(*view->progressButtonArray()[0]); // the voted look takes no second vote
    ASSERT_TRUE(waitFor([&] { return requestParams("/trend/vote").size() == 1; }));
    auto sent = requestParams("/trend/vote");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["voteOptionId"], "9102") << "ids go as whole numbers";
    EXPECT_EQ(sent[0]["voteId"], "9001");
    settle();
    EXPECT_EQ(vote->elect, 9102) << "an accepted vote stays";

    // The same member again, in a fresh model: the server refuses, the vote is put back.
    auto again = voteOf(900, {6, 5});
    again->voteId = 9001;
    again->option[0].voteOptionId = 9101;
    again->option[1].voteOptionId = 9102;
    view->updateVoteModel(again);
    // The list of messages is shared, so it is emptied before the tap to leave only what the
    // refusal shows.
    KQUtil::clearRecentToasts();
    view->buttonTaped(*view->progressButtonArray()[0]);
    EXPECT_EQ(again->elect, 9101);
    // The value was 9101 just before, so reaching 0 proves that the rollback ran. The total has
    // gone from 11 to 12 and back.
    ASSERT_TRUE(waitFor([&] { return again->elect == 0; }));
    EXPECT_EQ(again->count, 11);
    EXPECT_EQ(again->option[0].count, 6);
    EXPECT_TRUE(view->progressButtonArray()[0]->isEnabled()) << "back to the not-voted look";
    EXPECT_TRUE(view->myVoteLabelArray()[0]->isHidden());
    // The sink has recorded both votes: the accepted 9102, then 9101 and the 0 that reports its
    // withdrawal. A delegate is told of a rollback just as it is of a vote.
    EXPECT_EQ(sink->elects, (std::vector<int32_t>{9102, 9101, 0}));
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"已经投过票了"});
}

// A vote that never reaches the server is put back with one message, the request client's.
TEST_F(MediaViewsTest, VoteTransportFailureRollsBackWithOneMessage)
{
    sandbox();
    auto view = XQVoteView::init();
    // One view serves both failures, an error answer and a dropped connection, so the first
    // rollback has to leave it ready for another vote.
    for (auto kind : {sandbox::Fault::Kind::http500, sandbox::Fault::Kind::drop}) {
        SCOPED_TRACE(static_cast<int>(kind));
        sandbox_->server().setFault("/trend/vote", sandbox::Fault{kind});
        // The model is built anew in each round, so the counts start from 6 and 4 and do not
        // depend on the previous rollback.
        auto vote = voteOf(900, {6, 4});
        vote->voteId = 9001;
        vote->option[0].voteOptionId = 9101;
        vote->option[1].voteOptionId = 9102;
        view->updateVoteModel(vote);
        KQUtil::clearRecentToasts();
        view->buttonTaped(*view->progressButtonArray()[1]);
        EXPECT_EQ(vote->elect, 9102);
        ASSERT_TRUE(waitFor([&] { return vote->elect == 0; }));
        // Settling after the rollback gives a second message time to appear, so the count of one
        // below would catch it.
        settle();
        EXPECT_EQ(vote->count, 10);
        EXPECT_EQ(vote->option[1].count, 4);
        EXPECT_TRUE(view->progressButtonArray()[1]->isEnabled());
        auto toasts = KQUtil::recentToasts();
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_FALSE(toasts[0].empty());
    }
}

TEST_F(MediaViewsTest, VoteTapByAGuestSendsNothing)
{
    // With 0 as the member nobody is signed in, so the tap must stop before it changes the counts
    // or sends a vote.
    sandbox(0);
    auto view = XQVoteView::init();
    auto vote = voteOf(9001, {1, 1});
    view->updateVoteModel(vote);
    view->buttonTaped(*view->progressButtonArray()[0]);
    // A request or a late change would need time to show, so the checks for nothing having
    // happened come after this.
    settle();
    EXPECT_EQ(vote->elect, 0);
    EXPECT_EQ(vote->count, 2);
    EXPECT_TRUE(view->progressButtonArray()[0]->isEnabled());
    EXPECT_TRUE(requestParams("/trend/vote").empty());
    EXPECT_TRUE(events().empty());
}

} // namespace
