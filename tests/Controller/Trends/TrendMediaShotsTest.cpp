// Screenshots of the trend media views at the three phone widths, against the sandbox's pictures and
// movies: the list grids, a video cell at rest, downloading and playing, a vote before and after, the
// followed-topic rows, the hot page's tiles and its goods rows.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "Util/XQVideoCache.h"
#include "View/Base/XQTextImageView.h"
#include "View/Goods/XQHotGoodsCell.h"
#include "View/Trends/XQThrendsCell.h"
#include "View/Trends/XQTrendsAttendTopicCell.h"
#include "View/Trends/XQTrendsImageSliceView.h"
#include "View/Trends/XQVideoPlayerView.h"
#include "View/Trends/XQVoteView.h"
#include "core/KQUtilImages.h"
#include "core/XQNetWorkTool.h"
#include "kit/base/Files.h"
#include "kit/media/Player.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Button.h"
#include "kit/ui/CircularProgressView.h"
#include "kit/ui/ImageView.h"
#include "sandbox/SampleVideos.h"
#include "tests/support/PlaceholderPixels.h"

namespace {

using trends_test::TrendsTest;

// Each test goes through the three screen presets, builds views from sandbox pictures, puts them
// on a page and writes that page as a PNG. A round starts with useWidth, because the views and
// their heights are measured with the metrics it installs. The page under test is held in page_,
// which arrive() waits on, so a new page has to be stored there before its pictures are waited
// for. shoot() then saves the image and rejects it if any placeholder is still visible. The
// metrics and screen are shared by the whole process, so TearDown puts them back.
class MediaShotsTest : public TrendsTest {
protected:
    void SetUp() override
    {
        TrendsTest::SetUp();
        // This is a copy by value, taken before a test can call useWidth, so TearDown has the
        // untouched metrics to put back.
        saved_ = XQMarginManager::sharedInstance();
        XQVideoCache::sharedInstance().setCacheFilePath(kit::files::join(kit::files::documentsFolder(), "cache/video"));
        XQVideoCache::sharedInstance().setMaxBytes(XQVideoCache::kMaxVideoBytes);
        XQNetWorkTool::sharedInstance().setCurrentStatus(XQNetWorkTool::kReachableViaWiFi);
    }
    void TearDown() override
    {
        // The page goes first, while the metrics and screen it was laid out with, and the base
        // fixture, are still in place.
        page_.reset();
        XQMarginManager::sharedInstance() = saved_;
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        TrendsTest::TearDown();
    }

    // The preset is applied before the width is read, so the metrics are built from the new screen
    // and not the previous one. Views made before this call were measured with other metrics and
    // do not belong in the round.
    double useWidth(kit::Screen::Preset preset)
    {
        kit::Screen::configureMain(preset);
        double w = kit::Screen::mainScreen().bounds().size.width;
        XQMarginManager::sharedInstance() = XQMarginManager(w);
        return w;
    }

    // The number is padded to two digits, so 7 gives sample07.jpg and 13 gives sample13.jpg. It
    // reads sandbox_, so a test calls sandbox() before it builds a row.
    std::string sample(int n) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "/storage/samples/sample%02d.jpg", n);
        return sandbox_->baseUrl() + name;
    }

    // The size is what the model claims, not something read from the file. A lone picture's height
    // in the grid is worked out from it before the picture arrives: 1200 x 800 at width 375 gives
    // 250.
    ATImageModel samplePicture(int n, int32_t width, int32_t height) const
    {
        ATImageModel image;
        image.url = sample(n);
        image.width = width;
        image.height = height;
        return image;
    }

    // A white page `w` wide holding `views` one under the other, each `heights[i]` high.
    std::shared_ptr<kit::View> stack(double w, const std::vector<std::shared_ptr<kit::View>>& views,
                                     const std::vector<double>& heights)
    {
        // A second call replaces the page that arrive() watches. The earlier page lives on only if
        // the caller kept the returned pointer.
        page_ = kit::View::create();
        page_->setBackgroundColor(kit::Color::fromRGB255(245, 245, 249));
        double y = 0;
        for (size_t i = 0; i < views.size(); ++i) {
            views[i]->setFrame({0, y, w, heights[i]});
            page_->addSubview(views[i]);
            // The gap of 8 follows the last view too: heights of 100 and 50 put the second view at
            // 108 and make the page 166 high. There must be a height for each view, as both lists
            // share the index.
            y += heights[i] + 8;
        }
        page_->setFrame({0, 0, w, y});
        page_->layoutIfNeeded();
        for (const auto& view : views)
            view->layoutIfNeeded();
        return page_;
    }

    // Lets the pictures of the page on show arrive, then lets fades end.
    void arrive()
    {
        // A failed wait is recorded but does not stop the test, so the shot is still written and
        // shows which picture was missing.
        EXPECT_TRUE(letPicturesArrive(page_));
        advance(1);
        settle();
    }

    void shoot(const std::shared_ptr<kit::View>& view, const std::string& name, double w)
    {
        // The cast drops the decimals that to_string would print for a double, so a width of 320
        // ends the name in "-320.png" and the three rounds do not overwrite each other.
        std::string path = std::string(TRENDS_SHOTS_DIR) + "/" + name + "-" + std::to_string(static_cast<int>(w)) +
                           ".png";
        EXPECT_TRUE(kit::testing::screenshot(view, path)) << path;
        // This reads back the file just written, so it has to follow the screenshot. One visible
        // placeholder in the page is enough to fail it.
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0) << path;
    }

    std::shared_ptr<XQThrendsCell> listCell(uint64_t type, const std::shared_ptr<ATTrendCoterieModel>& row)
    {
        auto cell = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "shot", type);
        cell->fillModelInList(row);
        // The fixture holds on to the model, so it lives until the test ends whatever the cell
        // itself keeps.
        rows_.push_back(row);
        return cell;
    }

    // The row starts as a copy of the fixture's trend without pictures and then gets fixed author,
    // avatar and time texts. A fixed "5分钟前" keeps the shot independent of the clock.
    std::shared_ptr<ATTrendCoterieModel> row(int32_t id, std::vector<ATImageModel> images, const std::string& text)
    {
        auto r = std::make_shared<ATTrendCoterieModel>();
        r->trends = *trend(id, 0, 10002);
        r->trends.userInfo.userName = "潮流小鹿";
        r->trends.userInfo.icon = sample(2);
        r->trends.formatTime = "5分钟前";
        r->trends.content = text;
        r->trends.images = std::move(images);
        return r;
    }

    // The 375 only satisfies the constructor; SetUp overwrites the value before a test body runs.
    XQMarginManager saved_{375};
    std::shared_ptr<kit::View> page_;
    std::vector<std::shared_ptr<ATTrendCoterieModel>> rows_;
};

constexpr kit::Screen::Preset kPresets[] = {kit::Screen::Preset::compact, kit::Screen::Preset::standard,
                                            kit::Screen::Preset::large};

TEST_F(MediaShotsTest, ListGridsOfOneToSixPictures)
{
    sandbox();
    for (auto preset : kPresets) {
        double w = useWidth(preset);
        std::vector<std::shared_ptr<kit::View>> cells;
        std::vector<double> heights;
        // The claimed sizes differ in shape, but only a lone picture's size changes the height of
        // its grid. At width 375 the landscape one is 250 high, while the portrait one would be
        // 562.5 and is held to a square of 375.
        const std::vector<std::pair<std::string, std::vector<ATImageModel>>> shapes = {
            {"横拍一张", {samplePicture(13, 1200, 800)}},
            {"竖拍一张", {samplePicture(14, 800, 1200)}},
            {"两张", {samplePicture(1, 640, 640), samplePicture(2, 640, 640)}},
            {"三张", {samplePicture(3, 750, 1000), samplePicture(4, 640, 480), samplePicture(5, 640, 640)}},
            {"五张",
             {samplePicture(6, 480, 640), samplePicture(7, 640, 640), samplePicture(8, 1080, 720),
              samplePicture(9, 640, 640), samplePicture(10, 320, 320)}},
            {"六张",
             {samplePicture(11, 640, 360), samplePicture(12, 200, 200), samplePicture(1, 640, 640),
              samplePicture(2, 640, 640), samplePicture(3, 750, 1000), samplePicture(15, 1000, 1000)}},
        };
        int32_t id = 1;
        for (const auto& [text, images] : shapes) {
            auto cell = listCell(0, row(id++, images, text));
            heights.push_back(cell->cellHeight());
            cells.push_back(cell);
        }
        auto shot = stack(w, {cells[0], cells[1], cells[2]}, {heights[0], heights[1], heights[2]});
        // The loop covers all six cells although only three are on the page, because arrive()
        // looks at the current page alone. The second page therefore starts with its grid pictures
        // already loaded.
        for (const auto& cell : cells) {
            auto grid = std::static_pointer_cast<XQThrendsCell>(cell)->midView()->imageSliceView();
            EXPECT_TRUE(waitFor([&] {
                for (const auto& view : grid->subviews()) {
                    auto picture = std::static_pointer_cast<kit::ImageView>(view)->image();
                    // No image and the shared placeholder both count as not arrived. The
                    // placeholder is recognised by identity, so a loaded picture passes whatever
                    // it looks like.
                    if (!picture || picture == kPlaceholderImage())
                        return false;
                }
                return true;
            }));
        }
        arrive();
        shoot(shot, "trends-grids-1-2", w);
        shot = stack(w, {cells[3], cells[4], cells[5]}, {heights[3], heights[4], heights[5]});
        arrive();
        shoot(shot, "trends-grids-3-5-6", w);
    }
}

TEST_F(MediaShotsTest, VideoCellAtRestDownloadingAndPlaying)
{
    sandbox();
    std::string name = "trend_square_a.mp4";
    // A new sandbox makes its sample movies on first use. Encoding one on a busy machine can take
    // longer than the image loader waits for an answer (15 s), and the cover, a frame of the movie,
    // would never come: the movie is made before any cell asks for its cover.
    ASSERT_FALSE(sandbox::makeSampleVideo(kit::files::join(sandbox_->storageFolder(), "samples"), name).empty());
    for (auto preset : kPresets) {
        double w = useWidth(preset);
        auto r = row(40, {}, "方形短视频");
        // The row has no pictures: type 1 and the address make it a video, and the 2 passed to
        // listCell picks the matching cell style. The cover has to come from the movie itself.
        r->trends.type = 1;
        r->trends.videoUrl = sandbox_->baseUrl() + "/storage/samples/" + name;
        auto cell = listCell(2, r);
        auto shot = stack(w, {cell}, {cell->cellHeight()});
        // At rest: the movie's first frame, faded in, under the play button.
        auto cover = cell->midView()->videoPlayerView()->previewImageView();
        arrive();
        EXPECT_FALSE(cover->isHidden());
        ASSERT_TRUE(cover->image());
        EXPECT_NE(cover->image(), kPlaceholderImage());
        // A value below 1 would mean the fade was still running; arrive() has already moved time
        // on by a second to let it end.
        EXPECT_EQ(cover->alpha(), 1);
        shoot(shot, "trend-video-rest", w);

        // A slow answer holds the download open for the middle picture. Faults match the path
        // alone, and the cover is the movie's path with a query: it is set once the cover is in.
        sandbox::Fault slow;
        slow.kind = sandbox::Fault::Kind::trickle;
        slow.delay = 1.0;
        // Pieces of 65536 sent 0.001 apart go out quickly, so it is the delay above, more than the
        // trickle, that keeps the download open for the shot.
        slow.tricklePiece = 1 << 16;
        slow.trickleInterval = 0.001;
        sandbox_->server().setFault("/storage/samples/" + name, slow);
        auto player = cell->midView()->videoPlayerView();
        player->playTaped();
        // The progress is fed in by hand, so each width shows 35 percent instead of whatever the
        // real download has reached at that moment.
        player->downloadProgress(0.35f);
        settle();
        shoot(shot, "trend-video-downloading", w);

        // The item is tested before the rate because there is none until the download has got far
        // enough. It is an ASSERT since the next wait dereferences the item.
        ASSERT_TRUE(waitFor([&] { return player->player()->currentItem() && player->player()->rate() > 0; }));
        // A running rate does not yet mean there is a frame to draw, so the shot also waits until
        // the player can hand out an image.
        ASSERT_TRUE(waitFor([&] {
            return player->player()->currentItem()->status() != kit::PlayerItemStatus::unknown &&
                   player->player()->currentImage();
        }));
        advance(0.5);
        settle();
        EXPECT_TRUE(player->previewImageView()->isHidden());
        shoot(shot, "trend-video-playing", w);
        player->reset();
        // The next width asks for its cover on the same path, so a fault left in place would slow
        // that request as well.
        sandbox_->server().clearFaults();
        // Each width leaves a fresh cache folder to the next, such as cache/video320 after the
        // first. With the movie already cached there would be no download to photograph.
        XQVideoCache::sharedInstance().setCacheFilePath(
            kit::files::join(kit::files::documentsFolder(), "cache/video" + std::to_string(static_cast<int>(w))));
    }
}

TEST_F(MediaShotsTest, VoteBeforeAndAfter)
{
    sandbox();
    for (auto preset : kPresets) {
        double w = useWidth(preset);
        // Each width votes afresh: the server forgets the vote of the width before (it would refuse
        // a second one, "已经投过票了", and the row would take the vote back).
        sandbox_->server().store().update("trend", [](kit::Json& d) {
            for (auto& trend : d["trends"])
                if (kit::json::integer(trend["vote"], "voteId") == 9301)
                    trend["vote"]["voters"] = kit::Json::object();
        });
        auto r = row(50, {samplePicture(7, 640, 640)}, "三选一，你站哪个？");
        r->trends.vote.voteId = 9301;
        for (int i = 0; i < 3; ++i) {
            ATVoteOptionModel option;
            // The ids 93011 to 93013 belong to vote 9301, the one whose voters were just cleared
            // in the store.
            option.voteOptionId = 93011 + i;
            option.title = std::vector<std::string>{"白色", "黑色", "灰色"}[i];
            option.count = 1;
            r->trends.vote.option.push_back(option);
        }
        // The total has to equal the sum of the options, as shares are computed from it. After the
        // tap the first option has 2 of 4, 50.0%, and the others 1 of 4, 25.0%.
        r->trends.vote.count = 3;
        auto cell = listCell(0, r);
        auto shot = stack(w, {cell}, {cell->cellHeight()});
        arrive();
        shoot(shot, "trend-vote-before", w);
        cell->voteView()->buttonTaped(*cell->voteView()->progressButtonArray()[0]);
        // The rows fill one after another, 0.05 s apart, so the shot waits until all the bars have
        // reached their shares.
        advance(1);
        settle();
        shoot(shot, "trend-vote-after", w);
    }
}

TEST_F(MediaShotsTest, FollowedTopicRows)
{
    sandbox();
    for (auto preset : kPresets) {
        double w = useWidth(preset);
        std::vector<std::shared_ptr<kit::View>> cells;
        std::vector<double> heights;
        struct Shape {
            int pictures;
            const char* text;
            int goods;
            int replies;
        };
        int k = 0;
        for (const auto& s : {Shape{4, "周末去看了新开的店，上脚试了几双，这双最舒服", 1, 2},
                              Shape{0, "纯文字也来聊聊", 0, 0}, Shape{2, "", 3, 1}}) {
            auto r = std::make_shared<ATTrendCoterieModel>();
            // A row of this type is filled through posts and postsReply, where the other tests
            // fill trends.
            r->type = 3;
            auto& p = r->posts;
            p.postsId = 4201 + k;
            p.content = s.text;
            p.userInfo.userId = 10008;
            p.userInfo.userName = "限量收藏家";
            p.userInfo.icon = sample(9);
            p.forum.title = "今日穿搭";
            p.formatTime = "3分钟前";
            p.fav = 12;
            p.reply = s.replies;
            if (k == 0) {
                ATUsersModel a;
                a.userId = 10002;
                a.userName = "潮流小鹿";
                p.atUserIds.push_back(a);
            }
            // The remainder keeps the number within 1 to 12, and k shifts the start: the first row
            // shows samples 1 to 4, the third shows 3 and 4.
            for (int i = 0; i < s.pictures; ++i)
                p.images.push_back(samplePicture(1 + (i + k) % 12, 640, 640));
            for (int i = 0; i < s.goods; ++i) {
                ATGoodsModel g;
                g.goodsId = 3001 + i;
                g.brandName = "Air Jordan";
                g.title = "AJ1 芝加哥配色";
                g.userPrice = "1299";
                p.goods.push_back(g);
            }
            for (int i = 0; i < s.replies; ++i) {
                ATPostsReplyModel reply;
                reply.userInfo.userName = "小白鞋清洁师";
                // Only the first row has a second reply, so it alone shows how a reply without
                // text is drawn.
                reply.content = i == 1 ? "" : "求链接";
                r->postsReply.push_back(reply);
            }
            auto cell = XQTrendsAttendTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "shot");
            cell->fillModel(r);
            rows_.push_back(r);
            heights.push_back(cell->cellHeight());
            cells.push_back(cell);
            ++k;
        }
        auto shot = stack(w, cells, heights);
        arrive();
        shoot(shot, "following-feed", w);
    }
}

TEST_F(MediaShotsTest, HotTilesAndGoodsRows)
{
    sandbox();
    for (auto preset : kPresets) {
        double w = useWidth(preset);
        double piece = kMarginManager().hotPieceWidth;
        page_ = kit::View::create();
        page_->setBackgroundColor(kit::Color::whiteColor());
        // The tiles take 10 above, their own side and 10 below, which is the piece + 20 where the
        // first goods row starts. Two goods rows fill the rest.
        page_->setFrame({0, 0, w, piece + 20 + 2 * XQHotGoodsCell::kHeight});
        std::vector<std::shared_ptr<XQTextImageView>> tiles;
        for (int i = 0; i < 3; ++i) {
            auto tile = XQTextImageView::init();
            // The tiles stand 2 apart after a left margin of 10: with a piece of 100 they would
            // start at 10, 112 and 214.
            tile->setFrame({10 + (piece + 2) * i, 10, piece, piece});
            page_->addSubview(tile);
            tiles.push_back(tile);
        }
        tiles[0]->fillPosts("今日穿搭", "周末穿这双去看展，回头率很高", true);
        tiles[1]->fillPosts("球鞋开箱", "刚到的新鞋，细节来一波", false);
        tiles[2]->hideTextCover();
        KQUtil::loadImage(tiles[2], sample(8));
        // The argument says whether to hide the tag, so false shows it. This tile has its text
        // cover hidden and shows a picture with the tag instead.
        tiles[2]->setLiveTagWithHideLiveTag(false);
        for (int r = 0; r < 2; ++r) {
            auto cell = XQHotGoodsCell::init();
            cell->setFrame({0, piece + 20 + XQHotGoodsCell::kHeight * r, w, XQHotGoodsCell::kHeight});
            ATGoodsModel left, right;
            left.title = "AJ1 芝加哥配色";
            left.brandName = "Air Jordan";
            // The covers run on across the rows: the first row uses samples 1 and 2, the second 3
            // and 4.
            left.cover = sample(1 + 2 * r);
            left.labelCount = 51 + r;
            right.title = "Boost 350";
            right.brandName = "Yeezy";
            right.cover = sample(2 + 2 * r);
            right.labelCount = 8;
            cell->fillModel(left, right);
            page_->addSubview(cell);
        }
        page_->layoutIfNeeded();
        for (const auto& child : page_->subviews())
            child->layoutIfNeeded();
        arrive();
        shoot(page_, "hot-tiles-goods", w);
    }
}

} // namespace
