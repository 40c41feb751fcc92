#pragma once

#include <memory>

#include "kit/ui/View.h"

namespace kit {
class Touch;
}
class VQBTapDetectingView;

// What a tap-detecting view reports; every operation is optional.
class VQBTapDetectingViewDelegate {
public:
    virtual ~VQBTapDetectingViewDelegate() = default;
    virtual void singleTapDetected(VQBTapDetectingView& view, const kit::Touch& touch) { (void)view, (void)touch; }
    virtual void doubleTapDetected(VQBTapDetectingView& view, const kit::Touch& touch) { (void)view, (void)touch; }
    virtual void tripleTapDetected(VQBTapDetectingView& view, const kit::Touch& touch) { (void)view, (void)touch; }
    virtual void longTapDetected(VQBTapDetectingView& view, const kit::Touch& touch) { (void)view, (void)touch; }
};

// A view that reports the taps ending on it by their count: 1 single, 2 double, 3 triple, any
// other count (a touch held without tapping, or more than three taps) long. The touches then go on
// to the next responder.
class VQBTapDetectingView final : public kit::View {
public:
    static std::shared_ptr<VQBTapDetectingView> create(const kit::Rect& frame = {});

    std::weak_ptr<VQBTapDetectingViewDelegate> tapDelegate() const { return tapDelegate_; }
    void setTapDelegate(std::weak_ptr<VQBTapDetectingViewDelegate> delegate) { tapDelegate_ = std::move(delegate); }

    void touchesEnded(const kit::TouchSet& touches, const kit::Event* event) override;

    void handleSingleTap(const kit::Touch& touch);
    void handleDoubleTap(const kit::Touch& touch);
    void handleTripleTap(const kit::Touch& touch);
    void handleLongTap(const kit::Touch& touch);

protected:
    friend class kit::Creation;
    explicit VQBTapDetectingView(const kit::Rect& frame) : kit::View(frame) {}
    void setup() override;

private:
    std::weak_ptr<VQBTapDetectingViewDelegate> tapDelegate_;
};
