// The message centre's replies page as the sample member sees it: the sandbox's replies (real
// rows of every kind, their thumbnails downloaded) at 375x667 @2x (750x1334 pixels), scrolled 16
// points a frame, beside the same frames drawn straight on Cairo; the centre's first frame after
// the replies' answer; and one reply row measured on the page's sizing cell, as the page measures
// a new notice.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/MessageCenter/XQMessageReplyViewController.h"
#include "Controller/MessageCenter/XQMessageViewController.h"
#include "core/RZAutoCodingWarp.h"
#include "View/MessageCenter/XQMessageReplyCell.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

void BM_RepliesPageScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("message-replies", 10001);
    auto page = XQMessageReplyViewController::init();
    app.show(page);
    // Three pages of the sample: 60 rows.
    if (!app.runUntil([&] { return page->dataSource()->modelArray().size() >= 20 && !page->isRequestFirstPage(); },
                      120)) {
        state.SkipWithError("the replies did not arrive");
        return;
    }
    for (int more = 0; more < 2; ++more) {
        const size_t before = page->dataSource()->modelArray().size();
        page->requestNextPage();
        app.runUntil([&] { return page->dataSource()->modelArray().size() > before; }, 60);
    }
    auto table = page->tableView();
    trends_bench::TableScroll scroll(app, *table);
    scroll.warmUp();
    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    state.counters["rows"] = static_cast<double>(page->dataSource()->modelArray().size());
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::omit);
    state.SetLabel("target p99 2.6 ms, 750x1334");
}
BENCHMARK(BM_RepliesPageScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// The message centre opened on its replies page, as an entrance opens it, afresh each time (no
// cached first page): the main-loop turn that handles the replies' answer plus laying out and
// drawing the next frame, in milliseconds; negative when no answer came.
double centreFirstFrame(trends_bench::SandboxApp& app, kit::RenderSurface& surface)
{
    RZAutoCodingWarp::clearAllCache();
    auto centre = XQMessageViewController::init();
    centre->openOnPage(1);
    app.nav()->pushViewController(centre, false);
    kit::RunLoop::main().runUntilIdle();
    surface.render(app.window(), kit::Color::whiteColor());
    auto replies = centre->replyController();
    double frame = -1;
    const auto deadline = trends_bench::FrameClock::now() + std::chrono::seconds(120);
    while (trends_bench::FrameClock::now() < deadline) {
        const auto turn = trends_bench::FrameClock::now();
        kit::RunLoop::main().runUntilIdle();
        if (!replies->isRequestFirstPage() && !replies->dataSource()->modelArray().empty()) {
            app.window().layoutIfNeeded();
            surface.render(app.window(), kit::Color::whiteColor());
            frame = trends_bench::millisSince(turn);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    app.nav()->popViewControllerAnimated(false);
    kit::RunLoop::main().runUntilIdle();
    return frame;
}

void BM_MessageCentreFirstFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("message-centre-first", 10001);
    app.show(kit::create<kit::ViewController>());
    kit::RenderSurface surface(app.window().bounds().size, 2);
    const double processFirst = centreFirstFrame(app, surface);
    if (processFirst < 0) {
        state.SkipWithError("the replies did not arrive");
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        const double frame = centreFirstFrame(app, surface);
        if (frame < 0) {
            state.SkipWithError("the replies did not arrive");
            return;
        }
        frames.push_back(frame);
    }
    state.counters["process_first_ms"] = processFirst;
    trends_bench::reportPercentiles(state, "", frames);
    state.SetLabel("target p50 22 ms");
}
BENCHMARK(BM_MessageCentreFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ReplyRowMeasured(benchmark::State& state)
{
    trends_bench::SandboxApp app("message-row", 10001);
    auto cell = XQMessageReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQMessageReplyViewCellForHeight");
    auto notice = std::make_shared<ATNoticeTrendsModel>();
    notice->type = 1;
    const std::string text = "请问在哪里买的？<a color=\"FF4455\">官方旗舰店</a>有货吗，尺码偏大半码，建议选小一码。";
    notice->atUserIds.resize(2);
    notice->atUserIds[0].userName = "潮流小鹿";
    notice->atUserIds[1].userName = "篮球场上的AJ";
    notice->userInfo.userName = "椰子控阿杰";
    notice->formatTime = "2016-07-12 10:00";
    int round = 0;
    for (auto _ : state) {
        // A new text each time (still valid UTF-8): the fitting cache is not what is measured.
        notice->content = std::string(1, static_cast<char>('a' + round % 26)) + std::to_string(round) + text;
        ++round;
        cell->fillModelForHeight(kit::Object(notice));
        auto content = cell->contentView();
        benchmark::DoNotOptimize(
            kit::AutoLayout::systemLayoutSizeFittingSize(*content, kit::Size{375, 0}, kit::layoutPriorityRequired));
    }
    state.SetLabel("target p50 0.5 ms");
}
BENCHMARK(BM_ReplyRowMeasured)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace
