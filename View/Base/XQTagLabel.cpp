/*
 * Draws a tag as a plate, a dot and a name, and keeps their geometry in step with the text and the
 * side. setText() fixes the width, tagLabelRotate() swaps the dot's end and shifts the label, and
 * adjustPoint() bounds a drag. Gestures change at most the label's own position and are then
 * reported to a weakly held delegate. Where a superview exists, centring and clamping depend on
 * its size, so it must be laid out first.
 */
#include "View/Base/XQTagLabel.h"

#include <algorithm>
#include <cmath>

#include "View/Base/XQAnimateDotView.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

// Used both for drawing the name and for measuring it. The two must agree, or the plate won't fit
// the text.
constexpr double kTagFontSize = 12;
// The gaps that adjustPoint keeps: the dot's room on side 0 and side 1, the plain edge, the top
// and bottom.
constexpr double kDotRoomLeft = 25;
constexpr double kDotRoomRight = 23;
constexpr double kEdgeGap = 5;
// How far the label moves past its dot on a flip (the dot's width).
constexpr double kFlipStep = 20;
// The overshoot a flip to side 0 may leave at the right edge.
constexpr double kRightOvershoot = 2;

// Gives null once the label is gone. Otherwise the returned pointer keeps the label alive while
// its action runs, even if the owner drops it meanwhile.
std::shared_ptr<XQTagLabel> tagLabelOf(const std::weak_ptr<kit::View>& weak)
{
    return std::static_pointer_cast<XQTagLabel>(weak.lock());
}

} // namespace

std::shared_ptr<XQTagLabel> XQTagLabel::initWithType(uint32_t type)
{
    return kit::create<XQTagLabel>(type);
}

XQTagLabel::XQTagLabel(uint32_t type) : kit::View({0, 0, kTextPadding, kHeight}), type_(type) {}

void XQTagLabel::setup()
{
    kit::View::setup();
    setClipsToBounds(false);
    setUserInteractionEnabled(true);
    // Bottom to top: the plate, the dot, the name.
    plate_ = kit::ImageView::create();
    addSubview(plate_);
    dot_ = XQAnimateDotView::create();
    dot_->setFrame({-kDotSide, kDotY, kDotSide, kDotSide});
    addSubview(dot_);
    label_ = kit::Label::create();
    label_->setFont(kit::Font::systemFont(kTagFontSize));
    label_->setTextColor(kit::Color::whiteColor());
    label_->setTextAlignment(kit::TextAlignment::center);
    label_->setUserInteractionEnabled(true);
    addSubview(label_);
    applyPlate();

    // The label owns its recognisers and they own these closures, so capturing a strong pointer
    // would keep the label alive forever.
    std::weak_ptr<View> weak = weak_from_this();
    if (type_ == 0) {
        addGestureRecognizer(std::make_shared<kit::PanGestureRecognizer>([weak](kit::GestureRecognizer& r) {
            if (auto self = tagLabelOf(weak))
                self->panGuesture(static_cast<kit::PanGestureRecognizer&>(r));
        }));
        addGestureRecognizer(std::make_shared<kit::LongPressGestureRecognizer>([weak](kit::GestureRecognizer& r) {
            if (auto self = tagLabelOf(weak))
                self->longGesture(static_cast<kit::LongPressGestureRecognizer&>(r));
        }));
    }
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = tagLabelOf(weak))
            self->tagTaped();
    }));
}

void XQTagLabel::applyPlate()
{
    // The inset of 15 is on the dot's side, right for side 1 and left otherwise, so that the
    // pointed end isn't stretched.
    if (currentRotate_ == 1) {
        auto image = kit::Image::named("trends_tag_left");
        plate_->setImage(image ? image->resizable({10, 10, 10, 15}, kit::ImageResizingMode::stretch) : nullptr);
    } else {
        auto image = kit::Image::named("trends_tag");
        plate_->setImage(image ? image->resizable({10, 15, 10, 10}, kit::ImageResizingMode::stretch) : nullptr);
    }
}

void XQTagLabel::setText(const std::string& text)
{
    text_ = text;
    label_->setText(text);
    kit::TextAttributes attributes;
    attributes.font = kit::Font::systemFont(kTagFontSize);
    // Rounded up so the name isn't cut: a text 35.2 wide counts as 36 and makes a label of 56.
    // Empty text skips the measuring and leaves just the padding.
    double textWidth = text.empty() ? 0 : std::ceil(kit::AttributedString(text, attributes).size().width);
    kit::Rect frame{0, 0, textWidth + kTextPadding, kHeight};
    setFrame(frame);
    plate_->setFrame(frame);
    label_->setFrame(frame);
    // On side 1 the dot hangs on the right edge and must follow the new width. On side 0 its x of
    // -20 doesn't depend on the width.
    if (currentRotate_ == 1)
        dot_->setFrame({frame.size.width, kDotY, kDotSide, kDotSide});
    if (auto parent = superview()) {
        kit::Rect b = parent->bounds();
        setCenter({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
    }
}

void XQTagLabel::tagLabelRotate(uint32_t side)
{
    // Each flip shifts the label, so repeating the same side must do nothing or the label would
    // wander.
    if (side == currentRotate_)
        return;
    currentRotate_ = side;
    if (side != 0 && side != 1)
        return;
    kit::Rect f = frame();
    double parentWidth = superview() ? superview()->frame().size.width : 0;
    applyPlate();
    if (side == 1) {
        // Keeps the dot in place while the label changes sides. With width 56 and x 100 the dot
        // covers 80 to 100; the flip gives x = 100 - 56 - 20 = 24, and the dot at 24 + 56 = 80
        // again. The flip back returns to 100. When a clamp takes effect, the dot moves too.
        f.origin.x = std::max(f.origin.x - f.size.width - kFlipStep, 0.0);
        dot_->setFrame({f.size.width, kDotY, kDotSide, kDotSide});
    } else {
        dot_->setFrame({-kDotSide, kDotY, kDotSide, kDotSide});
        f.origin.x = std::min(f.origin.x + f.size.width + kFlipStep, parentWidth - f.size.width + kRightOvershoot);
    }
    setFrame(f);
}

kit::Point XQTagLabel::adjustPoint(kit::Point point) const
{
    // In a 300 x 300 superview, a label 56 wide may have its centre x in 53 to 267 on side 0 and
    // 33 to 249 on side 1, and its centre y in 17.5 to 282.5.
    kit::Size size = bounds().size;
    kit::Size parent = superview() ? superview()->frame().size : kit::Size{};
    double w = size.width, h = size.height;
    double minX = currentRotate_ == 1 ? w / 2 + kEdgeGap : w / 2 + kDotRoomLeft;
    double maxX = currentRotate_ == 1 ? parent.width - w / 2 - kDotRoomRight : parent.width - w / 2 - kEdgeGap;
    double minY = h / 2 + kEdgeGap;
    double maxY = parent.height - h / 2 - kEdgeGap;
    // Lower bounds first: when a range is empty the upper bound wins.
    point.x = std::min(std::max(point.x, minX), maxX);
    point.y = std::min(std::max(point.y, minY), maxY);
    return point;
}

void XQTagLabel::panGuesture(kit::PanGestureRecognizer& recogniser)
{
    auto parent = superview();
    kit::Point translation = recogniser.translationInView(parent.get());
    kit::Point c = center();
    setCenter(adjustPoint({c.x + translation.x, c.y + translation.y}));
    // Resetting makes the next translation count from here; otherwise earlier movement would be
    // added again at each step. Movement cut off by the clamp is dropped, not saved up.
    recogniser.setTranslation({0, 0}, parent.get());
    if (auto owner = delegate_.lock())
        owner->updateTagLocation(*this);
}

void XQTagLabel::longGesture(kit::LongPressGestureRecognizer& recogniser)
{
    // A long press also reports later states, so acting on the start alone gives one request per
    // press.
    if (recogniser.state() != kit::GestureRecognizer::State::began)
        return;
    if (auto owner = delegate_.lock())
        owner->deleteTag(*this);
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
