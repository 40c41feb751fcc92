// A layer's running animations: the presentation hook, start and stop events on the main run loop,
// transactions and the display link.

#include <algorithm>
#include <cmath>

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Animation.h"
#include "kit/ui/LayerRendering.h"
#include "kit/ui/PopAnimation.h"

namespace kit {

// Runs layers' animations on the main run loop. Adding one hangs an animator on the layer as its
// hook; it keeps a copy of the animation with a start and a stop timer and applies its values to
// the presentation layer on request. The timers and removals lead to the animation's callbacks and
// delegate. Each entry also holds a token on the transactions open when it was added, so a
// completion is queued only after its frame is popped and the last such token goes. A display link
// is a separate timer that rearms itself for each frame.
bool& endlessAtStart(); // see drawEndlessAnimationsAtTheirStart

namespace {

// An animation that runs without end: one repeated for ever, or a number of times that outlasts
// any run of the program (2^31 turns of a slow rotation).
constexpr double kEndlessSeconds = 1e9;
bool runsWithoutEnd(const Animation& animation)
{
    // The limit catches finite durations too: 2^31 turns of one second last about 2.1e9 seconds,
    // which is over 1e9.
    const double active = animation.activeDuration();
    return !std::isfinite(active) || active >= kEndlessSeconds;
}

// Converts a media time to the run loop's clock.
double loopTimeFor(double mediaTime)
{
    // Only the distance from now carries over, since the two clocks need not share a zero. With
    // media time 10 and clock 500, media time 12 becomes 502. An infinite time stays infinite.
    return Clock::now() + (mediaTime - currentMediaTime());
}

void tellStart(const std::shared_ptr<Animation>& a)
{
    if (a->onStart)
        a->onStart();
    // The delegate is held weakly and may be gone; the lock keeps it alive during the call.
    if (auto d = a->delegate.lock())
        d->animationDidStart(*a);
}

void tellStop(const std::shared_ptr<Animation>& a, bool finished)
{
    if (a->onStop)
        a->onStop(finished);
    if (auto d = a->delegate.lock())
        d->animationDidStop(*a, finished);
}

class LayerAnimator;
// Weak, so the list keeps no animator alive. Expired entries stay until addAnimation makes another
// animator, so whoever walks the list must lock each one.
std::vector<std::weak_ptr<LayerAnimator>>& allAnimators()
{
    static std::vector<std::weak_ptr<LayerAnimator>> list;
    return list;
}

class LayerAnimator final : public LayerAnimationHook, public std::enable_shared_from_this<LayerAnimator> {
public:
    struct Entry {
        std::string key;
        std::shared_ptr<Animation> animation;
        bool started = false;
        // For both timers, 0 means that none is pending; finished and detach depend on this.
        RunLoop::TimerId startTimer = 0;
        RunLoop::TimerId stopTimer = 0;
        std::shared_ptr<void> transactionToken;
    };

    ~LayerAnimator() override
    {
        // The layer went away: nothing it ran can finish any more.
        for (auto& e : entries_)
            detach(e, false);
        if (!entries_.empty())
            layerAnimationRuns(false);
    }

    bool hasRunningAnimations(const Layer&) const override { return !entries_.empty(); }
    bool tellsWhenRunning() const override { return true; }

    void applyPresentationValues(const Layer& model, Layer& presentation, double) override
    {
        const double now = currentMediaTime();
        for (const auto& e : entries_) {
            // A frame may be drawn after the end but before the stop timer has fired; the
            // animation must no longer show then. One that is not removed on completion goes on
            // being applied.
            if (e.animation->removedOnCompletion && now >= e.animation->endTime())
                continue;
            const bool atStart = endlessAtStart() && runsWithoutEnd(*e.animation);
            e.animation->apply(atStart ? e.animation->beginTime : now, model, presentation);
        }
    }

    void add(const std::shared_ptr<Animation>& original, std::string key)
    {
        // A key names at most one animation, so the old one is stopped as unfinished first.
        // Animations with an empty key run side by side.
        if (!key.empty())
            remove(key);
        Entry e;
        e.key = std::move(key);
        e.animation = original->copy();
        // A begin time of 0 means now. It must be settled before both timers are computed from it.
        if (e.animation->beginTime == 0)
            e.animation->beginTime = currentMediaTime();
        e.transactionToken = Transaction::retainForAnimation();
        std::weak_ptr<LayerAnimator> weak = weak_from_this();
        // Serves only to find the entry again by comparison; the timers never read through it.
        // They hold the animator weakly, so a pending timer does not prolong its life.
        Animation* id = e.animation.get();
        e.startTimer = RunLoop::main().schedule(loopTimeFor(e.animation->beginTime), [weak, id] {
            if (auto self = weak.lock())
                self->started(id);
        });
        double end = e.animation->endTime();
        // An animation with an infinite end gets no stop timer and runs until it is removed.
        if (std::isfinite(end)) {
            e.stopTimer = RunLoop::main().schedule(loopTimeFor(end), [weak, id] {
                if (auto self = weak.lock())
                    self->finished(id);
            });
        }
        entries_.push_back(std::move(e));
        // Only the step from none to one is reported, matching the single report when the list
        // empties.
        if (entries_.size() == 1)
            layerAnimationRuns(true);
    }

    void remove(std::string_view key)
    {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
        if (it == entries_.end())
            return;
        Entry e = std::move(*it);
        entries_.erase(it);
        if (entries_.empty())
            layerAnimationRuns(false);
        detach(e, false);
    }

    void removeAll()
    {
        auto entries = std::move(entries_);
        entries_.clear();
        if (!entries.empty())
            layerAnimationRuns(false);
        for (auto& e : entries)
            detach(e, false);
    }

    std::shared_ptr<Animation> find(std::string_view key) const
    {
        // Animations added without a key cannot be looked up, even with an empty key.
        for (const auto& e : entries_)
            if (!e.key.empty() && e.key == key)
                return e.animation;
        return nullptr;
    }

    std::vector<std::string> keys() const
    {
        std::vector<std::string> k;
        for (const auto& e : entries_)
            if (!e.key.empty())
                k.push_back(e.key);
        return k;
    }

    size_t count() const { return entries_.size(); }

    // The latest finite end on the run loop's clock, never earlier than now. Endless animations
    // are left out, or there would be no useful end to wait for.
    double latestEnd(double now) const
    {
        double latest = now;
        for (const auto& e : entries_) {
            if (runsWithoutEnd(*e.animation))
                continue;
            double end = loopTimeFor(e.animation->endTime());
            if (std::isfinite(end) && end > latest)
                latest = end;
        }
        return latest;
    }

private:
    void started(Animation* id)
    {
        for (auto& e : entries_) {
            if (e.animation.get() != id)
                continue;
            e.started = true;
            e.startTimer = 0;
            // The callback may add or remove animations and so invalidate the entry reference. The
            // copy keeps the animation alive, and the return below avoids going on with a changed
            // list.
            auto a = e.animation;
            tellStart(a);
            return;
        }
    }

    void finished(Animation* id)
    {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.animation.get() == id; });
        if (it == entries_.end())
            return;
        // From here detach takes a finite animation as already ended, so a callback that removes
        // it does not cause a second stop.
        it->stopTimer = 0;
        auto a = it->animation;
        // Taken out of the entry, because an animation that stays after completion must not hold
        // its transaction open. The local copy delays the release until the stop has been told.
        std::shared_ptr<void> token = it->transactionToken;
        it->transactionToken.reset();
        // The stop timer can come first, for instance when begin and end coincide. The start is
        // then told here and its timer cancelled, so it is told once and before the stop.
        if (!it->started) {
            it->started = true;
            if (it->startTimer)
                RunLoop::main().cancel(it->startTimer);
            it->startTimer = 0;
            tellStart(a);
        }
        if (a->removedOnCompletion) {
            // Look the entry up again: the start callback may have changed the list.
            auto again = std::find_if(entries_.begin(), entries_.end(),
                                      [&](const Entry& e) { return e.animation.get() == id; });
            if (again != entries_.end()) {
                entries_.erase(again);
                if (entries_.empty())
                    layerAnimationRuns(false);
            }
        }
        // Told after the entry is erased, so the callback already sees the layer without it and
        // can add a new animation under the same key.
        tellStop(a, true);
        token.reset(); // may run a transaction's completion (queued)
    }

    // Takes an entry out of service; its delegate hears of the stop on the next loop pass.
    static void detach(Entry& e, bool finishedFlag)
    {
        if (e.startTimer)
            RunLoop::main().cancel(e.startTimer);
        if (e.stopTimer)
            RunLoop::main().cancel(e.stopTimer);
        // Must be worked out before the ids are cleared. A pending stop timer means the end is
        // still ahead; an endless animation never had one, so its infinite end counts as running.
        bool wasRunning = e.stopTimer != 0 || !std::isfinite(e.animation->endTime());
        e.startTimer = e.stopTimer = 0;
        if (!wasRunning)
            return; // already told of its end
        auto a = e.animation;
        auto token = std::move(e.transactionToken);
        // Posted, so no callback runs in the middle of a removal. The token travels along and is
        // let go after the stop, which puts a transaction's completion behind it in the queue.
        RunLoop::main().post([a, token, finishedFlag]() mutable {
            tellStop(a, finishedFlag);
            token.reset();
        });
    }

    std::vector<Entry> entries_;
};

LayerAnimator* animatorOf(const Layer& layer)
{
    // Gives null for a layer without a hook as well as for one with a hook of another kind.
    return dynamic_cast<LayerAnimator*>(layer.animationHook());
}

} // namespace

void addAnimation(Layer& layer, const std::shared_ptr<Animation>& animation, std::string key)
{
    if (!animation)
        return;
    auto* animator = animatorOf(layer);
    if (!animator) {
        auto made = std::make_shared<LayerAnimator>();
        animator = made.get();
        auto& list = allAnimators();
        std::erase_if(list, [](const auto& w) { return w.expired(); });
        list.push_back(made);
        layer.setAnimationHook(made);
    }
    animator->add(animation, std::move(key));
}

void removeAnimation(Layer& layer, std::string_view key)
{
    if (auto* a = animatorOf(layer))
        a->remove(key);
}

void removeAllAnimations(Layer& layer)
{
    if (auto* a = animatorOf(layer))
        a->removeAll();
}

std::shared_ptr<Animation> animationForKey(const Layer& layer, std::string_view key)
{
    auto* a = animatorOf(layer);
    return a ? a->find(key) : nullptr;
}

std::vector<std::string> animationKeys(const Layer& layer)
{
    auto* a = animatorOf(layer);
    return a ? a->keys() : std::vector<std::string>{};
}

// Includes animations that have ended but stay because they are not removed on completion.
size_t runningAnimationCount()
{
    size_t n = 0;
    for (const auto& w : allAnimators())
        if (auto a = w.lock())
            n += a->count();
    return n;
}

namespace {
struct OutsideAnimations {
    double end = 0;
    double notedAt = 0; // the clock when the latest end was noted
};

// The latest noted end, forgotten once passed. A clock set back since (a test's virtual clock
// starts again) forgets it too: it was noted on the old time, which no motion of now reaches.
OutsideAnimations& outsideAnimations()
{
    static OutsideAnimations noted;
    const double now = Clock::now();
    // With an end of 105 noted at 100, a clock of 103 keeps it, 105 drops it as passed, and 2
    // drops it because the clock went back.
    if (now < noted.notedAt || now >= noted.end)
        noted = {};
    return noted;
}

double outsideAnimationsEnd()
{
    return outsideAnimations().end;
}
} // namespace

void noteAnimationRunsUntil(double clockTime)
{
    // Goes through the accessor so that a stale end is dropped first and cannot win the maximum
    // below.
    auto& noted = outsideAnimations();
    noted.end = std::max(noted.end, clockTime);
    noted.notedAt = std::max(noted.notedAt, Clock::now());
}

bool& endlessAtStart()
{
    static bool on = false;
    return on;
}

void drawEndlessAnimationsAtTheirStart(bool on)
{
    endlessAtStart() = on;
}

double latestAnimationEnd()
{
    double now = Clock::now();
    // Starting from now keeps the result from lying in the past, even when nothing runs.
    double latest = std::max({now, outsideAnimationsEnd(), latestConstraintAnimationEnd()});
    for (const auto& w : allAnimators())
        if (auto a = w.lock())
            latest = std::max(latest, a->latestEnd(now));
    return latest;
}

// --- Transactions -----------------------------------------------------------------------------------

namespace {

// Waits for the animations of one transaction; its completion is queued when the last one lets go.
struct TransactionGroup {
    std::function<void()> completion;
    ~TransactionGroup()
    {
        // Posted rather than called, since the last reference may go while an animator or commit
        // is still at work.
        if (completion)
            RunLoop::main().post(std::move(completion));
    }
};

struct TransactionFrame {
    std::shared_ptr<TransactionGroup> group = std::make_shared<TransactionGroup>();
    // A nested transaction starts from the defaults; it does not inherit the duration, timing or
    // disabled actions of the outer one.
    double duration = Animation::defaultDuration;
    std::optional<TimingFunction> timing;
    bool disableActions = false;
};

std::vector<TransactionFrame>& frames()
{
    static std::vector<TransactionFrame> stack;
    return stack;
}

struct Tokens {
    std::vector<std::shared_ptr<TransactionGroup>> groups;
};

} // namespace

void Transaction::begin()
{
    frames().emplace_back();
}

void Transaction::commit()
{
    // Drops the frame's own share of the group. If no animation holds it, the completion is queued
    // right here. A commit without a begin does nothing.
    if (!frames().empty())
        frames().pop_back();
}

void Transaction::setCompletionBlock(std::function<void()> completion)
{
    // Replaces a completion set earlier in the same transaction. With none open there is nothing
    // to wait for, so it is queued at once.
    if (!frames().empty())
        frames().back().group->completion = std::move(completion);
    else if (completion)
        RunLoop::main().post(std::move(completion));
}

void Transaction::setAnimationDuration(double seconds)
{
    if (!frames().empty())
        frames().back().duration = seconds;
}

double Transaction::animationDuration()
{
    return frames().empty() ? Animation::defaultDuration : frames().back().duration;
}

void Transaction::setAnimationTimingFunction(std::optional<TimingFunction> function)
{
    if (!frames().empty())
        frames().back().timing = function;
}

std::optional<TimingFunction> Transaction::animationTimingFunction()
{
    return frames().empty() ? std::nullopt : frames().back().timing;
}

void Transaction::setDisableActions(bool disable)
{
    if (!frames().empty())
        frames().back().disableActions = disable;
}

bool Transaction::disableActions()
{
    return !frames().empty() && frames().back().disableActions;
}

int Transaction::depth()
{
    return int(frames().size());
}

std::shared_ptr<void> Transaction::retainForAnimation()
{
    if (frames().empty())
        return nullptr;
    auto t = std::make_shared<Tokens>();
    // Holds every open transaction, not just the innermost: an animation added two levels deep
    // delays both completions.
    for (auto& f : frames())
        t->groups.push_back(f.group);
    return t;
}

// --- Display link -----------------------------------------------------------------------------------

std::shared_ptr<DisplayLink> DisplayLink::create(std::function<void(DisplayLink&)> callback)
{
    // The link must live in a shared pointer, because schedule and fire ask for one to itself.
    // Nothing runs until start is called.
    return std::make_shared<DisplayLink>(std::move(callback));
}

DisplayLink::DisplayLink(std::function<void(DisplayLink&)> callback) : callback_(std::move(callback)) {}

DisplayLink::~DisplayLink()
{
    if (timer_)
        RunLoop::main().cancel(timer_);
}

void DisplayLink::start()
{
    // A second start would set a second timer chain beside the first.
    if (running_)
        return;
    running_ = true;
    schedule();
}

void DisplayLink::invalidate()
{
    running_ = false;
    if (timer_)
        RunLoop::main().cancel(timer_);
    timer_ = 0;
}

void DisplayLink::setPaused(bool paused)
{
    if (paused_ == paused)
        return;
    paused_ = paused;
    // Pausing leaves the pending timer alone, and fire lets it lapse. If the link resumes before
    // that, the timer is still set and no second one may be added.
    if (running_ && !paused_ && !timer_)
        schedule();
}

void DisplayLink::schedule()
{
    std::weak_ptr<DisplayLink> weak = weak_from_this();
    // The timer holds the link weakly, so the owner must keep it. Each interval counts from now,
    // so a late frame shifts the following ones instead of bunching them.
    timer_ = RunLoop::main().schedule(Clock::now() + frameInterval, [weak] {
        if (auto self = weak.lock())
            self->fire();
    });
}

void DisplayLink::fire()
{
    // This timer has fired; cleared even when paused, so that setPaused can see that a new one is
    // needed.
    timer_ = 0;
    if (!running_ || paused_)
        return;
    timestamp_ = currentMediaTime();
    auto keep = shared_from_this();
    // Set before the callback, so that an invalidate from inside it cancels the next frame too.
    schedule();
    if (callback_)
        callback_(*this);
}

} // namespace kit
