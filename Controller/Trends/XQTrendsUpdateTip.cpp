/*
 * Builds the tip button and animates it by transform alone: the frame from make() stays at y -30,
 * the translation of 94 shows it at y 64, and the identity transform takes it back up.
 */
#include "Controller/Trends/XQTrendsUpdateTip.h"

#include <string>

#include "core/XQTheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewAnimation.h"

namespace XQTrendsUpdateTip {

std::shared_ptr<kit::Button> make(double width)
{
    auto tip = kit::Button::buttonWithType(kit::Button::Type::custom);
    tip->setFrame({0, -30, width, 30});
    tip->setBackgroundColor(XQTheme::deepTeal.withAlpha(0.9));
    tip->titleLabel()->setFont(kit::Font::systemFont(12));
    tip->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    tip->setTitle("为你推荐了 10 条新内容", kit::ControlState::normal);
    return tip;
}

void show(const std::shared_ptr<kit::Button>& tip, int32_t count, std::function<void()> done)
{
    tip->setTitle("为你推荐了 " + std::to_string(count) + " 条新内容", kit::ControlState::normal);
    std::weak_ptr<kit::Button> weakTip = tip;
    // `done` is called without a check at the end of the chain, so it must hold a callable.
    kit::ViewAnimation::animateWithDuration(
        0.5, [tip] { tip->setTransform(kit::AffineTransform::makeTranslation(0, 94)); },
        [weakTip, done = std::move(done)](bool) {
            auto tip = weakTip.lock();
            if (!tip)
                return;
            // The 4 is the delay before the way back; from here the block holds the tip strongly
            // until it has moved.
            kit::ViewAnimation::animateWithDuration(
                0.5, 4, kit::ViewAnimationOptions::curveLinear,
                [tip] { tip->setTransform(kit::AffineTransform::identity()); }, [done](bool) { done(); });
        });
}

} // namespace XQTrendsUpdateTip
