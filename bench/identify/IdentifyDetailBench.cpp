// Opening an identify request from the home, as a member does, at 375x667 @2x against the embedded
// sandbox: from the push of its detail page to the first picture of the web page showing the
// request. Phases, each from the push: the first native frame (navigation bar and composer laid out
// and drawn), the template's finished load (the detail asked for), the detail's answer handed to
// the page, the page's answer that it has drawn it, and a picture of the page begun after that.
// The first opening (the engine and the template cold) is reported apart from the later ones.
// Budget, on the shared 8-core build machine: the first opening's picture within 10 s, later
// openings' within 4 s (median).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Identify/XQIdentifyDetailViewController.h"
#include "Controller/Identify/XQIdentifyHomeController.h"
#include "api/client/ATInitModel.h"
#include "core/XQDefaultModel.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/WebView.h"

namespace {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::percentileOf;

void BM_IdentifyPushToDrawnDetail(benchmark::State& state)
{
    if (!kit::WebEngine::isAvailable()) {
        state.SkipWithError("no web engine: run under scripts/with-display");
        return;
    }
    trends_bench::SandboxApp app("identify-detail", 10002);
    auto init = std::make_shared<ATInitModel>();
    init->identifyTemplateUrl = app.sandbox().baseUrl() + "/web/identify.html";
    XQDefaultModel::sharedInstance().setIniModel(init);
    auto home = XQIdentifyHomeController::init();
    app.show(home);
    if (!app.runUntil([&] { return !home->requests().empty() && !home->isRequestFirstPage(); }, 120)) {
        state.SkipWithError("the identify requests did not arrive");
        return;
    }
    auto& window = app.window();
    kit::RenderSurface surface(window.bounds().size, 2);
    surface.render(window, kit::Color::whiteColor());

    struct Opening {
        double nativeFrame, templateLoaded, detailHanded, pageDrawn, picture;
    };
    std::vector<Opening> openings;
    size_t next = 0;
    for (auto _ : state) {
        const auto requests = home->requests();
        const ATIdentifyModel request = *requests[next++ % requests.size()];
        Opening o{};
        const auto start = FrameClock::now();
        auto detail = XQIdentifyDetailViewController::initWithIdentifyModel(request);
        app.nav()->pushViewController(detail, false);
        window.layoutIfNeeded();
        surface.render(window, kit::Color::whiteColor());
        o.nativeFrame = millisSince(start);
        bool drawn = app.runUntil([&] { return detail->isRequestFirstPage() || detail->bridge().messageCount() > 0; },
                                  30);
        o.templateLoaded = millisSince(start);
        drawn = drawn && app.runUntil([&] { return detail->bridge().messageCount() > 0; }, 30);
        o.detailHanded = millisSince(start);
        drawn = drawn && app.runUntil([&] { return detail->contentHeight() > 0; }, 30);
        o.pageDrawn = millisSince(start);
        drawn = drawn && trends_bench::drawnPagePicture(app, *detail->webView(), surface);
        o.picture = millisSince(start);
        if (!drawn) {
            state.SkipWithError("the detail page was not drawn within 30 s");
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
    state.counters["first_template_ms"] = first.templateLoaded;
    state.counters["first_detail_ms"] = first.detailHanded;
    state.counters["first_drawn_ms"] = first.pageDrawn;
    state.counters["first_picture_ms"] = first.picture;
    std::vector<double> native, loaded, handed, drawn, picture;
    for (size_t i = 1; i < openings.size(); ++i) {
        native.push_back(openings[i].nativeFrame);
        loaded.push_back(openings[i].templateLoaded);
        handed.push_back(openings[i].detailHanded);
        drawn.push_back(openings[i].pageDrawn);
        picture.push_back(openings[i].picture);
    }
    state.counters["later_native_p50_ms"] = percentileOf(native, 0.5);
    state.counters["later_template_p50_ms"] = percentileOf(loaded, 0.5);
    state.counters["later_detail_p50_ms"] = percentileOf(handed, 0.5);
    state.counters["later_drawn_p50_ms"] = percentileOf(drawn, 0.5);
    state.counters["later_picture_p50_ms"] = percentileOf(picture, 0.5);
    state.counters["later_picture_max_ms"] = percentileOf(picture, 1);
    state.SetLabel("push to the first picture of the drawn detail, 750x1334");
}
BENCHMARK(BM_IdentifyPushToDrawnDetail)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
