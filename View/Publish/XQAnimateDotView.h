#pragma once

#include <memory>

#include "kit/base/NotificationCenter.h"
#include "kit/ui/View.h"

// The pulsing dot of a tag label: a white point with a ring that grows and fades, 1 s a beat. It
// pulses between startAnimation and stopAnimation, and follows the broadcasts
// "kNotificationTagDotAnimationStart" / "kNotificaitonTagDotAnimationStop" (posted by the trends
// home as it appears and disappears).
class XQAnimateDotView final : public kit::View {
public:
    static constexpr double kSide = 10;

    static std::shared_ptr<XQAnimateDotView> create();

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }

protected:
    friend class kit::Creation;
    XQAnimateDotView();
    void setup() override;

private:
    std::shared_ptr<kit::View> ring_;
    std::shared_ptr<kit::View> point_;
    bool animating_ = false;
    kit::ObserverToken startToken_;
    kit::ObserverToken stopToken_;
};
