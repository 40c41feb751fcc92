// The trend media views' speed targets: a followed-topic row's fitting height within 1 ms, and one
// frame of a trends list scrolling past a playing video, laid out and drawn at 2x, within 8 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Util/XQMarginManager.h"
#include "View/Trends/XQThrendsCell.h"
#include "View/Trends/XQTrendsAttendTopicCell.h"
#include "View/Trends/XQVideoPlayerView.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/media/Player.h"
#include "kit/media/SampleVideo.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

namespace {

// Times two kinds of trend cells on rows made in code, with no sandbox server. The height
// benchmark refills a single cell from a cycle of rows that differ in text length and in their
// pictures, goods and replies. The frame benchmark stacks twelve cells in a scroll view and starts
// a player inside one of them; each pass then runs the main loop, moves the offset, lays out and
// takes a snapshot.
std::shared_ptr<ATTrendCoterieModel> topicRow(int n)
{
    auto row = std::make_shared<ATTrendCoterieModel>();
    row->type = 3;
    auto& post = row->posts;
    post.postsId = n;
    post.content = n % 2 ? "周末去看了新开的店，上脚试了几双，这双最舒服，配色也比图上好看很多" : "短";
    post.forum.title = "今日穿搭";
    post.userInfo.userName = "限量收藏家";
    ATUsersModel mention;
    mention.userId = 10002;
    mention.userName = "潮流小鹿";
    post.atUserIds.push_back(mention);
    // The counts are remainders by 5, 4 and 6, so rows vary independently of their neighbours: row
    // 0 has no pictures, goods or replies, row 23 has 3, 3 and 5.
    for (int i = 0; i < n % 5; ++i) {
        ATImageModel image;
        image.url = "http://127.0.0.1:9/p.jpg";
        post.images.push_back(image);
    }
    for (int i = 0; i < n % 4; ++i) {
        ATGoodsModel goods;
        goods.title = "AJ1";
        post.goods.push_back(goods);
    }
    for (int i = 0; i < n % 6; ++i) {
        ATPostsReplyModel reply;
        reply.userInfo.userName = "小白";
        reply.content = "求链接";
        row->postsReply.push_back(reply);
    }
    return row;
}

void BM_TopicCellFittingHeight(benchmark::State& state)
{
    kit::Screen::configureMain(kit::Screen::Preset::standard);
    auto cell = XQTrendsAttendTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "bench");
    std::vector<std::shared_ptr<ATTrendCoterieModel>> rows;
    for (int n = 0; n < 24; ++n)
        rows.push_back(topicRow(n));
    size_t i = 0;
    for (auto _ : state) {
        // The index keeps growing and the remainder wraps it, so with 24 rows the 25th pass takes
        // row 0 again. One cell serves all passes, so the time covers refilling, not creation.
        cell->fillModelForHeight(rows[i++ % rows.size()]);
        benchmark::DoNotOptimize(cell->cellHeight());
    }
    state.SetLabel("target 1 ms");
}
BENCHMARK(BM_TopicCellFittingHeight)->Unit(benchmark::kMicrosecond);

void BM_TrendsFramePastAPlayingVideo(benchmark::State& state)
{
    kit::Screen::configureMain(kit::Screen::Preset::standard);
    XQMarginManager::sharedInstance() = XQMarginManager(375);
    std::string movie = "/tmp/kiv-bench-trend-video.mp4";
    // The movie is written only when absent and is not removed afterwards, so a repeated call of
    // this function or a later run reuses it.
    if (!kit::files::exists(movie) && !kit::media::writeSampleVideo(movie, 640, 640, 10, 3)) {
        state.SkipWithError("no movie");
        return;
    }
    auto page = kit::View::create({0, 0, 375, 667});
    auto list = kit::ScrollView::create({0, 0, 375, 667});
    page->addSubview(list);
    std::vector<std::shared_ptr<ATTrendCoterieModel>> rows;
    std::vector<std::shared_ptr<XQThrendsCell>> cells;
    double y = 0;
    std::shared_ptr<XQVideoPlayerView> player;
    for (int n = 0; n < 12; ++n) {
        auto row = std::make_shared<ATTrendCoterieModel>();
        row->trends.trendId = n;
        row->trends.content = "今天入手的新鞋，上脚很舒服";
        row->trends.userInfo.userName = "潮流小鹿";
        bool video = n == 3;
        row->trends.type = video ? 1 : 0;
        // The video row gets no pictures; the others get 1 to 6, for example 1 for row 0 and 6 for
        // row 5.
        for (int i = 0; !video && i < 1 + n % 6; ++i) {
            ATImageModel image;
            image.width = 640;
            image.height = 640;
            row->trends.images.push_back(image);
        }
        auto cell = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "bench", video ? 2 : 0);
        // Filling comes first because the frame below and the running y both take the height from
        // the filled cell.
        cell->fillModelForHeightInList(row);
        cell->setFrame({0, y, 375, cell->cellHeight()});
        list->addSubview(cell);
        y += cell->cellHeight();
        if (video) {
            player = XQVideoPlayerView::initWithFileUrl(movie, true);
            player->setFrame({0, 58, 375, 375});
            cell->addSubview(player);
            player->playWithFileUrl();
        }
        rows.push_back(row);
        cells.push_back(cell);
    }
    list->setContentSize({375, y});
    double offset = 0;
    for (auto _ : state) {
        kit::RunLoop::main().runUntilIdle(64); // the player's due frame
        // Jumps back to the top when the next step would pass the last full screen: with y at 3000
        // the limit is 2333, so 2320 is followed by 0.
        offset = offset + 16 > y - 667 ? 0 : offset + 16;
        list->setContentOffset({0, offset});
        page->layoutIfNeeded();
        for (const auto& cell : cells)
            cell->layoutIfNeeded();
        benchmark::DoNotOptimize(kit::snapshotView(*page, true, 2));
    }
    state.SetLabel("target 8 ms, 375x667 at 2x");
}
BENCHMARK(BM_TrendsFramePastAPlayingVideo)->Unit(benchmark::kMillisecond);

} // namespace
