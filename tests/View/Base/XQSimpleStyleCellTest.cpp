/*
 * Checks a row of three square previews that shows a slice of an activity list, and the single
 * preview view the row is made of. Builder functions make records of different kinds; a cell is
 * filled from a shared list at a start position, and the tests read back captions, covers, badges
 * and the address a picture was asked for. The fixture supplies the window, an owner that records
 * taps and a fresh shared image loader. Time is virtual, so loads and taps settle when a test
 * advances the clock or drains the queues.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Util/VexorConstants.h"
#include "View/Base/XQSimpleStyleCell.h"
#include "View/Base/XQSimpleStyleView.h"
#include "View/Base/XQTextImageView.h"
#include "core/ImageViewUrl.h"
#include "core/KQUtilImages.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace {

// Loopback keeps picture requests on this machine. Tests that need a real picture put it into the
// loader's memory cache beforehand.
const std::string kHost = "http://127.0.0.1:9/";

// The pictures are numbered from t0.jpg, so a count of 2 gives t0.jpg and t1.jpg and a test can
// tell which one was picked. A video sets both the type and the address, and may be combined with
// pictures to check which of the two wins.
ATTrendCoterieModel trendActivity(int32_t type, const std::string& content, int pictures, bool video = false)
{
    ATTrendCoterieModel activity;
    activity.type = type;
    activity.trends.content = content;
    activity.trends.type = video ? 1 : 0;
    activity.trends.videoUrl = video ? kHost + "v.mp4" : "";
    for (int i = 0; i < pictures; ++i) {
        ATImageModel image;
        image.url = kHost + "t" + std::to_string(i) + ".jpg";
        activity.trends.images.push_back(image);
    }
    return activity;
}

// The title belongs to the forum nested in the post, while the content is the post's own. Without
// a picture the image list stays empty, which is what selects the text cover.
ATTrendCoterieModel postActivity(const std::string& title, const std::string& content, bool picture)
{
    ATTrendCoterieModel activity;
    activity.type = publishPosts;
    activity.posts.forum.title = title;
    activity.posts.content = content;
    if (picture) {
        ATImageModel image;
        image.url = kHost + "p.jpg";
        activity.posts.images.push_back(image);
    }
    return activity;
}

// The cover is set at all times here; a test that wants a room without one clears it afterwards.
ATTrendCoterieModel liveActivity(int32_t online)
{
    ATTrendCoterieModel activity;
    activity.type = showMan;
    activity.room.cover = kHost + "room.jpg";
    activity.room.online = online;
    return activity;
}

// Sets nothing but the type, for kinds whose preview is expected to be cleared.
ATTrendCoterieModel otherActivity(int32_t type)
{
    ATTrendCoterieModel activity;
    activity.type = type;
    return activity;
}

// Records both tap callbacks in separate lists, so a test can match the reported list position
// against the type of the activity reported for the same tap.
class Owner final : public XQSimpleStyleCellDelegate {
public:
    void simpleViewTaped(int64_t index) override { positions.push_back(index); }
    void simpleViewTapedModel(XQSimpleStyleCell&, const ATTrendCoterieModel& cateModel) override
    {
        models.push_back(cateModel.type);
    }
    std::vector<int64_t> positions;
    std::vector<int32_t> models;
};

// The address a preview's picture was last asked for ("" for none).
std::string pictureAddress(const XQSimpleStyleView& view)
{
    // A view that was never asked for a picture has no key, which becomes the empty string here.
    // With a key, the text before the first "_" is returned, so the loader's options do not matter
    // to the comparison.
    auto key = imageViewUrl(*view.textImageView());
    if (!key)
        return "";
    // The loader's key is the address followed by "_" and its options (the test addresses hold no "_").
    return key->substr(0, key->find('_'));
}

// Runs on the virtual clock with a 375 x 667 window. The image loader is shared by the whole
// process, so it is reset on both sides of a test to keep cached pictures and requests from
// leaking into the next one.
class SimpleStyleTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        kit::net::ImageLoader::resetShared();
        window = kit::Window::create({0, 0, 375, 667});
        window->setBackgroundColor(kit::Color::whiteColor());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The window goes first so that its views are released, then the queued work is run out
        // while the loader and the clock still exist. Resetting the loader earlier would let
        // leftover loads run against a fresh one.
        window.reset();
        kit::dispatch::drainBackground();
        runUntilIdle();
        kit::net::ImageLoader::resetShared();
        VirtualClockTest::TearDown();
    }

    // Lays the cell out before returning it, so frames can be read and taps can be aimed straight
    // away.
    std::shared_ptr<XQSimpleStyleCell> makeCell()
    {
        auto cell = XQSimpleStyleCell::makeWithStyle(kit::TableViewCellStyle::defaultStyle, "simple");
        cell->setDelegate(owner);
        cell->setFrame({0, 0, 375, XQSimpleStyleCell::cellHeight()});
        window->addSubview(cell);
        window->layoutIfNeeded();
        return cell;
    }

    std::shared_ptr<kit::Window> window;
    // Held by the fixture so that a test can drop it and tap a cell whose owner has gone.
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(SimpleStyleTest, ItemSideFollowsTheScreenWidth)
{
    struct Case {
        double screen, side;
    };
    // The expected sides fit a margin of 10 on both edges and two gaps of 2, rounded down: (320 -
    // 24) / 3 is 98.67 and gives 98, while 375 gives 351 / 3 = 117 and 414 gives 390 / 3 = 130.
    for (Case c : {Case{320, 98}, Case{375, 117}, Case{414, 130}})
        EXPECT_DOUBLE_EQ(XQSimpleStyleCell::widthForScreenWidth(c.screen), c.side);
    EXPECT_DOUBLE_EQ(XQSimpleStyleCell::width(), XQSimpleStyleCell::widthForScreenWidth(kScreenSize().width));
    EXPECT_DOUBLE_EQ(XQSimpleStyleCell::cellHeight(), XQSimpleStyleCell::width() + 2);

    auto cell = makeCell();
    auto views = cell->simpleViews();
    ASSERT_EQ(views.size(), 3u);
    double side = XQSimpleStyleCell::width();
    for (int i = 0; i < 3; ++i) {
        // The tag is the preview's place in the row, from 0 to 2, not its place in the list.
        EXPECT_EQ(views[i]->tag(), i);
        // With a side of 117 the previews start at 10, 129 and 248, and the last one ends at 365.
        EXPECT_EQ(views[i]->frame(), (kit::Rect{10 + i * (side + 2), 0, side, side}));
    }
    EXPECT_EQ(cell->selectionStyle(), kit::TableViewCellSelectionStyle::none);
}

TEST_F(SimpleStyleTest, LooksChosenByTheActivityType)
{
    // The order matters, because the fills below start at 0, 3 and 6 and take three records each:
    // first the trends, then the posts, then the live room with two kinds that get cleared.
    auto list = std::make_shared<std::vector<ATTrendCoterieModel>>(std::vector<ATTrendCoterieModel>{
        trendActivity(publishTrends, "新鞋", 2),
        trendActivity(favourTrends, "视频", 1, true),
        trendActivity(picClockIn, "打卡", 0),
        postActivity("话题", "没有图", false),
        postActivity("话题", "也没有图", false),
        postActivity("话题", "有图", true),
        liveActivity(12),
        otherActivity(followGoods),
        otherActivity(5),
    });
    auto cell = makeCell();
    // Pictures are asked for at 2 points less than the preview's side. The size is an input to
    // matchUrl, so the expected addresses must be built with this same value.
    double picture = XQSimpleStyleCell::width() - 2;
    kit::Size size{picture, picture};
    auto views = cell->simpleViews();

    cell->fill(list, 0);
    EXPECT_EQ(pictureAddress(*views[0]), KQUtil::matchUrl(kHost + "t0.jpg", size));
    EXPECT_EQ(views[0]->titleLabel()->text(), "新鞋");
    EXPECT_FALSE(views[0]->imageView()->isHidden());
    // A short video shows its first frame even with pictures.
    auto key = imageViewUrl(*views[1]->textImageView());
    ASSERT_TRUE(key.has_value());
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check that ignores whatever the loader appends to the address.
    EXPECT_EQ(key->rfind(KQUtil::videoCoverUrl(kHost + "v.mp4", size), 0), 0u);
    // No picture: the placeholder with the text as caption.
    EXPECT_EQ(pictureAddress(*views[2]), "");
    EXPECT_EQ(views[2]->titleLabel()->text(), "打卡");

    // The same cell is filled again without any reset in between, as happens when a row is reused,
    // so the looks of the earlier fill must give way to the new ones.
    cell->fill(list, 3);
    EXPECT_EQ(cell->index(), 3);
    // Posts without pictures alternate by list position, not by place in the row: the one at
    // position 3 (odd) gets a light cover, the one at position 4 (even) a dark one.
    auto cover3 = views[0]->textImageView();
    EXPECT_FALSE(cover3->textCover()->isHidden());
    EXPECT_EQ(cover3->textCover()->backgroundColor(), kit::Color::fromRGB255(245, 245, 249));
    EXPECT_EQ(cover3->postsLabel()->text(), "话题");
    EXPECT_EQ(cover3->forumLabel()->text(), "没有图");
    EXPECT_EQ(views[1]->textImageView()->textCover()->backgroundColor(), kit::Color::fromRGB255(44, 44, 49));
    EXPECT_EQ(views[1]->textImageView()->postsLabel()->textColor(), kit::Color::whiteColor());
    // The shade behind the caption belongs to the picture looks; a text cover hides it.
    EXPECT_TRUE(views[0]->imageView()->isHidden());
    EXPECT_TRUE(views[1]->textImageView()->liveTagLabel()->isHidden());
    EXPECT_TRUE(views[2]->textImageView()->textCover()->isHidden());
    EXPECT_EQ(pictureAddress(*views[2]), KQUtil::matchUrl(kHost + "p.jpg", size));

    cell->fill(list, 6);
    EXPECT_EQ(views[0]->titleLabel()->text(), "12人正在观看");
    EXPECT_FALSE(views[0]->textImageView()->liveTagLabel()->isHidden());
    EXPECT_EQ(pictureAddress(*views[0]), KQUtil::matchUrl(kHost + "room.jpg", size));
    // Goods follows and unknown kinds are cleared.
    for (int i : {1, 2}) {
        // A cleared kind still has a record in the list, so its preview stays visible but empty.
        // Hiding is kept for places past the end of the list.
        EXPECT_FALSE(views[i]->isHidden());
        EXPECT_EQ(views[i]->titleLabel()->text(), "");
        EXPECT_EQ(views[i]->textImageView()->image(), nullptr);
    }

    // Reusing the row for a cleared kind after the live look keeps the live badge (as designed).
    auto reuse = std::make_shared<std::vector<ATTrendCoterieModel>>(
        std::vector<ATTrendCoterieModel>{otherActivity(followGoods)});
    cell->fill(reuse, 0);
    EXPECT_FALSE(views[0]->textImageView()->liveTagLabel()->isHidden());
    // The list holds a single record, so the second and third places have nothing to show.
    EXPECT_TRUE(views[1]->isHidden());
    EXPECT_TRUE(views[2]->isHidden());

    // The start equals the list's size of 9, so all three places lie past the end and the fill
    // must hide them without reading a record.
    cell->fill(list, 9);
    for (auto& view : views)
        EXPECT_TRUE(view->isHidden());

    // Records without an address ask for no picture: the placeholder shows.
    auto bare = std::make_shared<std::vector<ATTrendCoterieModel>>(std::vector<ATTrendCoterieModel>{
        liveActivity(1), trendActivity(publishTrends, "视频", 0, true), postActivity("话题", "图", true)});
    (*bare)[0].room.cover.clear();
    (*bare)[1].trends.videoUrl.clear();
    (*bare)[2].posts.images.front().url.clear();
    cell->fill(bare, 0);
    for (auto& view : views) {
        EXPECT_FALSE(view->isHidden());
        EXPECT_EQ(pictureAddress(*view), "");
    }
    // A missing cover affects only the picture; the viewer count is still written.
    EXPECT_EQ(views[0]->titleLabel()->text(), "1人正在观看");
}

TEST_F(SimpleStyleTest, TapsReportTheListPositionAndTheActivity)
{
    auto list = std::make_shared<std::vector<ATTrendCoterieModel>>(
        std::vector<ATTrendCoterieModel>{trendActivity(publishTrends, "a", 1), trendActivity(publishTrends, "b", 1),
                                         liveActivity(3), postActivity("t", "c", false)});
    auto cell = makeCell();
    cell->fill(list, 3); // the second row of a list of 4: one preview, two hidden
    auto views = cell->simpleViews();
    EXPECT_FALSE(views[0]->isHidden());
    EXPECT_TRUE(views[1]->isHidden());
    // The reported position is the start of the fill plus the place in the row: 3 + 0 for this
    // tap, and 0 + 2 for the one after the refill. The records there are the post and the live
    // room.
    ASSERT_TRUE(kit::testing::tap(views[0]));
    cell->fill(list, 0);
    ASSERT_TRUE(kit::testing::tap(views[2]));
    advance(0.5);
    EXPECT_EQ(owner->positions, (std::vector<int64_t>{3, 2}));
    EXPECT_EQ(owner->models, (std::vector<int32_t>{publishPosts, showMan}));

    // A tap after the owner is gone must still land on the preview and simply go unreported.
    owner.reset();
    ASSERT_TRUE(kit::testing::tap(views[1]));
    advance(0.5);
}

TEST_F(SimpleStyleTest, PreviewLooksAndClear)
{
    auto view = XQSimpleStyleView::create({0, 0, 117, 117});
    window->addSubview(view);
    window->layoutIfNeeded();
    // Both strips end at the bottom edge of the 117 point square: the title at 94 + 23 and the
    // shade at 77 + 40. The title is inset by 10 on either side, which leaves it 97 wide.
    EXPECT_EQ(view->titleLabel()->frame(), (kit::Rect{10, 94, 97, 23}));
    EXPECT_EQ(view->imageView()->frame(), (kit::Rect{0, 77, 117, 40}));
    EXPECT_DOUBLE_EQ(view->titleLabel()->font().pointSize(), 11);
    EXPECT_EQ(view->titleLabel()->textColor(), kit::Color::fromRGB255(228, 228, 239));

    // The shade exists to keep a caption readable, so an empty caption hides it and any text
    // brings it back.
    view->fillWithImageStyle(kHost + "a.jpg", "");
    EXPECT_TRUE(view->imageView()->isHidden());
    view->fillWithImageStyle(kHost + "a.jpg", "x");
    EXPECT_FALSE(view->imageView()->isHidden());

    // Zero viewers is a count like any other and still gets its caption.
    view->fillWithLive(kHost + "r.jpg", 0);
    EXPECT_EQ(view->titleLabel()->text(), "0人正在观看");
    EXPECT_FALSE(view->textImageView()->liveTagLabel()->isHidden());
    EXPECT_FALSE(view->imageView()->isHidden());

    // Follows a live fill on purpose: the text look has to take the live badge away, and it hides
    // the shade even though a caption is given.
    view->fillWithTextStyle("话题", "内容", "说明", true);
    EXPECT_TRUE(view->textImageView()->liveTagLabel()->isHidden());
    EXPECT_FALSE(view->textImageView()->textCover()->isHidden());
    EXPECT_TRUE(view->imageView()->isHidden());
    EXPECT_EQ(view->titleLabel()->text(), "说明");

    view->fillWithLive(kHost + "r.jpg", 5);
    // Clearing empties the caption and both pictures and shows the light text cover, but it leaves
    // the live badge as the previous fill set it.
    view->clear();
    EXPECT_EQ(view->titleLabel()->text(), "");
    EXPECT_EQ(view->imageView()->image(), nullptr);
    EXPECT_EQ(view->textImageView()->image(), nullptr);
    EXPECT_FALSE(view->textImageView()->textCover()->isHidden());
    EXPECT_EQ(view->textImageView()->textCover()->backgroundColor(), kit::Color::fromRGB255(245, 245, 249));
    EXPECT_FALSE(view->textImageView()->liveTagLabel()->isHidden());

    // After clear the shade stays without its picture.
    view->fillWithImageStyle(kHost + "a.jpg", "x");
    EXPECT_FALSE(view->imageView()->isHidden());
    EXPECT_EQ(view->imageView()->image(), nullptr);
}

TEST_F(SimpleStyleTest, AClearedPreviewIgnoresAPictureStillOnItsWay)
{
    const std::string url = kHost + "late.jpg";
    // The picture is stored under the plain address, because the preview is given that address
    // directly. Without something to deliver, a null image at the end would prove little.
    kit::net::ImageLoader::shared().imageCache().storeInMemory(
        kit::Image::withColor(kit::Color::fromRGB255(200, 0, 0), {8, 8}), url);
    auto view = XQSimpleStyleView::create({0, 0, 117, 117});
    view->fillWithImageStyle(url, "x");
    view->clear(); // the row is reused for a kind without a picture before the load ends
    // Background work can post to the main queue and that can start more background work, so a
    // single pass may stop halfway through a load.
    for (int i = 0; i < 4; ++i) {
        kit::dispatch::drainBackground();
        runUntilIdle();
    }
    EXPECT_EQ(view->textImageView()->image(), nullptr);
}

TEST_F(SimpleStyleTest, Screenshot)
{
    const std::vector<std::pair<std::string, kit::Color>> pictures = {
        {kHost + "t0.jpg", kit::Color::fromRGB255(90, 140, 200)},
        {kHost + "room.jpg", kit::Color::fromRGB255(200, 120, 60)}};
    double picture = XQSimpleStyleCell::width() - 2;
    // The cell asks for a resized address, so each picture is stored under the result of matchUrl
    // and not under the plain one. The post needs no entry since it shows a text cover.
    for (auto& [url, colour] : pictures)
        kit::net::ImageLoader::shared().imageCache().storeInMemory(kit::Image::withColor(colour, {picture, picture}, 2),
                                                                   KQUtil::matchUrl(url, {picture, picture}));
    auto list = std::make_shared<std::vector<ATTrendCoterieModel>>(std::vector<ATTrendCoterieModel>{
        trendActivity(publishTrends, "新鞋上脚", 1), postActivity("球鞋话题", "今天的鞋", false), liveActivity(12)});
    auto cell = makeCell();
    cell->fill(list, 0);
    for (int i = 0; i < 4; ++i) {
        kit::dispatch::drainBackground();
        runUntilIdle();
    }
    advance(1.0);
    EXPECT_TRUE(kit::testing::screenshot(cell, std::string(KIV_WIDGETS_SHOTS) + "/widgets-simple-style-cell.png"));
}

} // namespace
