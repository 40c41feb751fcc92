// The live room's chat and barrage at 375x667 @2x (750x1334 pixels):
// - the group chat (its view 375x432, under the video) holding 5,000 lines (texts of one to three
//   lines, every tenth a gift line): a frame in which one more line arrives. Per frame: the line's
//   handling (the table reloaded, the scroll to it started), the loop's work, layout and drawing,
//   while the scroll of the line before runs on. Target: the frame's p99 within 2.6 ms.
// - the barrage over the full-screen video (667x375) with 20 lines in flight (5-s flights on the
//   three lanes; a line that lands is pushed again): a frame 16 ms on. Target: p99 within 2.6 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Live/XQLiveGroupChatViewController.h"
#include "Util/IM/XQIMManager.h"
#include "View/Live/XQBarrageLabel.h"
#include "View/Live/XQBarrageView.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::threadCpuMillis;

const char* const kTexts[] = {"这双配色好看", "主播讲讲鞋底是什么材质的，穿久了会不会发黄", "👟👟",
                              "求链接！这双在哪里买的？尺码偏大还是偏小，平时穿42的要不要买小半码呢", "麂皮怎么清洁"};

XQIMCommonModel lineOf(int i)
{
    ATUsersModel user;
    user.userId = 10002 + i % 7;
    user.userName = "鞋友" + std::to_string(i % 7);
    if (i % 10 == 9) {
        ATGiftModel gift;
        gift.giftId = 1;
        gift.name = "鞋盒";
        return XQIMCommonModel(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(gift, 0, user, 1));
    }
    return XQIMCommonModel(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent(kTexts[i % 5], user));
}

// A window holding `root` full screen.
struct Stage {
    explicit Stage(const kit::Size& size)
        : window(kit::Window::create({0, 0, size.width, size.height})), surface(size, 2)
    {
        window->makeKeyAndVisible();
    }
    void frame(std::vector<double>& wall, std::vector<double>& cpu, const std::function<void()>& work)
    {
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        work();
        handled.push_back(millisSince(start));
        kit::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        laidOut.push_back(millisSince(start));
        surface.render(*window, kit::Color::whiteColor());
        benchmark::DoNotOptimize(surface.data());
        wall.push_back(millisSince(start));
        cpu.push_back(threadCpuMillis() - cpuStart);
    }
    // The frame's parts (ms from its start): the work itself, then with the loop and layout.
    void report(benchmark::State& state) const
    {
        state.counters["work_p50_ms"] = trends_bench::percentileOf(handled, 0.5);
        state.counters["layout_p50_ms"] = trends_bench::percentileOf(laidOut, 0.5);
    }
    void clear()
    {
        handled.clear();
        laidOut.clear();
    }
    std::shared_ptr<kit::Window> window;
    kit::RenderSurface surface;
    std::vector<double> handled, laidOut;
};

void BM_GroupChatAppendToFiveThousandLines(benchmark::State& state)
{
    trends_bench::SandboxApp app("live-chat", 10001);
    auto chat = XQLiveGroupChatViewController::init();
    Stage stage({375, 667});
    auto view = chat->view();
    view->setFrame({0, 235, 375, 432});
    stage.window->addSubview(view);
    std::vector<XQIMCommonModel> history;
    for (int i = 0; i < 5000; ++i)
        history.push_back(lineOf(i));
    chat->showMessagesBeforeJoined(history);
    kit::RunLoop::main().runUntilIdle();
    stage.window->layoutIfNeeded();
    stage.surface.render(*stage.window, kit::Color::whiteColor());
    std::vector<double> wall, cpu;
    int next = 5000;
    // Warm up: every cell kind made and the text layouts of the lines' kinds cached.
    for (int i = 0; i < 40; ++i) {
        stage.frame(wall, cpu, [&] { chat->processingMessage(lineOf(next++)); });
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    wall.clear();
    cpu.clear();
    stage.clear();
    for (auto _ : state) {
        stage.frame(wall, cpu, [&] { chat->processingMessage(lineOf(next++)); });
        // The next line comes a frame later, the scroll to this one under way.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(chat->groupDialogArr().size());
    trends_bench::reportPercentiles(state, "", wall);
    trends_bench::reportPercentiles(state, "cpu_", cpu);
    stage.report(state);
    state.SetLabel("target p99 2.6 ms, 750x1334");
    view->removeFromSuperview();
    XQIMManager::shareInstance().removeAllObservers();
}
BENCHMARK(BM_GroupChatAppendToFiveThousandLines)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_BarrageTwentyLinesInFlight(benchmark::State& state)
{
    trends_bench::SandboxApp app("live-barrage", 10001);
    Stage stage({667, 375});
    auto barrage = XQBarrageView::create({0, 0, 667, 375});
    barrage->setBackgroundColor(kit::Color::blackColor());
    stage.window->addSubview(barrage);
    uint32_t draw = 0;
    // Lanes in turn, every flight 5 s.
    barrage->setRandomSource([&draw] { return (draw++ % 2 == 0) ? draw / 2 : 2u; });
    auto keepTwenty = [&] {
        for (size_t n = barrage->labelsInFlight().size(); n < 20; ++n)
            barrage->pushMessage(kTexts[n % 5]);
    };
    std::vector<double> wall, cpu;
    for (int i = 0; i < 60; ++i) {
        stage.frame(wall, cpu, keepTwenty);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    wall.clear();
    cpu.clear();
    stage.clear();
    size_t inFlight = 0;
    for (auto _ : state) {
        stage.frame(wall, cpu, keepTwenty);
        inFlight += barrage->labelsInFlight().size();
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        state.ResumeTiming();
    }
    state.counters["in_flight"] = static_cast<double>(inFlight) / static_cast<double>(std::max<size_t>(1, wall.size()));
    state.counters["labels_made"] = static_cast<double>(barrage->labelsInFlight().size() +
                                                        barrage->labelCache().size());
    trends_bench::reportPercentiles(state, "", wall);
    trends_bench::reportPercentiles(state, "cpu_", cpu);
    stage.report(state);
    state.SetLabel("target p99 2.6 ms, 1334x750");
}
BENCHMARK(BM_BarrageTwentyLinesInFlight)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
