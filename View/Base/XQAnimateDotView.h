#pragma once

#include <memory>

#include "kit/base/NotificationCenter.h"
#include "kit/ui/View.h"

// The pulsing dot of a tag label, 20 x 20: a dark translucent circle (16 points) holding a white
// point (6 points) that beats. The beat is a 2.8 s cycle on the point's scale (1.0, 0.6, 1.4, 0.6,
// 1.0 over the first 1.2 s, then stillness), repeated without end. It starts on startAnimation or
// the broadcast "kNotificationTagDotAnimationStart", only while the dot's label sits on a view, and
// stops on stopAnimation or "kNotificaitonTagDotAnimationStop" (the trends lists post both as they
// appear and disappear, so every dot on screen beats together).
class XQAnimateDotView final : public kit::View {
public:
    static constexpr double kSide = 20;
    // The key of the beat on the inner point's layer.
    static constexpr const char* kPulseKey = "smallAni";

    static std::shared_ptr<XQAnimateDotView> create();

    void startAnimation();
    void addAnimation();
    void stopAnimation();
    // The older beat made of chained view animations (scale 0.6, 1.4, 1.0, then again 2 s later);
    // it repeats only while `stop` is clear.
    void animationViews();
    // The keyframe beat is on the inner point.
    bool isAnimating() const;
    bool stop() const { return stop_; }

    std::shared_ptr<kit::View> bigCircle() const { return bigCircle_; }
    std::shared_ptr<kit::View> smalCircle() const { return smalCircle_; }

protected:
    friend class kit::Creation;
    XQAnimateDotView();
    void setup() override;

private:
    bool stop_ = false;
    std::shared_ptr<kit::View> bigCircle_;
    std::shared_ptr<kit::View> smalCircle_;
    kit::ObserverToken startToken_;
    kit::ObserverToken stopToken_;
};
