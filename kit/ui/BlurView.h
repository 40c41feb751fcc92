#pragma once

#include <memory>
#include <optional>

#include "kit/ui/View.h"

namespace kit {

// A view that shows what lies beneath it blurred and tinted (the underlying view is the superview
// unless another is set). The blur is taken when the view joins a superview, after it is laid out
// and on updateBlur; the view's own subviews are drawn on top as usual.
class BlurView : public View {
public:
    static std::shared_ptr<BlurView> create(const Rect& frame = {});

    double blurRadius() const { return blurRadius_; }
    void setBlurRadius(double radius);
    const std::optional<Color>& blurTintColor() const { return tint_; }
    void setBlurTintColor(std::optional<Color> tint);
    std::shared_ptr<View> underlyingView() const;
    void setUnderlyingView(std::weak_ptr<View> view);

    // Takes the picture of what lies beneath now.
    void updateBlur();

protected:
    friend class Creation;
    explicit BlurView(const Rect& frame = {});

    void didMoveToSuperview() override;
    void layoutSubviews() override;

private:
    void scheduleUpdate();

    double blurRadius_ = 20;
    std::optional<Color> tint_ = Color::fromRGBA(1, 1, 1, 0.3);
    std::weak_ptr<View> underlying_;
    bool updateScheduled_ = false;
};

} // namespace kit
