// The news tab and the release calendar at 375x667 @2x (750x1334 pixels) against the embedded
// sandbox, a member logged in and the sandbox's own configuration:
//
// - The first category's news list, 40 rows and more (three row designs, releases, pictures
//   downloaded and cached), scrolled 16 points a frame: per frame the scroll step, the main loop's
//   work, layout and drawing. Target: the whole frame's p99 within 2.6 ms.
// - A month change of the release calendar: the pages' transition to the month's list, its rows
//   asked for and shown, the window drawn (`change_*`), then the two neighbouring snapshots taken
//   when their delay is up (`snapshots_*`); the whole is their sum. Target: the whole p50 within
//   22 ms.
// - Opening an article: the first native frame after the push (bar, composer and the empty page
//   laid out and drawn), target p50 within 22 ms; and the push to the first picture of the drawn
//   template (`drawn_*`), no later than opening an identify request's detail.
//
// Times are wall time; the main thread's processor time (`cpu_*`) beside them where a frame is
// timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/News/XQNewsContentViewController.h"
#include "Controller/News/XQNewsListController.h"
#include "Controller/News/XQSellCalendarController.h"
#include "Controller/News/XQSellCanendarListController.h"
#include "api/client/ATClientInitFacade.h"
#include "core/XQDefaultModel.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/WebView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::percentileOf;
using trends_bench::threadCpuMillis;

constexpr int64_t kMember = 10001;
constexpr int32_t kLongArticle = 8130; // the article with the long reply thread
constexpr double kDrawnLimit = 180;      // seconds

// The sandbox's configuration, as the program takes it at launch.
bool loadConfiguration(trends_bench::SandboxApp& app)
{
    bool done = false;
    ATClientInitFacade().initCompletion(
        [&done](std::shared_ptr<ATClientInitResult> result, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
            if (result && result->status == 200)
                XQDefaultModel::sharedInstance().setIniModel(std::make_shared<const ATInitModel>(result->data));
            done = true;
        });
    return app.runUntil([&] { return done; }, 60) && XQDefaultModel::sharedInstance().iniModel() != nullptr;
}

void BM_NewsListScrollFrame(benchmark::State& state)
{
    trends_bench::SandboxApp app("news-list", kMember);
    if (!loadConfiguration(app)) {
        state.SkipWithError("no configuration");
        return;
    }
    auto list = XQNewsListController::initWithNewsTypeId(1);
    app.show(list);
    std::function<size_t()> rows = [&] { return list->rows().size(); };
    if (!trends_bench::pageIn(app, *list, rows, 40)) {
        state.SkipWithError("the news list did not arrive");
        return;
    }
    if (rows() < 40) {
        state.SkipWithError(("the news list holds " + std::to_string(rows()) + " rows, fewer than 40").c_str());
        return;
    }
    auto table = list->tableView();
    trends_bench::TableScroll scroll(app, *table);
    scroll.warmUp();
    trends_bench::ScrollFrameTimes times(scroll.window());
    for (auto _ : state)
        times.measure(scroll);
    state.counters["rows"] = static_cast<double>(rows());
    times.report(state, trends_bench::ScrollFrameTimes::Cpu::report);
    state.SetLabel("target p99 2.6 ms, 750x1334");
}
BENCHMARK(BM_NewsListScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_CalendarMonthChange(benchmark::State& state)
{
    trends_bench::SandboxApp app("news-calendar", kMember);
    if (!loadConfiguration(app)) {
        state.SkipWithError("no configuration");
        return;
    }
    auto calendar = XQSellCalendarController::init();
    app.show(calendar);
    auto listReady = [&] {
        auto list = calendar->currentController();
        return list && !list->isRequestFirstPage();
    };
    if (!app.runUntil(listReady, 120)) {
        state.SkipWithError("the month list did not arrive");
        return;
    }
    auto& window = app.window();
    kit::RenderSurface surface(window.bounds().size, 2);
    surface.render(window, kit::Color::whiteColor());
    // Back and forth between the opening month and its neighbour inside the range.
    const int first = calendar->currentMonth();
    const int second = first < calendar->eMonth() ? first + 1 : first - 1;
    auto settleSnapshots = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kit::RunLoop::main().runUntilIdle();
    };
    // One round unmeasured: both months' lists made and their first answers cached.
    for (int month : {second, first}) {
        calendar->monthDidChanged(month);
        app.runUntil(listReady, 60);
        settleSnapshots();
    }
    std::vector<double> change, changeCpu, snapshots, whole;
    int next = second;
    for (auto _ : state) {
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        calendar->monthDidChanged(next);
        kit::RunLoop::main().runUntilIdle();
        while (!listReady())
            kit::RunLoop::main().runUntil(listReady, 10);
        window.layoutIfNeeded();
        surface.render(window, kit::Color::whiteColor());
        const double changed = millisSince(start);
        changeCpu.push_back(threadCpuMillis() - cpuStart);
        // The snapshots' delay is waited out untimed; their turn and the frame after are timed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto snapStart = FrameClock::now();
        kit::RunLoop::main().runUntilIdle();
        window.layoutIfNeeded();
        surface.render(window, kit::Color::whiteColor());
        const double snapped = millisSince(snapStart);
        benchmark::DoNotOptimize(surface.data());
        change.push_back(changed);
        snapshots.push_back(snapped);
        whole.push_back(changed + snapped);
        next = next == first ? second : first;
    }
    const bool shot = calendar->leftScreenShotImageView()->superview() || calendar->rightScreenShotImageView()->superview();
    state.counters["snapshot_shown"] = shot ? 1 : 0;
    trends_bench::reportPercentiles(state, "", whole);
    trends_bench::reportPercentiles(state, "change_", change);
    trends_bench::reportPercentiles(state, "change_cpu_", changeCpu);
    trends_bench::reportPercentiles(state, "snapshots_", snapshots);
    state.SetLabel("target p50 22 ms, 750x1334");
}
BENCHMARK(BM_CalendarMonthChange)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_NewsArticleFirstFrame(benchmark::State& state)
{
    if (!kit::WebEngine::isAvailable()) {
        state.SkipWithError("no web engine: run under scripts/with-display");
        return;
    }
    trends_bench::SandboxApp app("news-article", kMember);
    if (!loadConfiguration(app)) {
        state.SkipWithError("no configuration");
        return;
    }
    app.show(kit::create<kit::ViewController>());
    auto& window = app.window();
    kit::RenderSurface surface(window.bounds().size, 2);
    surface.render(window, kit::Color::whiteColor());
    struct Opening {
        double nativeFrame, nativeCpu, pageDrawn, picture;
    };
    std::vector<Opening> openings;
    for (auto _ : state) {
        Opening o{};
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        auto page = XQNewsContentViewController::initWithNewsId(kLongArticle);
        app.nav()->pushViewController(page, false);
        window.layoutIfNeeded();
        surface.render(window, kit::Color::whiteColor());
        o.nativeFrame = millisSince(start);
        o.nativeCpu = threadCpuMillis() - cpuStart;
        // The template loads, then "/news/body" is asked for and handed to the page, which answers
        // with its height; the first opening also starts the web engine's processes, which takes
        // long on a loaded machine. The limits only end a wait that would never end.
        bool drawn = app.runUntil([&] { return page->newsContentHeight() != 0; }, kDrawnLimit);
        o.pageDrawn = millisSince(start);
        drawn = drawn && trends_bench::drawnPagePicture(app, *page->webView(), surface, kDrawnLimit);
        o.picture = millisSince(start);
        if (!drawn) {
            state.SkipWithError("the article was not drawn within 180 s");
            return;
        }
        openings.push_back(o);
        app.nav()->popViewControllerAnimated(false);
        kit::RunLoop::main().runUntilIdle();
    }
    if (openings.empty())
        return;
    const Opening& first = openings.front();
    state.counters["first_native_ms"] = first.nativeFrame;
    state.counters["first_drawn_ms"] = first.pageDrawn;
    state.counters["first_picture_ms"] = first.picture;
    std::vector<double> native, nativeCpu, drawn, picture;
    for (size_t i = 1; i < openings.size(); ++i) {
        native.push_back(openings[i].nativeFrame);
        nativeCpu.push_back(openings[i].nativeCpu);
        drawn.push_back(openings[i].pageDrawn);
        picture.push_back(openings[i].picture);
    }
    trends_bench::reportPercentiles(state, "", native);
    trends_bench::reportPercentiles(state, "cpu_", nativeCpu);
    state.counters["later_drawn_p50_ms"] = percentileOf(drawn, 0.5);
    state.counters["later_picture_p50_ms"] = percentileOf(picture, 0.5);
    state.counters["later_picture_max_ms"] = percentileOf(picture, 1);
    state.SetLabel("native first frame target p50 22 ms; template no later than the identify detail");
}
BENCHMARK(BM_NewsArticleFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
