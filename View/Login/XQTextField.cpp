/*
 * Adds the line, the gutter, the placeholder style and the tinted clear button to what
 * kit::TextField already does. Layout ties them together: layoutSubviews runs the base layout
 * first, then places the bottom line from the alignment insets and recolours the clear button. The
 * clear-button and editing rectangles are the base class's, shifted or narrowed by the stored
 * offsets, while the placeholder's is worked out here.
 */
#include "core/XQTheme.h"
#include "View/Login/XQTextField.h"

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"
#include "Util/VexorConstants.h"
#include "ui/ImageTint.h"

namespace {

constexpr double kGutter = 45;
// The placeholder's text height on the systems this build stands for (version above 9.0).
constexpr double kPlaceholderHeight = 20;

} // namespace

XQTextField::XQTextField(const kit::Rect& frame) : kit::TextField(frame)
{
    // The bottom line is as wide as the screen, so clipping would cut it to the field's own width.
    setClipsToBounds(false);
}

kit::Color XQTextField::placeholderColor() const
{
    return placeholderColor_.value_or(XQTheme::placeholderText);
}

void XQTextField::setIsDark(bool dark)
{
    isDark_ = dark;
    if (dark)
        bottomLine()->setBackgroundColor(kit::Color::fromRGB255(84, 86, 94));
}

// Made on first use, which may be setIsDark before any layout. Later calls return the same view,
// so a colour set early stays.
const std::shared_ptr<kit::View>& XQTextField::bottomLine()
{
    if (!bottomLine_) {
        bottomLine_ = kit::create<kit::View>();
        bottomLine_->setBackgroundColor(XQTheme::line);
        addSubview(bottomLine_);
    }
    return bottomLine_;
}

kit::EdgeInsets XQTextField::alignmentRectInsets() const
{
    const auto& i = aliementsInsets_;
    if (i.top == 0 && i.left == 0 && i.bottom == 0 && i.right == 0)
        return kit::EdgeInsets{0, -kGutter, 0, 0};
    return i;
}

// With the default insets, an alignment rectangle at x 15 and 300 wide gives a frame at x 60 and
// 255 wide.
kit::Rect XQTextField::frameForAlignmentRect(const kit::Rect& alignmentRect) const
{
    kit::EdgeInsets insets = alignmentRectInsets();
    return {alignmentRect.origin.x - insets.left, alignmentRect.origin.y - insets.top,
            alignmentRect.size.width + insets.left + insets.right,
            alignmentRect.size.height + insets.top + insets.bottom};
}

std::shared_ptr<kit::Image> XQTextField::tintImage(const std::shared_ptr<kit::Image>& image, const kit::Color& color)
{
    if (!image)
        return nullptr;
    return ImageTint::imageWithTintColor(*image, color);
}

// In a 44-high field the text starts at y 12; drawPlaceholderInRect uses only this rectangle's
// origin.
kit::Rect XQTextField::placeholderRectForBounds(const kit::Rect& bounds) const
{
    return {bounds.origin.x + 2, bounds.origin.y + (bounds.size.height - kPlaceholderHeight) / 2, bounds.size.width,
            bounds.size.height};
}

kit::Rect XQTextField::clearButtonRectForBounds(const kit::Rect& bounds) const
{
    kit::Rect rect = kit::TextField::clearButtonRectForBounds(bounds);
    rect.origin.x += clearButtonOriginXOffset_;
    return rect;
}

kit::Rect XQTextField::editingRectForBounds(const kit::Rect& bounds) const
{
    kit::Rect rect = kit::TextField::editingRectForBounds(bounds);
    rect.size.width -= editingWidthOffset_;
    return rect;
}

void XQTextField::layoutSubviews()
{
    kit::TextField::layoutSubviews();
    // The line: screen-wide, 0.5 high, its centre 15 right of the alignment rectangle's centre and
    // its bottom on the field's bottom.
    kit::EdgeInsets insets = alignmentRectInsets();
    // For a 300-wide field on a 375-wide screen with default insets, left is -45, the width 345
    // and the centre 142.5, so the line starts at x -45.
    double alignLeft = insets.left;
    double alignWidth = bounds().size.width - insets.left - insets.right;
    double width = kScreenSize().width;
    double centre = alignLeft + alignWidth / 2 + 15;
    bottomLine()->setFrame({centre - width / 2, bounds().size.height - 0.5, width, 0.5});
    tintClearColor();
}

void XQTextField::drawPlaceholderInRect(kit::Canvas& canvas, const kit::Rect& rect)
{
    if (placeholder().empty())
        return;
    canvas.drawText(placeholder(), rect.origin, kit::Font::systemFont(14), placeholderColor());
}

void XQTextField::tintClearColor()
{
    for (const auto& sub : subviews()) {
        auto button = std::dynamic_pointer_cast<kit::Button>(sub);
        if (!button || button->tag() == kSeeButtonTag)
            continue;
        auto highlighted = button->imageForState(kit::ControlState::highlighted);
        if (!highlighted)
            continue;
        // Tinted once and kept, because after the first pass the button's highlighted image is
        // already the tinted one.
        if (!tintImage_)
            tintImage_ = tintImage(highlighted, XQTheme::line);
        button->setImage(tintImage_, kit::ControlState::normal);
        button->setImage(tintImage_, kit::ControlState::highlighted);
    }
}
