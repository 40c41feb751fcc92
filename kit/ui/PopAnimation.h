#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Animation.h"
#include "kit/ui/LayoutConstraint.h"

// The spring-animation library's stand-in: basic and spring animations of named layer properties,
// on the same engine as layer animations. Unlike layer animations, these leave the layer's model
// value at the end value when they finish.
namespace kit {
// Animations that run outside layers (a scroll view's animated offset) tell until when (kit::Clock
// time) they run, so that latestAnimationEnd covers them too.
void noteAnimationRunsUntil(double clockTime);
// The latest end (kit::Clock time) of the layout-constraint animations below that still run, for
// latestAnimationEnd; the current time when none runs. Asked of the running animations themselves,
// so an ended one, or one whose constraint is gone, holds no later wait.
double latestConstraintAnimationEnd();
} // namespace kit

namespace kit::pop {

// Property names (values: scale XY as a Point of x and y scales; the others as their key path's).
inline constexpr const char* kLayerScaleXY = "scaleXY";
inline constexpr const char* kLayerOpacity = "opacity";
inline constexpr const char* kLayerPosition = "position";
inline constexpr const char* kLayerRotation = "transform.rotation.z";
inline constexpr const char* kLayerBounds = "bounds";
inline constexpr const char* kLayerBackgroundColor = "backgroundColor";

class PropertyAnimation {
public:
    virtual ~PropertyAnimation() = default;
    std::string property;
    // None: from the layer's value when it starts.
    AnimationValue fromValue;
    AnimationValue toValue;
    // Media time of the start (kit::currentMediaTime() + a delay); 0 means at once.
    double beginTime = 0;
    std::function<void(bool finished)> completionBlock;

    // The engine's animation of one key path with the given from and to.
    virtual std::shared_ptr<kit::BasicAnimation> make(std::string keyPath, AnimationValue from,
                                                      AnimationValue to) const = 0;
};

class BasicAnimation final : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> animationWithPropertyNamed(std::string name);
    double duration = 0.4;
    TimingFunction timingFunction = TimingFunction::easeInEaseOut();
    std::shared_ptr<kit::BasicAnimation> make(std::string keyPath, AnimationValue from,
                                              AnimationValue to) const override;
};

class SpringAnimation final : public PropertyAnimation {
public:
    static std::shared_ptr<SpringAnimation> animationWithPropertyNamed(std::string name);
    // 0 to 20: how much it overshoots; 4 by default.
    double springBounciness = 4;
    // 0 to 20: how fast it moves; 12 by default.
    double springSpeed = 12;
    // When set (> 0), these replace bounciness and speed.
    double dynamicsTension = 0;
    double dynamicsFriction = 0;
    double dynamicsMass = 1;
    double velocity = 0;
    SpringCurve curve() const;
    std::shared_ptr<kit::BasicAnimation> make(std::string keyPath, AnimationValue from,
                                              AnimationValue to) const override;
};

void addAnimation(Layer& layer, const std::shared_ptr<PropertyAnimation>& animation, const std::string& key);

// The library's layout-constraint property: the animation moves the constraint's constant (values
// as doubles; no from value: the constant when the animation begins). It runs frame by frame on the
// kit clock from its begin time; when it begins it stops every other animation of that constraint
// (their completions get false), and a new animation under a running key replaces it. At the end
// the constant holds the to value. The animation keeps only a weak hold on the constraint.
inline constexpr const char* kLayoutConstraintConstant = "layoutConstraint.constant";
void addAnimation(LayoutConstraint& constraint, const std::shared_ptr<PropertyAnimation>& animation,
                  const std::string& key);
void removeAnimation(LayoutConstraint& constraint, const std::string& key);
bool hasAnimation(const LayoutConstraint& constraint, const std::string& key);
void removeAnimation(Layer& layer, const std::string& key);
bool hasAnimation(const Layer& layer, const std::string& key);

} // namespace kit::pop
