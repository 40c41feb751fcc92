#pragma once

// What the trends screen benchmarks share: a fresh app home with the embedded sandbox (sample
// pictures on) and a member logged in, a 375x667 @2x window holding a navigation controller, frame
// timing, percentiles, and a plain drawing of a window's visible fills, texts and pictures straight
// through kit's Canvas (the floor a frame's drawing is compared with).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Util/XQMarginManager.h"
#include "api/AppSettings.h"
#include "api/users/ATUsersModel.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/TQMonitorPointManager.h"
#include "core/TQRpcClient.h"
#include "core/XQDefaultModel.h"
#include "core/XQHttpManager.h"
#include "core/XQServerUrl.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/Services.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "sandbox/InProcess.h"
#include "sandbox/SampleVideos.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

namespace trends_bench {

using FrameClock = std::chrono::steady_clock;

inline double millisSince(FrameClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(FrameClock::now() - start).count();
}

// The calling thread's processor time in milliseconds. A frame's processor time is what the frame
// costs whatever else the machine runs; its wall time also holds the time the thread waited for a
// processor, which on a loaded machine dominates the rare slow frames.
inline double threadCpuMillis()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double percentileOf(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

// The median, 99th percentile and maximum (ms) of `values` as the counters `<prefix>p50_ms`,
// `<prefix>p99_ms` and `<prefix>max_ms`.
inline void reportPercentiles(benchmark::State& state, const std::string& prefix, const std::vector<double>& values)
{
    state.counters[prefix + "p50_ms"] = percentileOf(values, 0.5);
    state.counters[prefix + "p99_ms"] = percentileOf(values, 0.99);
    state.counters[prefix + "max_ms"] = percentileOf(values, 1);
}

// The share of a `width` x `height` surface that `rects` cover together (each pixel once).
inline double coveredShare(const std::vector<kit::Rect>& rects, double width, double height)
{
    std::vector<double> edges;
    for (const auto& r : rects) {
        edges.push_back(r.y());
        edges.push_back(r.y() + r.height());
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    double area = 0;
    std::vector<std::pair<double, double>> spans;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        spans.clear();
        for (const auto& r : rects) {
            if (r.y() <= edges[i] && r.y() + r.height() >= edges[i + 1])
                spans.emplace_back(r.x(), r.x() + r.width());
        }
        std::sort(spans.begin(), spans.end());
        double covered = 0, end = -1e300;
        for (const auto& [x0, x1] : spans) {
            const double from = std::max(x0, end);
            if (x1 > from)
                covered += x1 - from;
            end = std::max(end, x1);
        }
        area += covered * (edges[i + 1] - edges[i]);
    }
    return area / (width * height);
}

// The app as the program runs it against the embedded sandbox, in a home of its own under the
// temporary folder; member `member` is logged in. One per benchmark run.
class SandboxApp {
public:
    // `generatedTrends`: how many trends the sandbox makes for its feeds (its default 40).
    SandboxApp(const std::string& tag, int64_t member, int generatedTrends = 40)
    {
        home_ = std::filesystem::temp_directory_path() / ("kiv-bench-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(home_);
        kit::files::setHome(home_.string());
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        XQMarginManager::sharedInstance() = XQMarginManager(375);
        kit::UserDefaults::resetStandard();
        KQUserManager::resetForTesting();
        XQServerUrl::resetForTesting();
        XQDefaultModel::resetForTesting();
        RZAutoCodingWarp::dropMemoryTier();
        XQHttpManager::sharedInstance().setManager(nullptr);
        TQRpcClient::installTransport();
        TQMonitorPointManager::resetForTesting();
        kit::net::ImageLoader::resetShared();
        kit::Application::resetForTesting();
        kit::services::resetAllForTesting();
        kit::AnalyticsService::resetSharedForTesting();
        kit::AnalyticsService::shared().startWithConfigure({});

        sandbox::InProcess::Options options;
        options.samplePictures = true;
        options.generatedTrends = generatedTrends;
        sandbox_ = std::make_unique<sandbox::InProcess>(options);
        // The sandbox encodes its sample movies on a thread of this process; they are made before
        // anything is timed, so that no frame shares the processors with the encoder.
        sandbox::generateSampleVideos(kit::files::join(sandbox_->storageFolder(), "samples"));
        ::setenv("KIV_APP_TOKEN", sandbox_->appToken().c_str(), 1);
        ::setenv("KIV_SIGN_SALT", sandbox_->signingSalt().c_str(), 1);
        AppSettings::reload();
        XQServerUrl::sharedInstance().setEnvironmentUrl(sandbox_->baseUrl());

        ATUsersModel profile;
        profile.userId = static_cast<int32_t>(member);
        profile.userName = "测试鞋友";
        KQUserManager::sharedInstance().saveUser(profile, sandbox_->server().store().createSession(member));
    }

    ~SandboxApp()
    {
        if (window_)
            window_->setHidden(true);
        window_.reset();
        nav_.reset();
        kit::net::ImageLoader::resetShared();
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        sandbox_.reset();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    // Shows `root` as the root of a navigation controller in a key window of the screen's size.
    void show(const std::shared_ptr<kit::ViewController>& root)
    {
        nav_ = kit::NavigationController::makeWithRootViewController(root);
        window_ = kit::Window::create();
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        kit::RunLoop::main().runUntilIdle();
    }

    // Runs the main loop (answers, pictures) until `done` or `seconds` of real time.
    static bool runUntil(const std::function<bool()>& done, double seconds)
    {
        return kit::RunLoop::main().runUntil(done, seconds);
    }

    kit::Window& window() { return *window_; }
    const std::shared_ptr<kit::NavigationController>& nav() const { return nav_; }
    sandbox::InProcess& sandbox() { return *sandbox_; }

private:
    std::filesystem::path home_;
    std::unique_ptr<sandbox::InProcess> sandbox_;
    std::shared_ptr<kit::NavigationController> nav_;
    std::shared_ptr<kit::Window> window_;
};

// A paged list's rows: its first page (20 rows at least), then its next pages until it holds
// `atLeast` rows or has no more. False when the first page did not come.
template <class List>
bool pageIn(SandboxApp& app, List& list, const std::function<size_t()>& rows, size_t atLeast)
{
    if (!app.runUntil([&] { return rows() >= 20 && !list.isRequestFirstPage(); }, 120))
        return false;
    while (rows() < atLeast && list.hasNextPage()) {
        const size_t before = rows();
        list.requestNextPage();
        if (!app.runUntil([&] { return !list.isRequestNextPage(); }, 120) || rows() == before)
            break;
    }
    return true;
}

// Waits for a picture of the web page begun after what it has drawn (a picture already under way
// may predate the drawing; the second one asked for cannot), then lays the window out and draws
// it. False when no such picture came within `seconds`.
inline bool drawnPagePicture(SandboxApp& app, kit::WebView& web, kit::RenderSurface& surface, double seconds = 30)
{
    size_t pictures = 0;
    web.onSnapshot = [&] { ++pictures; };
    web.setNeedsSnapshot();
    web.setNeedsSnapshot();
    const bool drawn = app.runUntil([&] { return pictures >= 2; }, seconds);
    app.window().layoutIfNeeded();
    surface.render(app.window(), kit::Color::whiteColor());
    web.onSnapshot = nullptr;
    benchmark::DoNotOptimize(surface.data());
    return drawn;
}

// One drawing step of the plain drawing: a fill, a text or a picture, in window points.
struct PlainOp {
    enum Kind { fill, text, picture } kind = fill;
    kit::Rect rect;
    kit::Rect clip;
    kit::Color color;
    std::shared_ptr<kit::AttributedString> string;
    int lines = 0;
    std::shared_ptr<kit::Image> image;
};

// What a frame of `root` shows, as plain steps: every visible view's background, label text and
// image-view picture inside the window's bounds, clipped by clipping ancestors.
class PlainFrame {
public:
    void collect(kit::View& root)
    {
        ops_.clear();
        texts_ = pictures_ = 0;
        walk(root, root, root.bounds());
    }

    // Draws the steps on `canvas` (window points; the context's scale applies).
    void draw(kit::Canvas& canvas) const
    {
        canvas.fill(kit::Color::whiteColor());
        for (const auto& op : ops_) {
            canvas.save();
            canvas.clipToRect(op.clip);
            switch (op.kind) {
            case PlainOp::fill: canvas.fillRect(op.rect, op.color); break;
            case PlainOp::text: canvas.drawText(*op.string, op.rect, op.lines); break;
            case PlainOp::picture: canvas.drawImage(*op.image, op.rect); break;
            }
            canvas.restore();
        }
    }

    size_t texts() const { return texts_; }
    size_t pictures() const { return pictures_; }
    size_t steps() const { return ops_.size(); }

private:
    void walk(kit::View& view, kit::View& root, kit::Rect clip)
    {
        if (view.isHidden() || view.alpha() <= 0.01)
            return;
        const kit::Rect rect = &view == &root ? view.bounds() : view.convertRect(view.bounds(), &root);
        const kit::Rect visible = rect.intersection(clip);
        if (visible.isEmpty() && view.clipsToBounds())
            return;
        if (!visible.isEmpty()) {
            const kit::Color background = view.backgroundColor();
            if (background.alpha > 0.01)
                ops_.push_back({PlainOp::fill, rect, clip, background, nullptr, 0, nullptr});
            if (auto* label = dynamic_cast<kit::Label*>(&view)) {
                std::shared_ptr<kit::AttributedString> string;
                if (label->attributedText())
                    string = std::make_shared<kit::AttributedString>(*label->attributedText());
                else if (!label->text().empty()) {
                    kit::TextAttributes attributes;
                    attributes.font = label->font();
                    attributes.foregroundColor = label->textColor();
                    string = std::make_shared<kit::AttributedString>(label->text(), attributes);
                }
                if (string) {
                    ops_.push_back({PlainOp::text, rect, clip, {}, string, label->numberOfLines(), nullptr});
                    ++texts_;
                }
            } else if (auto* imageView = dynamic_cast<kit::ImageView*>(&view); imageView && imageView->image()) {
                ops_.push_back({PlainOp::picture, rect, clip, {}, nullptr, 0, imageView->image()});
                ++pictures_;
            }
        }
        const kit::Rect inner = view.clipsToBounds() ? visible : clip;
        for (const auto& child : view.subviews())
            walk(*child, root, inner);
    }

    std::vector<PlainOp> ops_;
    size_t texts_ = 0;
    size_t pictures_ = 0;
};

// Waits until no request is under way, no queued work is left and a whole round handed out no new
// task: every picture the window asked for has come (a picture's load hands out one task after
// another, and the sandbox makes a video's cover frame when first asked, seconds of encoding on a
// loaded machine, beside the frames measured next). False when a wait ran into `seconds`.
inline bool waitUntilQuiet(kit::Window& window, double seconds = 180)
{
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        const uint64_t before = kit::dispatch::handedOutTaskCount();
        window.layoutIfNeeded();
        const bool answered = kit::RunLoop::main().runUntil(
            [] {
                return kit::net::HttpSession::unfinishedTaskCount() == 0 &&
                       kit::dispatch::unfinishedSerialTaskCount() == 0;
            },
            seconds);
        if (!answered)
            return false;
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        if (kit::dispatch::handedOutTaskCount() == before && kit::net::HttpSession::unfinishedTaskCount() == 0)
            return true;
    }
    return true;
}

// A table of the app's window scrolled down to its end and back up, 16 points a frame, and the
// window drawn on a 2x surface.
class TableScroll {
public:
    TableScroll(SandboxApp& app, kit::ScrollView& table)
        : app_(app), table_(table), surface_(app.window().bounds().size, 2), y_(table.contentOffset().y)
    {
        render();
    }

    kit::Window& window() { return app_.window(); }
    kit::RenderSurface& surface() { return surface_; }

    // Scrolls 16 points on, turning at either end.
    void step()
    {
        const double top = -table_.contentInset().top;
        const double end = table_.contentSize().height + table_.contentInset().bottom - table_.bounds().height();
        if (y_ + direction_ * 16 > end || y_ + direction_ * 16 < top)
            direction_ = -direction_;
        y_ += direction_ * 16;
        table_.setContentOffset({0, y_});
    }

    void render() { surface_.render(app_.window(), kit::Color::whiteColor()); }

    // Once down and up with the loop running: every cell made, every picture asked for; then the
    // pictures' loads all end (waitUntilQuiet: nothing the pass started still runs beside the
    // measured frames) and a second pass draws them all from the cache.
    void warmUp()
    {
        for (int pass = 0; pass < 2; ++pass) {
            const int frames = static_cast<int>(2 * (table_.contentSize().height / 16 + 1));
            for (int i = 0; i < frames; ++i) {
                step();
                kit::RunLoop::main().runUntilIdle();
                render();
            }
            waitUntilQuiet(app_.window());
        }
    }

private:
    SandboxApp& app_;
    kit::ScrollView& table_;
    kit::RenderSurface surface_;
    double y_ = 0;
    double direction_ = 1;
};

// The frames of a scroll measured one by one, and beside them the same frame drawn plainly
// (PlainFrame). A frame is everything the scroll step sets off: the offset change (the table makes
// and fills the rows coming on screen, the page hears of the scroll), the main loop's work it
// queued, laying out the window and drawing it. Per frame: that whole in wall time and in the
// thread's processor time, and apart its two halves (offset change, loop and layout; drawing).
class ScrollFrameTimes {
public:
    explicit ScrollFrameTimes(kit::Window& window) : plainContext_(window.bounds().size, true, 2) {}

    // Times one frame (step, loop, layout, drawing), then its plain drawing.
    void measure(TableScroll& scroll)
    {
        auto& window = scroll.window();
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        scroll.step();
        kit::RunLoop::main().runUntilIdle();
        window.layoutIfNeeded();
        const double laidOut = millisSince(start);
        const auto drawStart = FrameClock::now();
        scroll.render();
        const double drawn = millisSince(drawStart);
        cpu_.push_back(threadCpuMillis() - cpuStart);
        layout_.push_back(laidOut);
        render_.push_back(drawn);
        frame_.push_back(laidOut + drawn);
        benchmark::DoNotOptimize(scroll.surface().data());

        plain_.collect(window);
        const auto plainStart = FrameClock::now();
        plain_.draw(plainContext_.canvas());
        direct_.push_back(millisSince(plainStart));
        texts_ += static_cast<double>(plain_.texts());
        pictures_ += static_cast<double>(plain_.pictures());
    }

    enum class Cpu { omit, report };

    // The percentiles (ms) of the scroll step with its layout, the drawing and the whole frame, the
    // plain drawing's and the ratio of the two, and the texts and pictures a frame draws; the
    // processor time's with Cpu::report.
    void report(benchmark::State& state, Cpu cpu) const
    {
        const double n = static_cast<double>(std::max<size_t>(1, frame_.size()));
        state.counters["layout_p50_ms"] = percentileOf(layout_, 0.5);
        state.counters["layout_p99_ms"] = percentileOf(layout_, 0.99);
        state.counters["render_p50_ms"] = percentileOf(render_, 0.5);
        state.counters["render_p99_ms"] = percentileOf(render_, 0.99);
        reportPercentiles(state, "", frame_);
        if (cpu == Cpu::report)
            reportPercentiles(state, "cpu_", cpu_);
        state.counters["canvas_p50_ms"] = percentileOf(direct_, 0.5);
        state.counters["canvas_p99_ms"] = percentileOf(direct_, 0.99);
        state.counters["p50_to_canvas"] = percentileOf(frame_, 0.5) / std::max(1e-9, percentileOf(direct_, 0.5));
        state.counters["p99_to_canvas"] = percentileOf(frame_, 0.99) / std::max(1e-9, percentileOf(direct_, 0.99));
        state.counters["texts_per_frame"] = texts_ / n;
        state.counters["pictures_per_frame"] = pictures_ / n;
    }

private:
    PlainFrame plain_;
    kit::ImageContext plainContext_;
    std::vector<double> layout_, render_, frame_, direct_, cpu_;
    double texts_ = 0, pictures_ = 0;
};

} // namespace trends_bench
