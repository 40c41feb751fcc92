#pragma once

#include <memory>

#include "kit/ui/AnimatedImageView.h"

namespace kit {
class GestureRecognizer;
class Image;
} // namespace kit
class VQBTapDetectingImageView;

// What a tap-detecting picture reports; every operation is optional. The recogniser stands for the
// touch: its location in a view is the point of the tap.
class VQBTapDetectingImageViewDelegate {
public:
    virtual ~VQBTapDetectingImageViewDelegate() = default;
    virtual void imageViewSingleTapDetected(VQBTapDetectingImageView& view, const kit::GestureRecognizer* touch)
    {
        (void)view, (void)touch;
    }
    virtual void imageViewDoubleTapDetected(VQBTapDetectingImageView& view, const kit::GestureRecognizer* touch)
    {
        (void)view, (void)touch;
    }
    virtual void imageViewTripleTapDetected(VQBTapDetectingImageView& view, const kit::GestureRecognizer* touch)
    {
        (void)view, (void)touch;
    }
    // A long press, once when it begins; no touch comes with it.
    virtual void imageViewLongTapDetected(VQBTapDetectingImageView& view, const kit::GestureRecognizer* touch)
    {
        (void)view, (void)touch;
    }
};

// A picture view (still or animated) that takes touches and reports a long press (0.5 s), a single
// tap (only once a double tap has been ruled out) and a double tap to its delegate.
class VQBTapDetectingImageView final : public kit::AnimatedImageView {
public:
    static constexpr double kLongPressSeconds = 0.5;

    static std::shared_ptr<VQBTapDetectingImageView> initWithFrame(const kit::Rect& frame);
    static std::shared_ptr<VQBTapDetectingImageView> initWithImage(std::shared_ptr<kit::Image> image);
    static std::shared_ptr<VQBTapDetectingImageView> initWithImage(std::shared_ptr<kit::Image> image,
                                                                   std::shared_ptr<kit::Image> highlightedImage);

    std::weak_ptr<VQBTapDetectingImageViewDelegate> tapDelegate;

    // What the recognisers call (tests drive them directly).
    void handleSingleTap(const kit::GestureRecognizer* touch);
    void handleDoubleTap(const kit::GestureRecognizer* touch);
    void handleLongPressBegan();

    const std::shared_ptr<kit::GestureRecognizer>& singleTapRecognizer() const { return singleTap_; }
    const std::shared_ptr<kit::GestureRecognizer>& doubleTapRecognizer() const { return doubleTap_; }
    const std::shared_ptr<kit::GestureRecognizer>& longPressRecognizer() const { return longPress_; }

protected:
    friend class kit::Creation;
    explicit VQBTapDetectingImageView(const kit::Rect& frame) : kit::AnimatedImageView(frame) {}
    void setup() override;

private:
    std::shared_ptr<kit::GestureRecognizer> singleTap_;
    std::shared_ptr<kit::GestureRecognizer> doubleTap_;
    std::shared_ptr<kit::GestureRecognizer> longPress_;
};
