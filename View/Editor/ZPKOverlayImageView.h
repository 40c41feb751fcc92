#pragma once

#include <memory>

#include "kit/ui/ImageView.h"

namespace kit {
class Button;
}
class ZPKOverlayImageView;

class ZPKOverlayImageViewDelegate {
public:
    virtual ~ZPKOverlayImageViewDelegate() = default;
    // The tick's touch target was tapped.
    virtual void tickTaped(ZPKOverlayImageView& overlay) = 0;
};

// The tick laid over one tile of the album grid: "icon_selected" or "icon_unselected" (22.5 points,
// 30 points in from the bottom-right corner) and a 40 x 40 touch target in that corner. A ticked
// tile shows the tick only, never an order number.
class ZPKOverlayImageView final : public kit::ImageView {
public:
    static constexpr double kTickSide = 22.5;
    static constexpr double kTickInset = 30;
    static constexpr double kTargetSide = 40;
    // The bounce of a changed tick: to 1.2 and back to 1.0, each step this long.
    static constexpr double kBounceStepSeconds = 0.08;

    static std::shared_ptr<ZPKOverlayImageView> create(const kit::Rect& frame);

    std::weak_ptr<ZPKOverlayImageViewDelegate> delegate;

    bool selected() const { return selected_; }
    // Shows the state; animated, the tick bounces.
    void setSelected(bool selected, bool animated);
    const std::shared_ptr<kit::ImageView>& innerImage() const { return innerImage_; }
    const std::shared_ptr<kit::Button>& innerButton() const { return innerButton_; }

protected:
    friend class kit::Creation;
    explicit ZPKOverlayImageView(const kit::Rect& frame) : kit::ImageView(frame) {}
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> innerImage_;
    std::shared_ptr<kit::Button> innerButton_;
    bool selected_ = false;
};
