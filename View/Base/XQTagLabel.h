#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/trend/ATTagModel.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
class PanGestureRecognizer;
class LongPressGestureRecognizer;
} // namespace kit
class XQAnimateDotView;
class XQTagLabel;

// What a tag label tells its owner; every operation is optional. The label never changes a tag
// record itself: the owner turns these reports into the tag's place and side.
class XQTagLabelDelegate {
public:
    virtual ~XQTagLabelDelegate() = default;
    // The label has a new place (after each drag step, and once right after a new label is made).
    virtual void updateTagLocation(XQTagLabel& label) { (void)label; }
    virtual void tagLabelTaped(XQTagLabel& label) { (void)label; }
    // A long press asks to delete the tag (once per press).
    virtual void deleteTag(XQTagLabel& label) { (void)label; }
};

// A tag's name in white on a stretched plate with a pointed end, and a pulsing dot just outside the
// pointed end. The dot marks the tagged spot; the label lies right of it on side 0 and left of it
// on side 1. Geometry in points: the label is kHeight high and as wide as its name + 20; the dot is
// 20 x 20 at y 2.5, at x -20 on side 0 and x = label width on side 1. Owners keep clipping off so
// the dot shows outside the label.
//
// Type 0 is the editor's label: it can be dragged (kept inside its superview by adjustPoint),
// tapped and long-pressed. Any other type is a display label that only reports taps.
class XQTagLabel final : public kit::View {
public:
    static constexpr double kHeight = 25;
    // The label's width beyond its name.
    static constexpr double kTextPadding = 20;
    // From the tagged point's x to the label's near edge, and from the point's y to the label's top.
    static constexpr double kDotGap = 10;
    static constexpr double kDotSide = 20;
    static constexpr double kDotY = 2.5;

    static std::shared_ptr<XQTagLabel> initWithType(uint32_t type);

    uint32_t type() const { return type_; }
    int32_t tagId() const { return tagId_; }
    void setTagId(int32_t tagId) { tagId_ = tagId; }
    std::weak_ptr<XQTagLabelDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTagLabelDelegate> delegate) { delegate_ = std::move(delegate); }
    // The tag shown, where the owner sets it (display views).
    const ATTagModel& tagModel() const { return tagModel_; }
    void setTagModel(ATTagModel model) { tagModel_ = std::move(model); }

    // Shows the name, sizes the label at origin (0, 0) and then centres it in its superview (when
    // it has one). Owners that want another place move the label after this call.
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    const std::string& tagName() const { return text_; }

    // Moves the label to side `side` of its dot: 0 right of it, 1 left of it. The current side, or
    // a value other than 0 and 1, only records the value. Near the superview's edges the label is
    // held inside (x at least 0 on side 1, at most W - w + 2 on side 0).
    void tagLabelRotate(uint32_t side);
    uint32_t currentRotate() const { return currentRotate_; }
    int direction() const { return static_cast<int>(currentRotate_); }

    // The point clamped to where the label's centre may lie in its superview: x within
    // [w/2 + 25, W - w/2 - 5] on side 0 (room for the dot at the left) or [w/2 + 5, W - w/2 - 23]
    // on side 1, y within [h/2 + 5, H - h/2 - 5]; lower bounds first, so an empty range ends on the
    // upper bound.
    kit::Point adjustPoint(kit::Point point) const;

    void startDotAnimation();
    void stopDotAnimation();
    bool isDotAnimating() const;

    std::shared_ptr<XQAnimateDotView> dotView() const { return dot_; }
    std::shared_ptr<kit::Label> titleLabel() const { return label_; }
    std::shared_ptr<kit::ImageView> backgroundImageView() const { return plate_; }

    // The recognisers' actions (also what tests drive).
    void panGuesture(kit::PanGestureRecognizer& recogniser);
    void longGesture(kit::LongPressGestureRecognizer& recogniser);
    void tagTaped();

protected:
    friend class kit::Creation;
    explicit XQTagLabel(uint32_t type);
    void setup() override;

private:
    void applyPlate();

    uint32_t type_ = 1;
    int32_t tagId_ = 0;
    uint32_t currentRotate_ = 0;
    std::string text_;
    ATTagModel tagModel_;
    std::weak_ptr<XQTagLabelDelegate> delegate_;
    std::shared_ptr<kit::ImageView> plate_;
    std::shared_ptr<kit::Label> label_;
    std::shared_ptr<XQAnimateDotView> dot_;
};
