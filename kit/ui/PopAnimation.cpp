/*
 * Turns property animations into engine animations for layers, and drives animations of layout
 * constraints frame by frame itself. For a layer, addAnimation builds an engine animation for each
 * key path, groups them, and lets the group's stop handler write the end values into the model.
 * For a constraint, each run sits in a static table under its constraint and key while a display
 * link steps it. Runs leave that table through endConstraintRun, which also stops the link and
 * calls the completion.
 */
#include "kit/ui/PopAnimation.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "kit/base/Clock.h"

namespace kit::pop {

namespace {
// Keeps these keys apart from other animations on the layer. The stop handler strips it with
// substr(4), so its length and that number must change together.
constexpr const char* kKeyPrefix = "pop.";
}

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithPropertyNamed(std::string name)
{
    auto a = std::make_shared<BasicAnimation>();
    a->property = std::move(name);
    return a;
}

// The begin time and completion are not copied here: addAnimation puts them on the group.
std::shared_ptr<kit::BasicAnimation> BasicAnimation::make(std::string keyPath, AnimationValue from,
                                                          AnimationValue to) const
{
    auto a = kit::BasicAnimation::make(std::move(keyPath));
    a->fromValue = std::move(from);
    a->toValue = std::move(to);
    a->duration = duration;
    a->timingFunction = timingFunction;
    return a;
}

std::shared_ptr<SpringAnimation> SpringAnimation::animationWithPropertyNamed(std::string name)
{
    auto a = std::make_shared<SpringAnimation>();
    a->property = std::move(name);
    return a;
}

SpringCurve SpringAnimation::curve() const
{
    // A positive tension switches to the explicit constants, and bounciness and speed are then
    // ignored. A mass of zero or less becomes 1.
    if (dynamicsTension > 0)
        return {dynamicsMass > 0 ? dynamicsMass : 1, dynamicsTension, dynamicsFriction, velocity};
    // Bounciness lowers the damping ratio; speed raises the natural frequency.
    double ratio = std::clamp(1.0 - std::clamp(springBounciness, 0.0, 20.0) / 25.0, 0.2, 1.0);
    double w0 = 6 + std::clamp(springSpeed, 0.0, 20.0);
    // With mass 1, stiffness is w0 squared and damping is 2 * ratio * w0. The defaults, bounciness
    // 4 and speed 12, give ratio 0.84 and w0 18, so stiffness 324 and damping 30.24.
    return {1, w0 * w0, 2 * ratio * w0, velocity};
}

std::shared_ptr<kit::BasicAnimation> SpringAnimation::make(std::string keyPath, AnimationValue from,
                                                           AnimationValue to) const
{
    auto a = kit::SpringAnimation::make(std::move(keyPath));
    SpringCurve c = curve();
    a->mass = c.mass;
    a->stiffness = c.stiffness;
    a->damping = c.damping;
    a->initialVelocity = c.initialVelocity;
    a->fromValue = std::move(from);
    a->toValue = std::move(to);
    // A spring has no duration of its own; it runs for the time its curve needs to settle.
    a->duration = c.settlingDuration();
    return a;
}

void addAnimation(Layer& layer, const std::shared_ptr<PropertyAnimation>& animation, const std::string& key)
{
    if (!animation)
        return;
    const std::string fullKey = kKeyPrefix + key;
    // Each part: key path, from, to.
    std::vector<std::tuple<std::string, AnimationValue, AnimationValue>> parts;
    // The scale pair is not passed on as a key path, so it is split into x and y. An end that
    // holds no Point goes on as a default AnimationValue.
    if (animation->property == kLayerScaleXY) {
        auto from = std::get_if<Point>(&animation->fromValue);
        auto to = std::get_if<Point>(&animation->toValue);
        parts.emplace_back("transform.scale.x", from ? AnimationValue(from->x) : AnimationValue(),
                           to ? AnimationValue(to->x) : AnimationValue());
        parts.emplace_back("transform.scale.y", from ? AnimationValue(from->y) : AnimationValue(),
                           to ? AnimationValue(to->y) : AnimationValue());
    } else {
        parts.emplace_back(animation->property, animation->fromValue, animation->toValue);
    }
    auto group = AnimationGroup::make();
    double longest = 0;
    for (auto& [path, from, to] : parts) {
        auto a = animation->make(path, from, to);
        a->fillMode = FillMode::both;
        // The group lasts as long as its longest part, so no part is cut short.
        longest = std::max(longest, a->effectiveDuration());
        group->animations.push_back(a);
    }
    group->duration = longest;
    group->beginTime = animation->beginTime;
    group->fillMode = FillMode::both;
    // The finished group stays on the layer, holding the end value, until the stop handler has
    // updated the model; otherwise the old model value could show for a moment.
    group->removedOnCompletion = false;
    // A strong pointer in the handler could keep the layer alive through its own animation.
    std::weak_ptr<Layer> weakLayer = layer.weak_from_this();
    auto finalValues = parts;
    group->onStop = [weakLayer, finalValues, fullKey, done = animation->completionBlock](bool finished) {
        auto l = weakLayer.lock();
        if (l && finished) {
            // The model takes the end value, then the finished animation goes.
            for (const auto& [path, from, to] : finalValues) {
                const auto& keyPath = path; // clang 14 cannot capture a structured binding in a lambda
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        // Images and empty values are not written, so without a to value the model
                        // keeps what it had.
                        if constexpr (!std::is_same_v<T, std::shared_ptr<Image>> && !std::is_same_v<T, std::monostate>)
                            l->setValueForKeyPath(keyPath, LayerValue{v});
                    },
                    to);
            }
            removeAnimation(*l, fullKey.substr(4));
        }
        // Called even when the layer is gone or the animation was cut short; in those cases the
        // model was left alone.
        if (done)
            done(finished);
    };
    kit::addAnimation(layer, group, fullKey);
}

void removeAnimation(Layer& layer, const std::string& key)
{
    auto a = animationForKey(layer, kKeyPrefix + key);
    if (!a)
        return;
    kit::removeAnimation(layer, kKeyPrefix + key);
}

bool hasAnimation(const Layer& layer, const std::string& key)
{
    return animationForKey(layer, kKeyPrefix + key) != nullptr;
}

// --- Layout-constraint constants ----------------------------------------------------------------

namespace {

struct ConstraintRun {
    std::weak_ptr<LayoutConstraint> constraint;
    std::shared_ptr<PropertyAnimation> animation;
    double begin = 0; // media time
    double duration = 0;
    // Stays empty, when the animation names no start, until the first frame at or after `begin`.
    std::optional<double> from;
    double to = 0;
    std::shared_ptr<DisplayLink> link;
};

using ConstraintRuns = std::map<const LayoutConstraint*, std::map<std::string, std::shared_ptr<ConstraintRun>>>;

// The raw constraint pointers are only keys and are never dereferenced; a run reaches its
// constraint through its weak pointer.
ConstraintRuns& constraintRuns()
{
    static ConstraintRuns runs;
    return runs;
}

// Both callers pass the current constant as fallback, so an animation without a double as its to
// value ends where the constant stood when it was added.
double constraintValue(const AnimationValue& value, double fallback)
{
    if (auto d = std::get_if<double>(&value))
        return *d;
    return fallback;
}

// The share of the way done `t` seconds after the begin (springs may pass 1).
double constraintProgress(const PropertyAnimation& animation, double t, double duration)
{
    if (auto spring = dynamic_cast<const SpringAnimation*>(&animation))
        return spring->curve().position(t);
    // Time is clamped to the duration here, and a duration of zero counts as complete, which
    // avoids dividing by it.
    if (auto basic = dynamic_cast<const BasicAnimation*>(&animation))
        return basic->timingFunction.evaluate(duration > 0 ? std::clamp(t / duration, 0.0, 1.0) : 1.0);
    return 1;
}

// Takes the run out of the table (when it is still the one under its key) and tells its end.
void endConstraintRun(const LayoutConstraint* owner, const std::string& key, const std::shared_ptr<ConstraintRun>& run,
                      bool finished)
{
    auto& runs = constraintRuns();
    if (auto it = runs.find(owner); it != runs.end()) {
        if (auto k = it->second.find(key); k != it->second.end() && k->second == run)
            it->second.erase(k);
        if (it->second.empty())
            runs.erase(it);
    }
    // The table is already updated and the link stopped before the completion runs, so the block
    // can add a new animation under the same key.
    if (run->link)
        run->link->invalidate();
    if (auto done = run->animation->completionBlock)
        done(finished);
}

void stepConstraintRun(const LayoutConstraint* owner, const std::string& key, const std::shared_ptr<ConstraintRun>& run,
                       double now)
{
    auto constraint = run->constraint.lock();
    if (!constraint) {
        endConstraintRun(owner, key, run, false);
        return;
    }
    // Still in its delay: the constant is left alone.
    if (now < run->begin)
        return;
    if (!run->from) {
        // Read now and not when added, so changes made during the delay count.
        run->from = constraint->constant();
        // Beginning stops the constraint's other animations.
        std::vector<std::pair<std::string, std::shared_ptr<ConstraintRun>>> others;
        if (auto it = constraintRuns().find(owner); it != constraintRuns().end())
            for (const auto& [otherKey, other] : it->second)
                if (other != run)
                    others.emplace_back(otherKey, other);
        // Works on a copy because ending a run erases it from the map just walked, and its
        // completion may change the table further.
        for (const auto& [otherKey, other] : others)
            endConstraintRun(owner, otherKey, other, false);
    }
    double t = now - run->begin;
    // The exact end value is set before the completion runs, since a spring may only be near it by
    // now. A zero duration ends on the first due frame.
    if (t >= run->duration) {
        constraint->setConstant(run->to);
        endConstraintRun(owner, key, run, true);
        return;
    }
    // From 100 to 200, a progress of 0.25 gives 125, and a spring at 1.1 gives 210.
    constraint->setConstant(*run->from +
                            (run->to - *run->from) * constraintProgress(*run->animation, t, run->duration));
}

// Ends (unfinished) the runs of constraints that are gone, as their next frame would: their owners'
// addresses may be taken by new constraints, which must not find a run of another.
void pruneConstraintRuns()
{
    std::vector<std::tuple<const LayoutConstraint*, std::string, std::shared_ptr<ConstraintRun>>> gone;
    for (const auto& [owner, byKey] : constraintRuns())
        for (const auto& [key, run] : byKey)
            if (run->constraint.expired())
                gone.emplace_back(owner, key, run);
    // Ending runs changes the table, so it waits until the walk over it is over; the list holds
    // its own keys and run pointers.
    for (const auto& [owner, key, run] : gone)
        endConstraintRun(owner, key, run, false);
}

} // namespace

void addAnimation(LayoutConstraint& constraint, const std::shared_ptr<PropertyAnimation>& animation,
                  const std::string& key)
{
    if (!animation)
        return;
    pruneConstraintRuns();
    // The replaced run ends, and its completion runs, before the constant is read below.
    removeAnimation(constraint, key);
    auto run = std::make_shared<ConstraintRun>();
    run->constraint = constraint.weak_from_this();
    run->animation = animation;
    double mediaNow = currentMediaTime();
    run->begin = animation->beginTime > 0 ? animation->beginTime : mediaNow;
    if (auto spring = std::dynamic_pointer_cast<SpringAnimation>(animation))
        run->duration = spring->curve().settlingDuration();
    else if (auto basic = std::dynamic_pointer_cast<BasicAnimation>(animation))
        run->duration = basic->duration;
    // A given from value of another type than double falls back to the current constant; a missing
    // one leaves `from` empty for the first due frame.
    if (!std::holds_alternative<std::monostate>(animation->fromValue))
        run->from = constraintValue(animation->fromValue, constraint.constant());
    run->to = constraintValue(animation->toValue, constraint.constant());
    const LayoutConstraint* owner = &constraint;
    constraintRuns()[owner][key] = run;
    // The run owns its link, so a strong pointer in the link's callback would form a cycle and
    // neither would be freed.
    std::weak_ptr<ConstraintRun> weakRun = run;
    run->link = DisplayLink::create([owner, key, weakRun](DisplayLink& link) {
        if (auto r = weakRun.lock())
            stepConstraintRun(owner, key, r, link.timestamp());
    });
    run->link->start();
}

void removeAnimation(LayoutConstraint& constraint, const std::string& key)
{
    auto& runs = constraintRuns();
    auto it = runs.find(&constraint);
    if (it == runs.end())
        return;
    auto k = it->second.find(key);
    if (k == it->second.end())
        return;
    // This copy keeps the run alive while endConstraintRun erases the table entry that `k` points
    // to.
    auto run = k->second;
    endConstraintRun(&constraint, key, run, false);
}

bool hasAnimation(const LayoutConstraint& constraint, const std::string& key)
{
    auto it = constraintRuns().find(&constraint);
    return it != constraintRuns().end() && it->second.count(key) > 0;
}

} // namespace kit::pop

double kit::latestConstraintAnimationEnd()
{
    // Runs are timed in media time, but the answer is in Clock time, so the time left is added to
    // the Clock's now. With begin 10, duration 0.5 and media time 10.2, 0.3 is left. One frame is
    // added because a run ends on the first frame at or after its end; an overdue run counts as 0
    // left.
    const double clockNow = Clock::now();
    const double mediaNow = currentMediaTime();
    double latest = clockNow;
    for (const auto& [owner, byKey] : pop::constraintRuns())
        for (const auto& [key, run] : byKey)
            if (!run->constraint.expired())
                latest = std::max(latest, clockNow + std::max(0.0, run->begin + run->duration - mediaNow) +
                                              DisplayLink::frameInterval);
    return latest;
}
