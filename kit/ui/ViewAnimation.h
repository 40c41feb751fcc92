#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kit {

class View;

// Options of view animations (the platform's bits).
struct ViewAnimationOptions {
    static constexpr uint32_t none = 0;
    static constexpr uint32_t layoutSubviews = 1 << 0;
    static constexpr uint32_t allowUserInteraction = 1 << 1;
    static constexpr uint32_t beginFromCurrentState = 1 << 2;
    static constexpr uint32_t repeat = 1 << 3;
    static constexpr uint32_t autoreverse = 1 << 4;
    static constexpr uint32_t curveEaseInOut = 0 << 16;
    static constexpr uint32_t curveEaseIn = 1 << 16;
    static constexpr uint32_t curveEaseOut = 2 << 16;
    static constexpr uint32_t curveLinear = 3 << 16;
    static constexpr uint32_t transitionCrossDissolve = 5 << 20;
};

// Block-based view animation: the changes a block makes to the frame, bounds, center, transform,
// alpha and background colour of views in windows animate from what shows now to the new values.
// The model values change at once; the layers' presentation values move over the duration. The
// completion gets true when every animation of the block ran to its end, false when one was
// replaced by a later change of the same property or removed; it runs on the main loop.
class ViewAnimation final {
public:
    using Block = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    static void animateWithDuration(double duration, Block animations, Completion completion = nullptr);
    static void animateWithDuration(double duration, double delay, uint32_t options, Block animations,
                                    Completion completion = nullptr);
    // A spring: `dampingRatio` 1 settles without overshoot, smaller values oscillate; the velocity is
    // in distances per second.
    static void animateWithDuration(double duration, double delay, double dampingRatio, double initialVelocity,
                                    uint32_t options, Block animations, Completion completion = nullptr);
    // Cross-dissolves `view` into the state the block leaves it in.
    static void transitionWithView(const std::shared_ptr<View>& view, double duration, uint32_t options,
                                   Block animations, Completion completion = nullptr);

    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(Block actions);
    // Inside an animation block (and animations enabled).
    static bool isAnimating();
};

} // namespace kit
