/*
 * Turns the property changes made inside a block into layer animations. run() records five layer
 * values for the views of all windows, runs the block so that the model values change at once,
 * then adds one animation per changed value, from what was on screen to the new value. A shared
 * Batch counts those animations and calls the completion when the last one stops. Transitions skip
 * the comparison and put a single fade on the view's layer. With animations disabled, blocks still
 * run and completions are posted to the main run loop.
 */
#include "kit/ui/ViewAnimation.h"

#include <optional>
#include <vector>

#include "kit/base/RunLoop.h"
#include "kit/ui/Animation.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

bool gEnabled = true;
// Above 0 only while run() is inside a block; nested blocks raise it further. It drops back before
// the animations are added.
int gBlockDepth = 0;

struct Params {
    double duration = 0.2;
    double delay = 0;
    uint32_t options = 0;
    std::optional<SpringCurve> spring;
};

// A change to a value not listed here takes effect without animation. Snapshot's arrays and the
// loops over them have five slots to match.
const char* const kKeys[] = {"position", "bounds", "transform", "opacity", "backgroundColor"};

// The model values show what the block changed, and the shown values are where the animations
// start; the two differ while an earlier animation is still moving. The view is held weakly, so
// one that the block releases is skipped.
struct Snapshot {
    std::weak_ptr<View> view;
    LayerValue shown[5]; // what shows now (presentation), per key
    LayerValue model[5];
};

void collect(const std::shared_ptr<View>& view, std::vector<Snapshot>& out)
{
    Snapshot s;
    s.view = view;
    auto presentation = view->layer().presentationLayer();
    const Layer& shown = presentation ? *presentation : view->layer();
    for (int i = 0; i < 5; ++i) {
        s.shown[i] = shown.valueForKeyPath(kKeys[i]);
        s.model[i] = view->layer().valueForKeyPath(kKeys[i]);
    }
    out.push_back(std::move(s));
    for (const auto& sub : view->subviews())
        collect(sub, out);
}

std::vector<Snapshot> snapshotAll()
{
    std::vector<Snapshot> out;
    for (const auto& w : Window::allWindows())
        collect(w, out);
    return out;
}

std::optional<TimingFunction> curveFor(uint32_t options)
{
    // The curve sits in bits 16 and 17, and the mask drops the other options: curveEaseOut |
    // repeat is 0x20008, which leaves 0x20000. Linear pacing is expressed as no timing function.
    switch (options & (3u << 16)) {
    case ViewAnimationOptions::curveEaseIn: return TimingFunction::easeIn();
    case ViewAnimationOptions::curveEaseOut: return TimingFunction::easeOut();
    case ViewAnimationOptions::curveLinear: return std::nullopt;
    default: return TimingFunction::easeInEaseOut();
    }
}

// Counts the animations of one block; the completion runs when the last one stops.
struct Batch {
    int pending = 0;
    bool allFinished = true;
    ViewAnimation::Completion completion;
    void stopped(bool finished)
    {
        allFinished = allFinished && finished;
        // The completion is moved out before the call, so it runs at most once. With two
        // animations pending goes from 1 to 3, releasing the hold gives 2, and the two stops bring
        // it to 0.
        if (--pending == 0 && completion) {
            auto c = std::move(completion);
            completion = nullptr;
            c(allFinished);
        }
    }
};

void run(const Params& p, const ViewAnimation::Block& animations, ViewAnimation::Completion completion)
{
    if (!gEnabled || !animations) {
        if (animations)
            animations();
        if (completion)
            RunLoop::main().post([completion] { completion(true); });
        return;
    }
    // Must come before the block, because the old model values are gone afterwards. A view that
    // the block first brings into a window is not in the list and does not animate.
    auto before = snapshotAll();
    ++gBlockDepth;
    animations();
    --gBlockDepth;
    auto batch = std::make_shared<Batch>();
    batch->completion = std::move(completion);
    batch->pending = 1; // held until every animation is added
    // One begin time for the whole block keeps its animations in step.
    const double begin = currentMediaTime() + p.delay;
    for (const auto& s : before) {
        auto view = s.view.lock();
        if (!view)
            continue;
        for (int i = 0; i < 5; ++i) {
            LayerValue now = view->layer().valueForKeyPath(kKeys[i]);
            if (now == s.model[i])
                continue;
            std::shared_ptr<BasicAnimation> a;
            // A spring brings its own curve, so the curve bits of the options have no effect on
            // it.
            if (p.spring) {
                auto spring = std::make_shared<SpringAnimation>();
                spring->mass = p.spring->mass;
                spring->stiffness = p.spring->stiffness;
                spring->damping = p.spring->damping;
                spring->initialVelocity = p.spring->initialVelocity;
                a = spring;
            } else {
                a = std::make_shared<BasicAnimation>();
                a->timingFunction = curveFor(p.options);
            }
            a->keyPath = kKeys[i];
            a->fromValue = toAnimationValue(s.shown[i]);
            a->toValue = toAnimationValue(now);
            a->duration = p.duration > 0 ? p.duration : 0.0001;
            a->beginTime = begin;
            // The model already holds the new value, so without this fill it would show during the
            // delay, before the animation starts from fromValue.
            a->fillMode = FillMode::backwards;
            if (p.options & ViewAnimationOptions::repeat)
                a->repeatCount = Animation::repeatForever;
            a->autoreverses = (p.options & ViewAnimationOptions::autoreverse) != 0;
            ++batch->pending;
            a->onStop = [batch](bool finished) { batch->stopped(finished); };
            addAnimation(view->layer(), a, kKeys[i]);
        }
    }
    if (batch->pending == 1) {
        // Nothing changed: the completion still runs, on the next pass.
        RunLoop::main().post([batch] { batch->stopped(true); });
        return;
    }
    batch->stopped(true);
}

} // namespace

void ViewAnimation::animateWithDuration(double duration, Block animations, Completion completion)
{
    animateWithDuration(duration, 0, ViewAnimationOptions::none, std::move(animations), std::move(completion));
}

void ViewAnimation::animateWithDuration(double duration, double delay, uint32_t options, Block animations,
                                        Completion completion)
{
    Params p;
    p.duration = duration;
    p.delay = delay;
    p.options = options;
    run(p, animations, std::move(completion));
}

void ViewAnimation::animateWithDuration(double duration, double delay, double dampingRatio, double initialVelocity,
                                        uint32_t options, Block animations, Completion completion)
{
    Params p;
    p.duration = duration;
    p.delay = delay;
    p.options = options;
    p.spring = SpringCurve::withDampingRatio(dampingRatio, duration, initialVelocity);
    run(p, animations, std::move(completion));
}

// The block runs outside run(), so its changes are not animated one by one; the fade covers them
// together.
void ViewAnimation::transitionWithView(const std::shared_ptr<View>& view, double duration, uint32_t options,
                                       Block animations, Completion completion)
{
    if (animations)
        animations();
    if (!view || !gEnabled) {
        if (completion)
            RunLoop::main().post([completion] { completion(true); });
        return;
    }
    auto fade = Transition::make(Transition::Type::fade);
    fade->duration = duration;
    fade->timingFunction = curveFor(options);
    fade->onStop = [completion](bool finished) {
        if (completion)
            completion(finished);
    };
    addAnimation(view->layer(), fade, "transition");
}

void ViewAnimation::setAnimationsEnabled(bool enabled)
{
    gEnabled = enabled;
}
bool ViewAnimation::areAnimationsEnabled()
{
    return gEnabled;
}

void ViewAnimation::performWithoutAnimation(Block actions)
{
    // Restoring the earlier value, not true, lets calls nest and leaves animations off if they
    // were off before.
    bool was = gEnabled;
    gEnabled = false;
    if (actions)
        actions();
    gEnabled = was;
}

bool ViewAnimation::isAnimating()
{
    return gEnabled && gBlockDepth > 0;
}

} // namespace kit
