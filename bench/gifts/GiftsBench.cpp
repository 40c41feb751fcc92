// The gift layer of the live room at 375x667 @2x (750x1334 pixels), the room (9001) opened through
// its route for member 10001 on the in-process IM service, its player paused so that only the gift
// layer moves:
// - a big-gift frame 16 ms after the last one while the shoes or the car play over the room (the
//   sprite's frames, the springs, the header), the next big gift handed to the room by the
//   dispatcher as soon as one ends. Target: p99 within 2.6 ms.
// - a tick of the gift panel's four combo bars: 30 ms after the last tick every bar's timer fires
//   and its column drains a step; the loop's work, layout and drawing. Target: p99 within 2.6 ms,
//   drawing only the bars (the frames' drawn area against the bars' is reported).
// - the recharge screen's first frame: made, pushed, its loop's work run, laid out and drawn, the
//   client configuration (its products) read before. Target: p50 within 22 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/live/LiveRoomBenchSupport.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Controller/Recharge/XQRechargeViewController.h"
#include "View/Gift/XQGiftAnimationView.h"
#include "View/Gift/XQGiftListView.h"
#include "api/client/ATClientInitFacade.h"
#include "core/XQDefaultModel.h"
#include "kit/ui/FrameDamage.h"

namespace {

using live_bench::FrameClock;
using live_bench::millisSince;
using live_bench::threadCpuMillis;

constexpr int64_t kMember = 10001;
constexpr int64_t kRoom = 9001;

ATGiftModel bigGift(int32_t giftId)
{
    ATGiftModel gift;
    gift.giftId = giftId;
    gift.name = giftId == 101 ? "战靴" : "跑车";
    gift.amount = giftId == 101 ? 520 : 1314;
    gift.type = 2;
    gift.effect = 1;
    return gift;
}

// The room with its player paused and every spring of its entrance ended.
std::shared_ptr<XQLiveRoomMainController> stillRoom(trends_bench::SandboxApp& app, live_bench::LiveWorld& world)
{
    if (!world.open(app))
        return nullptr;
    auto room = live_bench::openRoom(app, kRoom);
    if (!room)
        return nullptr;
    room->headerController()->player()->pause();
    app.runUntil([] { return false; }, 5);
    return room;
}

void BM_BigGiftFrameOverTheRoom(benchmark::State& state)
{
    trends_bench::SandboxApp app("gifts-big", kMember);
    live_bench::LiveWorld world;
    auto room = stillRoom(app, world);
    auto gifts = room ? std::dynamic_pointer_cast<XQGiftViewController>(room->giftController()) : nullptr;
    if (!gifts) {
        state.SkipWithError("the room did not open with its gift layer");
        return;
    }
    auto animation = gifts->giftAnimationView();
    int next = 0;
    auto work = [&] {
        if (animation->isPlaying() || !gifts->aniQueue().empty())
            return;
        const int32_t giftId = next++ % 2 == 0 ? 101 : 102;
        XQIMManager::shareInstance().receiveProcessedMessage(XQIMCommonModel(
            XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(bigGift(giftId), 0, live_bench::viewer(10003, "椰子控阿杰"), 1)));
    };
    live_bench::WindowFrames frames(app.window());
    // Warm-up: both animations once (their sheets read and cut, their layers built).
    while (next < 3) {
        frames.frame(work);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    frames.clear();
    std::vector<double> playing;
    for (auto _ : state) {
        frames.frame(work);
        if (animation->isPlaying())
            playing.push_back(frames.wall.back());
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        state.ResumeTiming();
    }
    frames.report(state);
    state.counters["playing_p99_ms"] = trends_bench::percentileOf(playing, 0.99);
    state.counters["animations"] = static_cast<double>(animation->animationsBegun());
    state.SetLabel("target p99 2.6 ms, 750x1334");
    app.nav()->popToRootViewControllerAnimated(false);
}
BENCHMARK(BM_BigGiftFrameOverTheRoom)->Unit(benchmark::kMillisecond)->Iterations(900);

void BM_FourComboBarsTick(benchmark::State& state)
{
    trends_bench::SandboxApp app("gifts-combo", kMember);
    live_bench::LiveWorld world;
    auto room = stillRoom(app, world);
    auto gifts = room ? std::dynamic_pointer_cast<XQGiftViewController>(room->giftController()) : nullptr;
    if (!gifts) {
        state.SkipWithError("the room did not open with its gift layer");
        return;
    }
    gifts->liveBottomInteractViewDidExpandGifts();
    app.runUntil([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }, 30);
    app.runUntil([] { return false; }, 1); // the fade in
    const auto& buttons = gifts->giftListView()->buttonArr();
    if (buttons.size() < 4) {
        state.SkipWithError("the panel holds fewer than four gifts");
        return;
    }
    std::vector<std::shared_ptr<XQGiftListButton>> bars(buttons.begin(), buttons.begin() + 4);
    auto restart = [&] {
        for (const auto& bar : bars)
            bar->startContinueHit();
        kit::RunLoop::main().runUntilIdle();
    };
    live_bench::WindowFrames frames(app.window());
    // The bars' area in pixels.
    std::vector<kit::Rect> barRects;
    for (const auto& bar : bars) {
        const kit::Rect r = bar->convertRect(bar->bounds(), nullptr);
        barRects.push_back({r.x() * 2, r.y() * 2, r.width() * 2, r.height() * 2});
    }
    const double width = frames.surface.pixelWidth(), height = frames.surface.pixelHeight();
    // A drawn rectangle of a bar may spill 2 pixels past it (its edge's antialiasing).
    auto withinBars = [&](const kit::Rect& drawn) {
        return std::any_of(barRects.begin(), barRects.end(), [&](const kit::Rect& bar) {
            return drawn.x() >= bar.x() - 3 && drawn.y() >= bar.y() - 3 && drawn.maxX() <= bar.maxX() + 3 &&
                   drawn.maxY() <= bar.maxY() + 3;
        });
    };
    restart();
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        frames.frame(nullptr);
    }
    restart();
    frames.clear();
    double drawnShare = 0;
    size_t onlyBars = 0, ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        state.ResumeTiming();
        frames.frame(nullptr);
        state.PauseTiming();
        const auto damage = kit::lastFrameDamage(frames.surface);
        drawnShare += trends_bench::coveredShare(damage, width, height);
        onlyBars += !damage.empty() && std::all_of(damage.begin(), damage.end(), withinBars);
        ++ticks;
        if (std::any_of(bars.begin(), bars.end(), [](const auto& bar) { return !bar->isContinueHit(); }))
            restart();
        state.ResumeTiming();
    }
    frames.report(state);
    state.counters["drawn_share"] = drawnShare / static_cast<double>(std::max<size_t>(1, ticks));
    state.counters["bars_share"] = trends_bench::coveredShare(barRects, width, height);
    state.counters["frames_drawing_only_bars"] = static_cast<double>(onlyBars) / static_cast<double>(std::max<size_t>(1, ticks));
    state.SetLabel("target p99 2.6 ms, 750x1334");
    app.nav()->popToRootViewControllerAnimated(false);
}
BENCHMARK(BM_FourComboBarsTick)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_RechargeScreenFirstFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("gifts-recharge", kMember);
    std::shared_ptr<ATClientInitResult> init;
    ATClientInitFacade().initCompletion(
        [&](std::shared_ptr<ATClientInitResult> result, std::optional<kit::Error>, kit::LazyJson) { init = std::move(result); });
    if (!app.runUntil([&] { return init != nullptr; }, 30) || init->status != 200) {
        state.SkipWithError("no client configuration");
        return;
    }
    XQDefaultModel::sharedInstance().setIniModel(std::make_shared<ATInitModel>(init->data));
    app.show(kit::create<kit::ViewController>());
    app.runUntil([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }, 30);
    kit::RenderSurface surface(app.window().bounds().size, 2);
    surface.render(app.window(), kit::Color::whiteColor());
    std::vector<double> frames, cpus;
    size_t rows = 0;
    for (auto _ : state) {
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        auto screen = XQRechargeViewController::init();
        app.nav()->pushViewController(screen, false);
        kit::RunLoop::main().runUntilIdle();
        app.window().layoutIfNeeded();
        surface.render(app.window(), kit::Color::whiteColor());
        benchmark::DoNotOptimize(surface.data());
        frames.push_back(millisSince(start));
        cpus.push_back(threadCpuMillis() - cpuStart);
        state.PauseTiming();
        rows = screen->payArray().size();
        app.runUntil([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }, 30);
        app.nav()->popViewControllerAnimated(false);
        kit::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    state.counters["products"] = static_cast<double>(rows);
    state.SetLabel("target p50 22 ms");
}
BENCHMARK(BM_RechargeScreenFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
