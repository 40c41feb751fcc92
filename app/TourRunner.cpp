#include "app/TourRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "app/ScreenCompositor.h"
#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/net/HttpSession.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Event.h"
#include "kit/ui/FirstFrame.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextInput.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Window.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// In a tour on a fixed clock (its first step `clock`), a waitfor that saw its text and a settle
// end on the next whole multiple of this since the tour's start (on the virtual clock): how long the text took in real time (a login's answer, a
// chat room joined) or how many rounds the app took to be quiet does not move the times of what
// comes after (a chat line said every few seconds, a time shown).
constexpr double kStepGrid = 10;

std::shared_ptr<kit::View> findTarget(const TourStep& step)
{
    if (step.target == TourStep::Target::Text)
        return kit::testing::findViewByText(step.text);
    if (step.target == TourStep::Target::Identifier)
        return kit::testing::findViewByIdentifier(step.text);
    return nullptr;
}

// A finger meets what the next frame shows: every visible window is laid out first (a list that
// changed since the last drawn frame places its rows now), so a touch by coordinates hits the same
// views with or without a shot before it.
void layOutForTouch()
{
    for (const auto& window : kit::Window::visibleWindows())
        window->layoutIfNeeded();
}

bool quiet()
{
    return kit::net::HttpSession::unfinishedTaskCount() == 0 && kit::dispatch::unfinishedSerialTaskCount() == 0;
}

// Passes until one hands out no new task (at most `passes`: a screen that keeps feeding itself, a
// player's frames, ends them at their limit), the clock standing: the windows laid out (a view laid
// out asks for its pictures), every request answered, no serial queue holding work, the background
// pool run dry and the main loop's queue run. False when a wait ran into `seconds` of real time.
bool quietInRealTime(double seconds, int passes)
{
    auto& loop = kit::RunLoop::main();
    for (int pass = 0; pass < passes; ++pass) {
        const uint64_t before = kit::dispatch::handedOutTaskCount();
        layOutForTouch();
        if (!loop.runUntil(quiet, seconds))
            return false;
        kit::dispatch::drainBackground();
        loop.runUntilIdle();
        layOutForTouch();
        if (kit::dispatch::handedOutTaskCount() == before && quiet())
            return true;
    }
    return true;
}

// Lets the app run until it is quiet. Each round first waits in real time, the clock standing,
// until a pass hands out no new task: the windows laid out (a view laid out asks for its
// pictures), no request in flight, no serial queue holding work, the background pool run dry and
// the main loop's queue run. Only then do the running animations run to their end (the virtual
// clock moves there, by kAnimationSeconds at most: a pulse that repeats for ever does not hold the
// walk), so what arrived in real time meets the clock where the round began, however long it took.
// The rounds end when an animation's end handed out no new task. A screen that keeps feeding
// itself (a player's frames) ends the rounds at their limit. False when a wait ran into `seconds`
// of real time.
bool settle(double seconds)
{
    constexpr int kQuietRounds = 20;
    constexpr double kAnimationSeconds = 2;
    auto& loop = kit::RunLoop::main();
    for (int round = 0; round < kQuietRounds; ++round) {
        if (!quietInRealTime(seconds, 3))
            return false;
        const uint64_t before = kit::dispatch::handedOutTaskCount();
        kit::testing::settleAnimations(kAnimationSeconds);
        loop.runUntilIdle();
        if (kit::dispatch::handedOutTaskCount() == before && quiet())
            break;
    }
    return true;
}

std::string describe(const TourStep& step)
{
    return step.target == TourStep::Target::Identifier ? "#" + step.text : "\"" + step.text + "\"";
}

} // namespace

TourRunner::TourRunner(ScreenCompositor& compositor, std::string shotsFolder, FaultSwitch faultSwitch,
                       Relauncher relauncher)
    : compositor_(compositor), shotsFolder_(std::move(shotsFolder)), faultSwitch_(std::move(faultSwitch)),
      relauncher_(std::move(relauncher))
{}

void TourRunner::wait(double seconds)
{
    auto& loop = kit::RunLoop::main();
    const int frames = std::max(1, int(std::ceil(seconds / kFrame)));
    for (int i = 0; i < frames; ++i) {
        if (kit::Clock::isVirtual())
            loop.advance(kFrame);
        // Real time for the network and the background queues to answer.
        loop.runUntil([] { return false; }, kFrame);
    }
}

bool TourRunner::waitUntilQuiet(double seconds)
{
    // A picture's load hands out one task after another (the disk read, the download, its
    // decoding, its processing, its showing): quiet is a whole round that handed out none.
    constexpr int kRounds = 40;
    auto& loop = kit::RunLoop::main();
    for (int round = 0; round < kRounds; ++round) {
        const uint64_t before = kit::dispatch::handedOutTaskCount();
        layOutForTouch(); // a view laid out asks for its pictures
        const bool idle = loop.runUntil(
            [] { return kit::net::HttpSession::unfinishedTaskCount() == 0 && kit::dispatch::unfinishedSerialTaskCount() == 0; },
            seconds);
        if (!idle) {
            error_ = "the app was not quiet within " + std::to_string(seconds) + " s";
            return false;
        }
        kit::dispatch::drainBackground();
        wait(kFrame);
        if (kit::dispatch::handedOutTaskCount() == before && kit::net::HttpSession::unfinishedTaskCount() == 0)
            return true;
    }
    return true; // a screen that keeps feeding itself (a player's frames)
}

bool TourRunner::run(const std::vector<TourStep>& steps)
{
    // A headless run draws frames only for its shots: the tour's start stands for the first frame
    // a screen would show, so what waits for it (kit/ui/FirstFrame.h: the hosted services) runs on
    // the tour's first turn of the main loop, after a first step that is a shot has drawn its frame.
    // In the desktop window the window's first frame came before.
    if (!kit::isFirstFrameDrawn())
        kit::firstFrameDrawn();
    start_ = kit::Clock::now();
    // Only a tour on a fixed clock wants its times on the grid (its pictures repeat).
    onGrid_ = kit::Clock::isVirtual() && tourClockStart(steps).has_value();
    for (const auto& step : steps) {
        if (!runStep(step)) {
            error_ = "line " + std::to_string(step.line) + ": " + error_;
            return false;
        }
        kit::RunLoop::main().runUntilIdle();
    }
    if (std::getenv("KIV_MEMORY_REPORT")) {
        // What the caches held: the same report again after a memory warning has emptied them.
        kit::memory::writeReportIfAsked("the end of the tour");
        kit::memory::raiseWarning();
        kit::RunLoop::main().runUntilIdle();
        kit::memory::writeReportIfAsked("after a memory warning at the end of the tour");
    }
    return true;
}

bool TourRunner::runStep(const TourStep& step)
{
    using Kind = TourStep::Kind;
    auto window = kit::Window::keyWindow();
    switch (step.kind) {
    case Kind::Wait: wait(step.seconds); return true;
    case Kind::Clock: return true; // (set before the launch)
    case Kind::Tap:
    case Kind::LongPress: {
        layOutForTouch();
        if (step.target == TourStep::Target::Point) {
            if (!window) {
                error_ = "no window to touch";
                return false;
            }
            if (step.kind == Kind::Tap) {
                kit::testing::tapAt(window, {step.x, step.y});
            } else {
                kit::testing::Finger finger(window, {step.x, step.y});
                wait(1.0);
                finger.lift();
            }
            return true;
        }
        auto view = findTarget(step);
        const bool done = view && (step.kind == Kind::Tap ? kit::testing::tap(view) : kit::testing::longPress(view));
        if (!done)
            error_ = "nothing on screen shows " + describe(step);
        return done;
    }
    case Kind::Drag:
        if (!window) {
            error_ = "no window to touch";
            return false;
        }
        layOutForTouch();
        kit::testing::drag(window, {step.x, step.y}, {step.x2, step.y2}, step.seconds);
        return true;
    case Kind::SwipeBack:
        if (!window) {
            error_ = "no window to touch";
            return false;
        }
        layOutForTouch();
        kit::testing::edgeSwipe(window, window->bounds().height() / 2, window->bounds().width() * 0.6, 0.3);
        wait(0.5);
        return true;
    case Kind::Type:
        if (!kit::testing::typeText(step.text)) {
            error_ = "no text field is being edited";
            return false;
        }
        return true;
    case Kind::Return:
        if (!kit::testing::pressReturn()) {
            error_ = "no text field is being edited";
            return false;
        }
        return true;
    case Kind::Clear: {
        auto* input = kit::activeTextInput();
        if (!input) {
            error_ = "no text field is being edited";
            return false;
        }
        // (from the caret, which a tap past the text puts at its end)
        for (int presses = 0; input->hasText() && presses < 10000; ++presses)
            kit::testing::pressBackspace();
        if (input->hasText()) {
            error_ = "the text field keeps its text";
            return false;
        }
        return true;
    }
    case Kind::MemoryWarning:
        kit::memory::raiseWarning();
        kit::RunLoop::main().runUntilIdle();
        return true;
    case Kind::Relaunch:
        if (!relauncher_) {
            error_ = "this run cannot relaunch the app";
            return false;
        }
        relauncher_();
        return true;
    case Kind::Shot: {
        kit::files::makeFolders(shotsFolder_);
        const std::string path = kit::files::join(shotsFolder_, step.text + ".png");
        // Animations that run without end (a pulse, a slow rotation) are drawn at their first frame:
        // how far the clock moved while the walk settled shows nowhere.
        kit::drawEndlessAnimationsAtTheirStart(true);
        const bool written = compositor_.writePNG(path);
        kit::drawEndlessAnimationsAtTheirStart(false);
        if (!written) {
            error_ = "cannot write " + path;
            return false;
        }
        shots_.push_back(path);
        return true;
    }
    case Kind::Expect: {
        layOutForTouch(); // what the next frame shows
        if (step.count < 0) {
            if (!kit::testing::findViewByText(step.text)) {
                error_ = "\"" + step.text + "\" is not on screen";
                return false;
            }
            return true;
        }
        // Seen: no opaque view in front of it (a later sibling of it or of a view holding it) covers
        // its middle; a screen kept in the window under another is not seen.
        auto shown = kit::testing::findViewsByText(step.text);
        std::erase_if(shown, [](const std::shared_ptr<kit::View>& view) {
            const kit::Rect frame = view->convertRect(view->bounds(), nullptr);
            const kit::Point middle{frame.midX(), frame.midY()};
            for (auto held = view; auto holder = held->superview(); held = holder) {
                const auto& subviews = holder->subviews();
                auto it = std::find(subviews.begin(), subviews.end(), held);
                for (it = it == subviews.end() ? it : it + 1; it != subviews.end(); ++it) {
                    const auto& front = *it;
                    if (front->isHidden() || front->alpha() < 1 || front->backgroundColor().alpha < 1)
                        continue;
                    if (front->convertRect(front->bounds(), nullptr).contains(middle))
                        return true;
                }
            }
            return false;
        });
        if (shown.size() != static_cast<size_t>(step.count)) {
            error_ = "\"" + step.text + "\" is shown " + std::to_string(shown.size()) + " times, not " + std::to_string(step.count);
            // where: the row (or the view) that shows it
            for (const auto& view : shown) {
                std::shared_ptr<kit::View> row = view;
                for (auto up = view->superview(); up; up = up->superview())
                    if (dynamic_cast<kit::TableViewCell*>(up.get())) {
                        row = up;
                        break;
                    }
                error_ += std::string(row == view ? " (a " : " (in a ") + kit::typeName(typeid(*row)) + ")";
            }
            return false;
        }
        return true;
    }
    case Kind::WaitFor: {
        const int frames = std::max(1, int(std::ceil(step.seconds / kFrame)));
        auto seen = [&] {
            if (!kit::testing::findViewByText(step.text))
                return false;
            if (onGrid_) {
                // (what the text's coming asked for is answered first, the clock standing)
                quietInRealTime(step.seconds, 20);
                const double now = kit::Clock::now();
                const double end = start_ + std::ceil((now - start_) / kStepGrid) * kStepGrid;
                if (end > now)
                    kit::RunLoop::main().advance(end - now);
                kit::RunLoop::main().runUntilIdle();
            }
            return true;
        };
        for (int i = 0; i < frames; ++i) {
            if (seen())
                return true;
            wait(kFrame);
        }
        if (seen())
            return true;
        error_ = "\"" + step.text + "\" did not come on screen within " + std::to_string(step.seconds) + " s";
        return false;
    }
    case Kind::Settle: {
        if (!settle(step.seconds)) {
            error_ = "the app was not quiet within " + std::to_string(step.seconds) + " s";
            return false;
        }
        if (!onGrid_)
            return true;
        const double now = kit::Clock::now();
        const double end = start_ + std::ceil((now - start_ + 1e-3) / kStepGrid) * kStepGrid;
        kit::RunLoop::main().advance(end - now);
        // What the timers that fell due asked for is answered, and the pictures it shows are in.
        if (!settle(step.seconds)) {
            error_ = "the app was not quiet within " + std::to_string(step.seconds) + " s";
            return false;
        }
        return true;
    }
    case Kind::Quiet: return waitUntilQuiet(step.seconds);
    case Kind::Fault:
        if (!faultSwitch_) {
            error_ = "fault needs the embedded sandbox (no --server)";
            return false;
        }
        return faultSwitch_(step.text, step.seconds, error_);
    }
    return false;
}
