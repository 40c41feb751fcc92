#pragma once

#include <memory>
#include <string>

#include "api/trend/ATTagModel.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit
class XQAnimateDotView;
class XQTagLabel;

// What a tag label tells its owner; every operation is optional.
class XQTagLabelDelegate {
public:
    virtual ~XQTagLabelDelegate() = default;
    virtual void updateTagLocation(XQTagLabel& label) { (void)label; }
    virtual void tagLabelTaped(XQTagLabel& label) { (void)label; }
    virtual void deleteTag(XQTagLabel& label) { (void)label; }
};

// A tag's name on a dark arrow-shaped plate with a pulsing dot at the tagged point. The label is
// kHeight high and as wide as its text plus the plate's ends; the dot lies outside the label,
// 10 points before its near edge at half its height: left of the label for direction 0 (the label
// extends right of its dot), right of it otherwise. Owners place the label so that the dot sits on
// the tagged point and keep clipping off. A tap sends tagLabelTaped to the delegate.
class XQTagLabel final : public kit::View {
public:
    static constexpr double kHeight = 20;
    // From the tagged point to the label's near edge.
    static constexpr double kDotGap = 10;

    // type 1: a label over a finished picture (not movable; the only kind shown so far).
    static std::shared_ptr<XQTagLabel> initWithType(int type);

    int type() const { return type_; }
    std::weak_ptr<XQTagLabelDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTagLabelDelegate> delegate) { delegate_ = std::move(delegate); }
    const ATTagModel& tagModel() const { return tagModel_; }
    void setTagModel(ATTagModel model) { tagModel_ = std::move(model); }

    // Shows the text and sizes the label to it (the origin stays).
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    // 0: the label extends right of its dot; any other value: left of it.
    void tagLabelRotate(int direction);
    int direction() const { return direction_; }

    void startDotAnimation();
    void stopDotAnimation();
    bool isDotAnimating() const;

    void tagTaped();

protected:
    friend class kit::Creation;
    explicit XQTagLabel(int type);
    void setup() override;
    void layoutSubviews() override;

private:
    int type_ = 1;
    int direction_ = 0;
    std::string text_;
    ATTagModel tagModel_;
    std::weak_ptr<XQTagLabelDelegate> delegate_;
    std::shared_ptr<kit::ImageView> plate_;
    std::shared_ptr<kit::Label> label_;
    std::shared_ptr<XQAnimateDotView> dot_;
};
