// The live room at 375x667 @2x (750x1334 pixels), opened through its route for member 10001 on
// the in-process IM service, its stream playing from the embedded sandbox:
// - the room's first drawn frame after the /room/detail answer: the room made from the answer's
//   record (unjoined: the join's round trip belongs to the IM service), pushed, its loop's work
//   run, laid out and drawn. Target: p50 within 22 ms.
// - a portrait frame of room 9001 16 ms after the last one, with a new video picture, barrage
//   lines in flight over the video and a gift banner moving (an ordinary gift every second, as the
//   dispatcher hands it to the room). Only frames that show a new picture count for the target
//   (p99 within 2.6 ms); every frame is reported too.
// - an unchanged frame: the room drawn again with its player paused and nothing moving. Target:
//   3 µs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/live/LiveRoomBenchSupport.h"

#include "View/Live/XQBarrageView.h"
#include "View/Live/XQGiftEffectView.h"
#include "api/room/ATRoomDetailFacade.h"

namespace {

using live_bench::FrameClock;
using live_bench::millisSince;
using live_bench::threadCpuMillis;

constexpr int64_t kMember = 10001;
constexpr int64_t kRoom = 9001;

const char* const kLines[] = {"主播讲讲鞋底", "这双配色好看", "👟👟👟", "求链接！这双在哪里买的？", "麂皮怎么清洁"};

void BM_LiveRoomFirstFrameAfterAnswer(benchmark::State& state)
{
    trends_bench::SandboxApp app("live-room-first", kMember);
    live_bench::LiveWorld world;
    if (!world.open(app)) {
        state.SkipWithError("the IM link did not open");
        return;
    }
    app.show(kit::create<kit::ViewController>());
    std::shared_ptr<ATRoomDetailResult> answer;
    ATRoomDetailFacade().detailroomId(kRoom, [&](std::shared_ptr<ATRoomDetailResult> result, std::optional<kit::Error>,
                                                 kit::LazyJson) { answer = std::move(result); });
    if (!app.runUntil([&] { return answer != nullptr; }, 30) || answer->status != 200) {
        state.SkipWithError("no room answer");
        return;
    }
    kit::RenderSurface surface(app.window().bounds().size, 2);
    surface.render(app.window(), kit::Color::blackColor());
    std::vector<double> frames, cpus;
    for (auto _ : state) {
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        auto room = XQLiveRoomMainController::initWithRoomDetail(std::make_shared<ATRoomDetailModel>(answer->data));
        room->setupHistoryMessages({});
        room->setHaveJoined(false);
        app.nav()->pushViewController(room, false);
        kit::RunLoop::main().runUntilIdle();
        app.window().layoutIfNeeded();
        surface.render(app.window(), kit::Color::blackColor());
        benchmark::DoNotOptimize(surface.data());
        frames.push_back(millisSince(start));
        cpus.push_back(threadCpuMillis() - cpuStart);
        state.PauseTiming();
        app.nav()->popViewControllerAnimated(false);
        room.reset();
        app.runUntil([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }, 30);
        app.runUntil([] { return false; }, 0.1); // the stopped player's reader winds down
        state.ResumeTiming();
    }
    trends_bench::reportPercentiles(state, "", frames);
    trends_bench::reportPercentiles(state, "cpu_", cpus);
    state.SetLabel("target p50 22 ms");
}
BENCHMARK(BM_LiveRoomFirstFrameAfterAnswer)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_LiveRoomPortraitFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("live-room-frame", kMember);
    live_bench::LiveWorld world;
    std::shared_ptr<XQLiveRoomMainController> room;
    if (!world.open(app) || !(room = live_bench::openRoom(app, kRoom))) {
        state.SkipWithError("the room did not show its stream");
        return;
    }
    auto header = room->headerController();
    auto barrage = header->barrageView();
    ATGiftModel box;
    box.giftId = 1;
    box.name = "鞋盒";
    box.amount = 10;
    box.effect = 0;
    int n = 0;
    auto work = [&] {
        // Six lines in flight; a gift from one of three members every 60 frames (the banner's
        // combo grows while the same member gives again).
        for (size_t inFlight = barrage->labelsInFlight().size(); inFlight < 6; ++inFlight)
            barrage->pushMessage(kLines[(n + inFlight) % 5]);
        if (n % 60 == 0) {
            const int32_t giver = 10002 + (n / 60) % 3;
            XQIMManager::shareInstance().receiveProcessedMessage(XQIMCommonModel(
                XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(box, 0, live_bench::viewer(giver, "鞋友"), 1 + n % 5)));
        }
        ++n;
    };
    live_bench::WindowFrames frames(app.window());
    for (int i = 0; i < 120; ++i) {
        frames.frame(work);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    frames.clear();
    std::vector<double> withPicture, withPictureCpu;
    for (auto _ : state) {
        const int64_t before = live_bench::framesShown(*room);
        frames.frame(work);
        if (live_bench::framesShown(*room) > before) {
            withPicture.push_back(frames.wall.back());
            withPictureCpu.push_back(frames.cpu.back());
        }
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        state.ResumeTiming();
    }
    trends_bench::reportPercentiles(state, "", withPicture);
    trends_bench::reportPercentiles(state, "cpu_", withPictureCpu);
    trends_bench::reportPercentiles(state, "all_", frames.wall);
    state.counters["picture_frames"] = static_cast<double>(withPicture.size());
    state.SetLabel("target p99 2.6 ms, 750x1334");
    app.nav()->popToRootViewControllerAnimated(false);
}
BENCHMARK(BM_LiveRoomPortraitFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_LiveRoomUnchangedFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("live-room-still", kMember);
    live_bench::LiveWorld world;
    std::shared_ptr<XQLiveRoomMainController> room;
    if (!world.open(app) || !(room = live_bench::openRoom(app, kRoom))) {
        state.SkipWithError("the room did not show its stream");
        return;
    }
    room->headerController()->player()->pause();
    app.runUntil([] { return false; }, 5); // the coin total's count and every spring end
    kit::RenderSurface surface(app.window().bounds().size, 2);
    app.window().layoutIfNeeded();
    surface.render(app.window(), kit::Color::blackColor());
    surface.render(app.window(), kit::Color::blackColor());
    for (auto _ : state) {
        surface.render(app.window(), kit::Color::blackColor());
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetLabel("target 3 us");
    app.nav()->popToRootViewControllerAnimated(false);
}
BENCHMARK(BM_LiveRoomUnchangedFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace
