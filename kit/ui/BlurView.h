#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "kit/ui/View.h"

namespace kit {

// A view that shows what lies beneath it blurred and tinted (the underlying view is the superview
// unless another is set). The blur is taken when the view joins a superview, after it is laid out
// and on updateBlur; the view's own subviews are drawn on top as usual.
//
// A live blur view instead shows everything the screen draws beneath it, lower windows included,
// and follows it: before each frame (updateLiveBlurs) it takes a new blur when something beneath
// changed. To stay cheap every frame it blurs a copy drawn at an eighth of the screen's pixels per
// point, which the layer scales back up; for a strong blur the two look the same.
//
// The vibrancy form of a blur (createVibrancy) takes no picture of its own: it is placed over a
// blur view and what its content view draws is blended into that blur at the vibrancy's strength,
// so white rings and rules take on the colours beneath instead of standing out plainly. Subviews
// added to the vibrancy view itself are drawn plainly over its content view; the content view
// fills the view, follows its size and does not clip.
class BlurView : public View {
public:
    static std::shared_ptr<BlurView> create(const Rect& frame = {});
    // The vibrancy form of blur's effect, to be placed on (or inside) blur.
    static std::shared_ptr<BlurView> createVibrancy(const BlurView& blur, const Rect& frame = {});

    bool isVibrancy() const { return vibrancy_; }
    // Vibrancy form: the view whose drawing is blended into the blur beneath; else null.
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    // How much of the content view's drawing shows over the blur (vibrancy form).
    static constexpr double kVibrancyStrength = 0.6;

    double blurRadius() const { return blurRadius_; }
    void setBlurRadius(double radius);
    const std::optional<Color>& blurTintColor() const { return tint_; }
    void setBlurTintColor(std::optional<Color> tint);
    std::shared_ptr<View> underlyingView() const;
    void setUnderlyingView(std::weak_ptr<View> view);

    // Takes the picture of what lies beneath now.
    void updateBlur();

    bool isLive() const { return live_; }
    void setLive(bool live);
    // Live blur views: the shown ones whose beneath changed since their last picture take a new one.
    // The screen compositor calls this before it draws a frame.
    static void updateLiveBlurs();
    // The live picture is drawn at the screen scale divided by this.
    static constexpr double kLiveDownscale = 8;
    // Pictures taken so far (tests and benchmarks tell a skipped frame from a new picture).
    uint64_t blurCount() const { return blurCount_; }

protected:
    friend class Creation;
    explicit BlurView(const Rect& frame = {});

    void didMoveToSuperview() override;
    void layoutSubviews() override;

private:
    void scheduleUpdate();
    void updateLiveBlur();
    // The view and its superviews are shown (not hidden, not fully transparent) in a shown window.
    bool isShownOnScreen() const;

    void makeVibrancy();

    double blurRadius_ = 20;
    std::optional<Color> tint_ = Color::fromRGBA(1, 1, 1, 0.3);
    std::weak_ptr<View> underlying_;
    bool updateScheduled_ = false;
    bool live_ = false;
    uint64_t liveSignature_ = 0;
    uint64_t blurCount_ = 0;
    bool vibrancy_ = false;
    std::shared_ptr<View> contentView_;
};

} // namespace kit
