#include "app/KivShell.h"
#include "kiv/SourceDir.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "app/AppDelegateFactory.h"
#include "app/DesktopWindow.h"
#include "app/HostBridge.h"
#include "app/ScreenCompositor.h"
#include "app/Tour.h"
#include "app/TourRunner.h"
#include "api/AppSettings.h"
#include "core/TQMonitorPointManager.h"
#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/StartupWrites.h"
#include "kit/base/Log.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/RunLoop.h"
#include "kit/base/StartupTrace.h"
#include "kit/graphics/FontPreload.h"
#include "kit/graphics/ImageCatalogue.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/LaunchOptions.h"
#include "kit/ui/Application.h"
#include "kit/ui/MemoryWarnings.h"
#include "kit/ui/Event.h"
#include "kit/ui/FirstFrame.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/Window.h"
#include "kit/services/IMClient.h"
#include "sandbox/ImService.h"
#include "sandbox/Server.h"
#include "sandbox/Settings.h"
#include "shell/XQEffectViewController.h"

namespace {

kit::Screen::Preset presetFor(const std::string& device)
{
    static const std::map<std::string, kit::Screen::Preset> presets = {
        {"iphone4s", kit::Screen::Preset::small},
        {"iphone5", kit::Screen::Preset::compact},
        {"iphone6", kit::Screen::Preset::standard},
        {"iphone6plus", kit::Screen::Preset::large},
    };
    auto it = presets.find(device);
    return it == presets.end() ? kit::Screen::Preset::standard : it->second;
}

std::string sandboxDataFolder(const KivOptions& options)
{
    if (!options.sandboxData.empty())
        return options.sandboxData;
    return std::string(KIV_SOURCE_DIR) + "/sandbox/data";
}

// The embedded API server: the sandbox with its sample data on a free loopback port, its uploads
// kept under the app's home. The port is bound here, so its address is known before the launch; its
// HTTP layer (a module with cpp-httplib and OpenSSL, sandbox/HttpTransport.h) is opened and serves
// on a thread of its own once the network's set-up is let go (after the first frame, see
// kit::net::holdNetworkSetUp in runKiv): the launch's requests wait for the network until then, and
// a connection made before the server serves waits in the socket's queue.
std::unique_ptr<sandbox::Server> startSandbox(const KivOptions& options, bool fixedClock, std::string& error)
{
    sandbox::ServerOptions serverOptions;
    serverOptions.port = 0;
    // Connections are kept alive (the default idle wait): a stop ends their waits at once, and a
    // kept one waiting for its next request gives its thread up to a connection that waits for one.
    // The sample pictures are made one after the other once the server serves, after the first
    // frame, not before the first screen, nor all together when the first screen asks for them.
    serverOptions.samplePictures = false;
    serverOptions.samplePicturesAhead = true;
    // Nothing in the program reads the server's request log (tests read their own server's).
    serverOptions.limits.logRequests = 0;
    // One client on loopback, whose picture requests the storage answers two at a time: a few
    // threads serve it about as fast, and each thread started stays, with its stack and the
    // allocator's cache of the small blocks it freed in the program's memory. More connections
    // wait for a free thread.
    serverOptions.limits.workers = 2;
    serverOptions.limits.maxWorkers = 6;
    // The IM service (a Prosody server the sandbox starts as its child); KIV_SANDBOX_IM=0 leaves
    // it off.
    const char* im = std::getenv("KIV_SANDBOX_IM");
    serverOptions.im = !(im && std::string(im) == "0");
    // The seeded audience posts at random times: not under a tour, whose pictures must repeat.
    serverOptions.imAudience = !options.tour && !options.headless;
    // A tour on a fixed clock pictures the live room alike on every run: the stream stands still.
    serverOptions.stillLivePictures = fixedClock;
    // Member 10001's sample chats reach the member's first login; their peers answer a text.
    serverOptions.imDeliveries = true;
    serverOptions.imAnswers = true;
    // There five members chat on the tour's clock instead, the same lines at the same times.
    serverOptions.imTimeline = !serverOptions.imAudience;
    serverOptions.dataFolder = sandboxDataFolder(options);
    serverOptions.storageFolder = kit::files::join(kit::files::home(), "sandbox");
    // The configuration names a boot picture: the first start fetches it, later starts show it.
    serverOptions.bootPicture = "sample03.jpg";
    // A longer follow feed for measuring (bench/app's long-list tour).
    if (const char* trends = std::getenv("KIV_SANDBOX_TRENDS"); trends && *trends) {
        auto count = sandbox::parseGeneratedTrends(trends);
        if (!count) {
            error = std::string("KIV_SANDBOX_TRENDS is not a number of trends from 0 to ") +
                    std::to_string(sandbox::kMaxGeneratedTrends);
            return nullptr;
        }
        serverOptions.generatedTrends = *count;
    }
    if (!sandbox::loadSettings(serverOptions)) {
        error = "no application token or signing salt in the settings";
        return nullptr;
    }
    kit::files::makeFolders(serverOptions.storageFolder);
    // The home keeps its port: the sample pictures' addresses carry it, and the image cache keys
    // what it fetched by address, so a start on the port of the last finds its pictures again. A
    // port taken meanwhile by another program gives way to a free one, kept from then on.
    const std::string portFile = kit::files::join(serverOptions.storageFolder, "port");
    int remembered = 0;
    if (auto text = kit::files::read(portFile)) {
        char* end = nullptr;
        const long value = std::strtol(text->c_str(), &end, 10);
        if (end != text->c_str() && value >= 1024 && value <= 65535)
            remembered = static_cast<int>(value);
    }
    auto start = [&](int port) {
        serverOptions.port = port;
        auto server = std::make_unique<sandbox::Server>(serverOptions);
        const bool bound = server->startInBackground(
            [] { kit::net::waitForNetworkSetUp(); },
            [](const std::string& why) { std::fprintf(stderr, "kiv: the sandbox cannot serve: %s\n", why.c_str()); });
        if (!bound)
            error = "the sandbox could not listen on the loopback address: " + server->error();
        return bound ? std::move(server) : nullptr;
    };
    auto server = remembered ? start(remembered) : nullptr;
    if (!server)
        server = start(0);
    if (!server)
        return nullptr;
    error.clear();
    if (server->port() != remembered)
        kit::files::writeAtomically(portFile, std::to_string(server->port()));
    return server;
}

// A finger made of the mouse: the touch of one press, delivered to the window it began in.
class MouseFinger {
public:
    void handle(DesktopWindow::TouchPhase phase, double x, double y)
    {
        const kit::Point point{x, y};
        const double now = kit::Clock::now();
        if (phase == DesktopWindow::TouchPhase::Began) {
            window_ = kit::Window::windowAt(point);
            if (!window_)
                window_ = kit::Window::keyWindow();
            if (!window_)
                return;
            touch_ = std::make_shared<kit::Touch>();
            touch_->moveTo(point, now);
            touch_->moveTo(point, now);
            touch_->setPhase(kit::Touch::Phase::began);
        } else {
            if (!touch_ || !window_)
                return;
            touch_->moveTo(point, now);
            touch_->setPhase(phase == DesktopWindow::TouchPhase::Moved ? kit::Touch::Phase::moved
                                                                       : kit::Touch::Phase::ended);
        }
        window_->sendEvent(kit::Event({touch_}, now));
        if (phase == DesktopWindow::TouchPhase::Ended) {
            touch_.reset();
            window_.reset();
        }
    }

private:
    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<kit::Touch> touch_;
};

// The mouse wheel as a short flick of a finger in the wheel's direction.
void wheelFlick(double dx, double dy, double x, double y)
{
    auto window = kit::Window::windowAt({x, y});
    if (!window)
        return;
    auto touch = std::make_shared<kit::Touch>();
    double t = kit::Clock::now();
    touch->moveTo({x, y}, t);
    touch->moveTo({x, y}, t);
    touch->setPhase(kit::Touch::Phase::began);
    window->sendEvent(kit::Event({touch}, t));
    for (int i = 1; i <= 4; ++i) {
        t += 0.016;
        touch->moveTo({x + dx * i / 4.0, y + dy * i / 4.0}, t);
        touch->setPhase(kit::Touch::Phase::moved);
        window->sendEvent(kit::Event({touch}, t));
    }
    touch->setTimestamp(t + 0.016);
    touch->setPhase(kit::Touch::Phase::ended);
    window->sendEvent(kit::Event({touch}, t + 0.016));
}

// The tour's "fault" step, for the embedded sandbox.
TourRunner::FaultSwitch faultSwitchFor(sandbox::Server* server)
{
    if (!server)
        return {};
    return [server](const std::string& text, double delay, std::string& error) {
        if (sandbox::isImOrStreamFault(text))
            return server->applyImOrStreamFault(text, error);
        auto spec = sandbox::parseFaultSpec(text, delay, error);
        if (!spec)
            return false;
        if (spec->path.empty() && spec->fault.kind == sandbox::Fault::Kind::none && spec->fault.delay == 0)
            server->clearFaults();
        else
            server->applyFault(*spec);
        return true;
    };
}

// How long the network's set-up waits at most for the first frame (real seconds).
constexpr double kNetworkHoldSeconds = 2;

// How long a quit waits at most (real seconds) for the event monitor's last upload to be answered.
constexpr double kQuitUploadSeconds = 10;

// A normal quit: the resign-active, background and terminate notices go out once (the red dots are
// saved, the event monitor packs its queues for the upload), then the main loop turns until that
// upload has its answer, so the records it carried leave the queues. A server that does not answer
// holds the quit for kQuitUploadSeconds at most; the records then stay for the next start.
void quit(kit::Application& app)
{
    // (normally done right after the first frame; a run without one flushes and lets the network
    // set itself up here, so the event monitor's last upload goes out)
    kit::net::releaseNetworkSetUp();
    kit::files::finishStartupWrites();
    app.terminate();
    kit::dispatch::drainBackground();
    auto monitor = TQMonitorPointManager::sharedInstance().dataCenter();
    kit::RunLoop::main().runUntil(
        [&monitor] {
            kit::dispatch::drainBackground();
            return !monitor->isPostLogs();
        },
        kQuitUploadSeconds);
    kit::dispatch::drainBackground();
}

// The tour's "relaunch" step: a normal quit, then a new launch on the same home, as a member who
// starts the program again. The event monitor starts anew as in a new process.
TourRunner::Relauncher relauncher()
{
    return [] {
        auto& app = kit::Application::sharedApplication();
        quit(app);
        for (auto& window : kit::Window::allWindows())
            window->setHidden(true);
        kit::dispatch::drainBackground();
        TQMonitorPointManager::resetForTesting();
        app.setDelegate(makeKivAppDelegate());
        app.launch(kit::LaunchOptions{});
    };
}

// What the first frame and the screens after it need from fonts, made on threads of their own while
// the main thread launches the application: the launch effect's pictures, which two threads take
// one by one (their text drawn through fontconfig and Pango, which load the faces on the way; the
// effect view, if it loads first, draws those still untaken and waits for the rest), then, on the
// first thread, the system faces' metrics, which every thread shares. Every picture waits for
// fontconfig's configuration, which the first thread reads at once while the other reads the
// picture catalogue (both need it before they draw). Joined when the program ends.
class FontWarmUp {
public:
    FontWarmUp()
    {
        auto pictures = XQEffectViewController::drawPicturesAhead();
        for (size_t i = 0; i < pictures.size(); ++i) {
            threads_.emplace_back([draw = std::move(pictures[i]), first = i == 0] {
                if (!first)
                    (void)kit::ImageCatalogue::shared();
                kit::loadFontConfiguration();
                draw();
                if (first) {
                    kit::startup::mark("pictures");
                    kit::preloadSystemFaces();
                    kit::startup::mark("faces");
                }
            });
        }
    }
    ~FontWarmUp()
    {
        for (auto& thread : threads_)
            thread.join();
    }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::vector<std::thread> threads_;
};

// The memory bounds of the settings (settings/README.md): the process's resident memory and the
// image downloader's memory tier; past either, kit raises a memory warning.
void applyMemoryBounds()
{
    auto number = [](const std::string& text) {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        return end != text.c_str() && std::isfinite(value) && value > 0 && value < 1e9 ? value : 0.0;
    };
    const auto& settings = AppSettings::shared();
    kit::ResidentMemoryWatch::setBound(
        static_cast<uint64_t>(number(settings.value("memoryWarningMegabytes")) * 1024 * 1024));
    kit::net::ImageLoader::shared().imageCache().setWarningCost(
        static_cast<uint64_t>(number(settings.value("imageCacheWarningMegapixels")) * 1e6));
}

int runTour(const KivOptions& options, ScreenCompositor& compositor, const std::vector<TourStep>& steps,
            sandbox::Server* server)
{
    TourRunner runner(compositor, options.shots, faultSwitchFor(server), relauncher());
    const bool passed = runner.run(steps);
    for (const auto& shot : runner.shots())
        std::printf("kiv: wrote %s\n", shot.c_str());
    if (!passed) {
        std::fprintf(stderr, "kiv: tour %s failed at %s\n", options.tour->c_str(), runner.error().c_str());
        return 1;
    }
    return 0;
}

int runDesktop(const KivOptions& options, const std::vector<TourStep>& steps, sandbox::Server* server, bool& noDisplay)
{
    const auto& screen = kit::Screen::mainScreen();
    DesktopWindow desktop;
    std::string error;
    if (!desktop.open("kiv", int(screen.bounds().width()), int(screen.bounds().height()), screen.scale(), error)) {
        noDisplay = true;
        std::fprintf(stderr, "kiv: no window (%s); running headless\n", error.c_str());
        return 0;
    }
    ScreenCompositor compositor;
    MouseFinger finger;
    auto& app = kit::Application::sharedApplication();
    desktop.onTouch = [&](DesktopWindow::TouchPhase phase, double x, double y) { finger.handle(phase, x, y); };
    desktop.onWheel = [](double dx, double dy, double x, double y) { wheelFlick(dx, dy, x, y); };
    desktop.onText = [](const std::string& text) {
        if (auto* input = kit::activeTextInput())
            input->insertText(text);
    };
    desktop.onMarkedText = [](const std::string& text) {
        if (auto* input = kit::activeTextInput())
            input->setMarkedText(text, {kit::utf16Length(text), 0});
    };
    desktop.onKey = [](DesktopWindow::Key key) {
        auto* input = kit::activeTextInput();
        if (!input)
            return;
        if (key == DesktopWindow::Key::Backspace)
            input->deleteBackward();
        else if (key == DesktopWindow::Key::Return)
            input->pressReturn();
    };
    desktop.onFocus = [&app](bool focused) {
        if (focused)
            app.becomeActive();
        else
            app.resignActive();
    };
    desktop.onClose = [&app] { app.terminate(); };
    desktop.needsFrame = [&compositor] { return compositor.needsCompose(); };
    desktop.renderFrame = [&compositor] {
        const auto& surface = compositor.compose();
        DesktopWindow::Frame frame;
        frame.pixels = surface.data();
        frame.width = surface.pixelWidth();
        frame.height = surface.pixelHeight();
        frame.stride = surface.stride();
        auto damage = compositor.takeDamage();
        frame.whole = damage.whole;
        for (const auto& r : damage.rects) {
            const int x0 = static_cast<int>(std::floor(r.minX())), y0 = static_cast<int>(std::floor(r.minY()));
            frame.changed.push_back(
                {x0, y0, static_cast<int>(std::ceil(r.maxX())) - x0, static_cast<int>(std::ceil(r.maxY())) - y0});
        }
        return frame;
    };
    int status = 0;
    // Ends with this function: work still queued afterwards does nothing.
    auto running = std::make_shared<bool>(true);
    if (!steps.empty()) {
        // The tour runs inside the window's loop, all its steps within one turn (the window shows
        // the screen as the tour leaves it; its shots are drawn as headless). It starts on a turn
        // of its own after the window's first frame and what waits for that frame (the hosted
        // services, then the network's set-up): the turn it fills holds back everything queued
        // beside it until the tour ends.
        kit::afterFirstFrame([&, alive = std::weak_ptr<bool>(running)] {
            if (alive.expired())
                return;
            kit::RunLoop::main().post([&, alive] {
                if (alive.expired())
                    return;
                status = runTour(options, compositor, steps, server);
                if (options.quitAfterTour)
                    desktop.quit();
            });
        });
    }
    desktop.run();
    running.reset();
    std::printf("kiv: the window showed %llu frames\n", static_cast<unsigned long long>(desktop.framesShown()));
    return status;
}

} // namespace

bool endBackgroundWork(double seconds)
{
    // What the background work posted back runs first: a reply may still queue work of its own,
    // which the pool takes until it ends.
    kit::RunLoop::main().runUntilIdle();
    // The IM clients close and their connections' thread is joined (before the sandbox stops its
    // server: the server sees them leave, the clients see no drop).
    kit::IMService::shared().end();
    // Services with a connection or threads of their own (an IM send under way) end here, before
    // the pool: they stop taking work, finish or fail what they hold within the same bound, and let
    // their threads go, so that nothing of theirs is queued when the pool ends.
    const bool ended = kit::dispatch::end(seconds);
    kit::net::endNetwork();
    // The spent tasks' closures, released on the main loop, go now, while every instance they may
    // hold the last reference to is still there.
    kit::RunLoop::main().runUntilIdle();
    return ended;
}

int runKiv(const KivOptions& options)
{
    kit::memory::configureAllocator();
    // libcurl (and the libraries it brings) is mapped and set up on the network thread after the
    // first frame (ScreenCompositor) rather than beside the launch, whose requests wait for it; at
    // the latest after kNetworkHoldSeconds, or when the program quits or returns.
    kit::net::holdNetworkSetUp(kNetworkHoldSeconds);
    struct NetworkHoldGuard {
        ~NetworkHoldGuard() { kit::net::releaseNetworkSetUp(); }
    } networkHoldGuard;
    if (options.home)
        kit::files::setHome(*options.home);
    // Nothing has been written yet: what an earlier run left half-written can go.
    kit::files::prepareHome();
    // The first start's new files (preferences, the device identifier, the crash reporter's set-up,
    // the event monitor's marker, ...) are flushed to disk together right after the first frame
    // (ScreenCompositor), not one by one before it; the guard flushes them on every way out.
    kit::files::beginStartupWrites();
    struct StartupWritesGuard {
        ~StartupWritesGuard() { kit::files::finishStartupWrites(); }
    } startupWritesGuard;
    kit::Screen::configureMain(presetFor(options.device));
    // The screen's surface, made when the first frame is drawn: its pages touched meanwhile.
    kit::RenderSurface::prepareAhead(kit::Screen::mainScreen().bounds().size);
    kit::startup::mark("home");

    std::vector<TourStep> steps;
    if (options.tour) {
        auto script = kit::files::read(*options.tour);
        if (!script) {
            std::fprintf(stderr, "kiv: cannot read the tour %s\n", options.tour->c_str());
            return 2;
        }
        std::string error;
        auto parsed = parseTour(*script, error);
        if (!parsed) {
            std::fprintf(stderr, "kiv: %s: %s\n", options.tour->c_str(), error.c_str());
            return 2;
        }
        steps = std::move(*parsed);
    }
    // A tour that sets its clock: every date and time of the walk, the program's and its embedded
    // sandbox's, counts from that moment (headless exactly, on the virtual clock below).
    const std::optional<double> clockStart = tourClockStart(steps);
    if (clockStart)
        kit::Clock::useRealFrom(*clockStart);

    std::unique_ptr<sandbox::Server> sandbox;
    std::string serverUrl;
    if (options.server) {
        serverUrl = *options.server;
    } else {
        std::string error;
        sandbox = startSandbox(options, clockStart.has_value(), error);
        if (!sandbox) {
            std::fprintf(stderr, "kiv: %s\n", error.c_str());
            return 1;
        }
        serverUrl = sandbox->baseUrl();
        std::printf("kiv: sandbox server at %s\n", serverUrl.c_str());
        // The sandbox is the object storage too.
        setenv(AppSettings::environmentName("uploadHost").c_str(), (serverUrl + "/storage/upload").c_str(), 1);
    }
    // The sandbox's thread waits for the network's hold: let go before the sandbox stops on any
    // way out.
    struct SandboxHoldGuard {
        ~SandboxHoldGuard() { kit::net::releaseNetworkSetUp(); }
    } sandboxHoldGuard;
    kit::startup::mark("sandbox");
    setenv(AppSettings::environmentName("serverUrl").c_str(), serverUrl.c_str(), 1);
    if (sandbox && sandbox->im()) {
        // The IM clients talk to the sandbox's server.
        const auto& im = sandbox->im()->server();
        setenv(AppSettings::environmentName("imServerHost").c_str(), (im.host() + ":" + std::to_string(im.port())).c_str(), 1);
        setenv(AppSettings::environmentName("imDomain").c_str(), im.domain().c_str(), 1);
    }
    AppSettings::reload();
    if (auto server = kit::parseIMServer(AppSettings::shared().value("imServerHost"), AppSettings::shared().value("imDomain")))
        kit::IMService::shared().useServer(*server);
    kit::startup::mark("settings");
    // Started once the environment is set: a thread reading it while a variable is added could
    // read a freed array.
    const FontWarmUp fontWarmUp;

    const bool headless = options.headless || (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"));
    if (headless)
        kit::Clock::useVirtual(clockStart.value_or(kit::Clock::now()));

    auto& app = kit::Application::sharedApplication();
    app.setDelegate(makeKivAppDelegate());
    HostBridge bridge;
    bridge.launch(options.pushPayloads);
    // After the first frame, whoever says it is drawn (the compositor's first compose, or a headless
    // tour's start) and after the launch's own waiting work (the hosted services): the network
    // thread sets libcurl up (kit::net::holdNetworkSetUp above) and the start's new files are
    // flushed to disk (kit::files::beginStartupWrites).
    kit::afterFirstFrame([] {
        kit::net::releaseNetworkSetUp();
        kit::files::finishStartupWrites();
    });
    applyMemoryBounds();
    if (!bridge.error().empty())
        std::fprintf(stderr, "kiv: %s\n", bridge.error().c_str());
    kit::startup::mark("launch");

    int status = 0;
    bool noDisplay = headless;
    if (!headless)
        status = runDesktop(options, steps, sandbox.get(), noDisplay);
    if (noDisplay) {
        if (!kit::Clock::isVirtual())
            kit::Clock::useVirtual(kit::Clock::now());
        ScreenCompositor compositor;
        status = steps.empty() ? 0 : runTour(options, compositor, steps, sandbox.get());
        if (steps.empty())
            std::fprintf(stderr, "kiv: headless without a tour: nothing to do (give --tour FILE)\n");
    }
    // A normal quit, also after the window was closed (its terminate is not repeated).
    quit(app);
    const bool ended = endBackgroundWork(kEndSeconds);
    if (sandbox) {
        sandbox->stop();
        if (!sandbox->error().empty() && status == 0)
            status = 1; // (said when it happened)
    }
    if (!ended) {
        // A task still runs and may reach any shared instance: the process ends without them going.
        std::fprintf(stderr, "kiv: background work still ran at the end; ending without the clean-up\n");
        std::fflush(nullptr);
        kit::files::finishStartupWrites();
        std::_Exit(status);
    }
    return status;
}
