/*
 * Places an icon and a text in one row and derives the view's natural size from the picture and
 * the label. Each change of text or picture marks both the natural size and the layout as
 * outdated, and intrinsicContentSize and layoutSubviews then measure the same two parts again.
 */
#include "View/Base/XQIconLabel.h"

#include <algorithm>
#include <cmath>

#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQIconLabel> XQIconLabel::create()
{
    return kit::create<XQIconLabel>();
}

void XQIconLabel::setup()
{
    kit::View::setup();
    iconImageView_ = kit::ImageView::create();
    label_ = kit::Label::create();
    addSubview(iconImageView_);
    addSubview(label_);
}

void XQIconLabel::updateTitle(const std::string& title)
{
    // An unchanged text costs no new measuring or layout.
    if (label_->text() == title)
        return;
    label_->setText(title);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void XQIconLabel::setIconNamed(const std::string& name)
{
    iconImageView_->setImage(kit::Image::named(name));
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

kit::Size XQIconLabel::iconSize() const
{
    // Without a picture the icon takes no room, yet kSpacing still counts, so the text then starts
    // at 3.
    auto image = iconImageView_->image();
    return image ? image->size() : kit::Size{0, 0};
}

kit::Size XQIconLabel::intrinsicContentSize() const
{
    kit::Size icon = iconSize();
    kit::Size text = label_->intrinsicContentSize();
    // The width is rounded up so that a fraction does not cut the text: 12 + 3 + 20.4 gives 36.
    return {std::ceil(icon.width + kSpacing + text.width), std::max(icon.height, text.height)};
}

kit::Size XQIconLabel::sizeThatFits(kit::Size) const
{
    return intrinsicContentSize();
}

void XQIconLabel::layoutSubviews()
{
    kit::Rect b = bounds();
    kit::Size icon = iconSize();
    iconImageView_->setFrame({0, 0, icon.width, b.height()});
    kit::Size text = label_->intrinsicContentSize();
    double x = icon.width + kSpacing;
    // In a view narrower than the icon and the gap the label gets width 0, not a negative one:
    // width 10 with a 12 point icon gives 10 - 15 = -5, clamped to 0.
    label_->setFrame({x, (b.height() - text.height) / 2, std::max(0.0, b.width() - x), text.height});
}
