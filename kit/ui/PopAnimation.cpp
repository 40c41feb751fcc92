#include "kit/ui/PopAnimation.h"

#include <algorithm>

namespace kit::pop {

namespace {
constexpr const char* kKeyPrefix = "pop.";
}

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithPropertyNamed(std::string name)
{
    auto a = std::make_shared<BasicAnimation>();
    a->property = std::move(name);
    return a;
}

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
    if (dynamicsTension > 0)
        return {dynamicsMass > 0 ? dynamicsMass : 1, dynamicsTension, dynamicsFriction, velocity};
    // Bounciness lowers the damping ratio; speed raises the natural frequency.
    double ratio = std::clamp(1.0 - std::clamp(springBounciness, 0.0, 20.0) / 25.0, 0.2, 1.0);
    double w0 = 6 + std::clamp(springSpeed, 0.0, 20.0);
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
        longest = std::max(longest, a->effectiveDuration());
        group->animations.push_back(a);
    }
    group->duration = longest;
    group->beginTime = animation->beginTime;
    group->fillMode = FillMode::both;
    group->removedOnCompletion = false;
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
                        if constexpr (!std::is_same_v<T, std::shared_ptr<Image>> && !std::is_same_v<T, std::monostate>)
                            l->setValueForKeyPath(keyPath, LayerValue{v});
                    },
                    to);
            }
            removeAnimation(*l, fullKey.substr(4));
        }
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

} // namespace kit::pop
