/*
 * Draws a text on a plate image with a dot beside it and passes taps to a weakly held delegate.
 * setText derives the width from the measured text, and tagLabelRotate picks the plate image and
 * the dot's side. Both request a layout pass, where layoutSubviews places plate, text and dot from
 * the current size and direction_.
 */
#include "View/Publish/XQTagLabel.h"

#include <algorithm>
#include <cmath>

#include "View/Publish/XQAnimateDotView.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

constexpr double kFontSize = 11;
// The plate's arrow end and its plain end.
constexpr double kArrowEnd = 12;
constexpr double kPlainEnd = 7;

} // namespace

std::shared_ptr<XQTagLabel> XQTagLabel::initWithType(int type)
{
    return kit::create<XQTagLabel>(type);
}

XQTagLabel::XQTagLabel(int type) : kit::View({0, 0, 40, kHeight}), type_(type) {}

void XQTagLabel::setup()
{
    kit::View::setup();
    setClipsToBounds(false);
    plate_ = kit::ImageView::create();
    addSubview(plate_);
    label_ = kit::Label::create();
    label_->setFont(kit::Font::systemFont(kFontSize));
    label_->setTextColor(kit::Color::whiteColor());
    addSubview(label_);
    dot_ = XQAnimateDotView::create();
    addSubview(dot_);

    // The view holds the recognizer and the recognizer holds this closure, so a strong pointer
    // here would keep the view alive.
    std::weak_ptr<View> weak = weak_from_this();
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<XQTagLabel>(weak.lock()))
            self->tagTaped();
    }));
    // Sets the first plate image, so it has to come after plate_ is created.
    tagLabelRotate(0);
}

void XQTagLabel::setText(const std::string& text)
{
    text_ = text;
    label_->setText(text);
    kit::TextAttributes attributes;
    attributes.font = kit::Font::systemFont(kFontSize);
    // Rounded up so the text is not cut: a measured 30.2 becomes 31, and the label 31 + 12 + 7 =
    // 50 wide.
    double textWidth = std::ceil(kit::AttributedString(text, attributes).size().width);
    kit::Rect f = frame();
    setFrame({f.origin.x, f.origin.y, textWidth + kArrowEnd + kPlainEnd, kHeight});
    setNeedsLayout();
}

void XQTagLabel::tagLabelRotate(int direction)
{
    direction_ = direction;
    plate_->setImage(kit::Image::named(direction == 0 ? "trends_tag" : "trends_tag_left"));
    setNeedsLayout();
}

void XQTagLabel::layoutSubviews()
{
    kit::Size size = bounds().size;
    plate_->setFrame({0, 0, size.width, size.height});
    double textX = direction_ == 0 ? kArrowEnd : kPlainEnd;
    label_->setFrame({textX, 0, std::max(0.0, size.width - kArrowEnd - kPlainEnd), size.height});
    // In the label's own coordinates: at width 50 the dot's centre is at -10 for direction 0,
    // otherwise at 60.
    double dotCentreX = direction_ == 0 ? -kDotGap : size.width + kDotGap;
    dot_->setCenter({dotCentreX, size.height / 2});
}

void XQTagLabel::startDotAnimation()
{
    dot_->startAnimation();
}

void XQTagLabel::stopDotAnimation()
{
    dot_->stopAnimation();
}

bool XQTagLabel::isDotAnimating() const
{
    return dot_->isAnimating();
}

void XQTagLabel::tagTaped()
{
    if (auto owner = delegate_.lock())
        owner->tagLabelTaped(*this);
}
