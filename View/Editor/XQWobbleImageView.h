#pragma once

#include <cstdint>
#include <memory>

#include "View/Editor/XQZoomImageView.h"
#include "kit/ui/GestureRecognizer.h"

namespace kit {
class Button;
class LongPressGestureRecognizer;
class PanGestureRecognizer;
} // namespace kit
class XQWobbleImageView;

// What a thumbnail of the editor's row asks of the row; every operation is optional.
class XQWobbleImageViewDelegate {
public:
    virtual ~XQWobbleImageViewDelegate() = default;
    virtual void startAllWobble() {}
    virtual void deleteWobbleTaped(XQWobbleImageView& sender) { (void)sender; }
    // `towardsLeft`: the finger is left of the thumbnail's home centre.
    virtual void moveAround(bool towardsLeft, XQWobbleImageView& sender) { (void)towardsLeft, (void)sender; }
};

// A thumbnail of the editor's picture row. A long press starts the row's reorder mode, in which the
// thumbnail wobbles, shows a delete button on its top-left corner and can be dragged sideways; a drag
// more than one thumbnail width from its home asks the row once for a swap.
class XQWobbleImageView final : public XQZoomImageView {
public:
    static constexpr double kWobbleAngle = 0.05;
    static constexpr double kWobbleDuration = 0.12;
    static constexpr const char* kWobbleAnimationKey = "wobbleAnimation";

    static std::shared_ptr<XQWobbleImageView> create(const kit::Rect& frame);

    kit::Point lastPoint;
    kit::Point originPoint;
    uint32_t dragState = 0; // 1: a swap was asked for and is not done yet
    uint32_t state = 0;     // 1: wobbling
    std::weak_ptr<XQWobbleImageViewDelegate> wobbleDelegate;

    std::shared_ptr<kit::Button> deleteButton() const { return deleteButton_; }
    std::shared_ptr<kit::PanGestureRecognizer> panGesture() const { return panGesture_; }

    void startWobble();
    void stopWobble();
    // The home centre becomes x + half the thumbnail's width.
    void resetOriginX(double x);
    void resetState() { dragState = 0; }
    void delTaped();
    // One step of a press or drag: `p` is the touch in the row's coordinates; `longPress` tells the
    // long-press recogniser from the pan one.
    void handleGesture(kit::GestureRecognizer::State phase, kit::Point p, bool longPress);

    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event = nullptr) override;

protected:
    friend class kit::Creation;
    explicit XQWobbleImageView(const kit::Rect& frame) : XQZoomImageView(frame) {}
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Button> deleteButton_;
    std::shared_ptr<kit::PanGestureRecognizer> panGesture_;
    std::shared_ptr<kit::LongPressGestureRecognizer> longPress_;
};
