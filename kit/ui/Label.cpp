/*
 * Draws and measures a text, plain or attributed, in the label's own style. The setters store a
 * value and ask for a redraw, and those that can change the measured size also invalidate the
 * intrinsic size. Measuring and drawing both go through drawnText, which merges the label's style
 * with the text's own attributes at a given font scale. Measuring for layout uses the full font
 * size, while drawing uses the scale from currentFontScale. text_ holds the characters in both
 * cases, so the checks for an empty text need not look at attributedText_.
 */
#include "kit/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "kit/graphics/Canvas.h"

namespace kit {

std::shared_ptr<Label> Label::create(const Rect& frame)
{
    return kit::create<Label>(frame);
}

Label::Label(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
    // Centring, wrapping and the font scale depend on the bounds, so a drawing made for one size
    // does not suit another.
    setContentMode(ContentMode::redraw);
}

void Label::textChanged()
{
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void Label::setText(std::string text)
{
    // Equal text is skipped only when no attributed text is set; otherwise the call still has to
    // drop the attributes.
    if (!attributedText_ && text == text_)
        return;
    attributedText_.reset();
    text_ = std::move(text);
    textChanged();
}

void Label::setAttributedText(std::optional<AttributedString> text)
{
    // The plain characters are copied out first, because the next line moves the attributed text
    // away.
    text_ = text ? text->string() : std::string();
    attributedText_ = std::move(text);
    textChanged();
}

void Label::setFont(const Font& font)
{
    if (font_ == font)
        return;
    font_ = font;
    textChanged();
}

void Label::setTextColor(const Color& color)
{
    if (textColor_ == color)
        return;
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    if (textAlignment_ == alignment)
        return;
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    lines = std::max(0, lines);
    if (numberOfLines_ == lines)
        return;
    numberOfLines_ = lines;
    textChanged();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    if (lineBreakMode_ == mode)
        return;
    lineBreakMode_ = mode;
    textChanged();
}

void Label::setPreferredMaxLayoutWidth(double width)
{
    if (preferredMaxLayoutWidth_ == width)
        return;
    preferredMaxLayoutWidth_ = width;
    // No redraw is asked for, as drawing does not read this width; it serves intrinsicContentSize
    // alone.
    invalidateIntrinsicContentSize();
}

void Label::setAdjustsFontSizeToFitWidth(bool value)
{
    if (adjustsFontSizeToFitWidth_ == value)
        return;
    adjustsFontSizeToFitWidth_ = value;
    // The intrinsic size stays valid, because it is measured at the full font size whether or not
    // the text shrinks.
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor)
{
    factor = std::clamp(factor, 0.0, 1.0);
    if (minimumScaleFactor_ == factor)
        return;
    minimumScaleFactor_ = factor;
    setNeedsDisplay();
}

void Label::setShadowColor(std::optional<Color> color)
{
    shadowColor_ = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset)
{
    if (shadowOffset_ == offset)
        return;
    shadowOffset_ = offset;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color)
{
    highlightedTextColor_ = color;
    setNeedsDisplay();
}

// --- Text --------------------------------------------------------------------------------------------

AttributedString Label::effectiveText() const
{
    return drawnText(1.0);
}

// Builds the text to lay out: the label's style covers the whole string, then each run's
// attributes are laid over it. Both the label's font and a run's own font are scaled, so at 0.5 a
// 20-point run becomes 10 points and keeps its proportion to the rest.
AttributedString Label::drawnText(double fontScale) const
{
    TextAttributes base;
    base.font = fontScale == 1.0 ? font_ : font_.withSize(font_.pointSize() * fontScale);
    base.foregroundColor = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
    ParagraphStyle paragraph;
    paragraph.alignment = textAlignment_;
    paragraph.lineBreakMode = lineBreakMode_;
    base.paragraphStyle = paragraph;
    if (!attributedText_)
        return AttributedString(text_, base);

    // The label's attributes under the text's own.
    AttributedString out(attributedText_->string(), base);
    for (const TextRun& run : attributedText_->runs()) {
        TextAttributes own = run.attributes;
        if (own.font && fontScale != 1.0)
            own.font = own.font->withSize(own.font->pointSize() * fontScale);
        // A run's paragraph style keeps its other settings, such as its alignment, but the label's
        // line break mode replaces its own.
        if (own.paragraphStyle)
            own.paragraphStyle->lineBreakMode = lineBreakMode_;
        // The highlight colour has to override the run's colour here, since the run would
        // otherwise cover the one set in the base.
        if (highlighted_ && highlightedTextColor_)
            own.foregroundColor = *highlightedTextColor_;
        out.addAttributes(own, run.range);
    }
    return out;
}

// Gives the factor that makes a single line fit the bounds, or 1 when shrinking is off, does not
// apply or is not needed. A 150-point line in a 100-point label starts at 0.667 and then drops by
// 3% at a time, at most eight times. The result never goes below the minimum factor, so with a
// minimum of 0.8 that line stays too wide.
double Label::currentFontScale() const
{
    const double width = bounds().width();
    if (!adjustsFontSizeToFitWidth_ || numberOfLines_ != 1 || width <= 0 || text_.empty())
        return 1.0;
    double natural = effectiveText().size().width;
    if (natural <= width)
        return 1.0;
    const double floor = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.05;
    double scale = std::max(floor, width / natural);
    // Glyph widths do not scale exactly linearly; step down until the line fits.
    for (int i = 0; i < 8 && scale > floor && drawnText(scale).size().width > width; ++i)
        scale = std::max(floor, scale * 0.97);
    return scale;
}

namespace {

// A height that never limits the lines: the text layout ellipsizes a truncating paragraph to one
// line unless it is given a height to fill.
constexpr double kUnlimitedHeight = 100000;

} // namespace

Size Label::sizeThatFits(Size size) const
{
    if (text_.empty())
        return {0, 0};
    // For a single line the offered width is left out and 0 is passed, so the result does not
    // depend on it.
    double maxWidth = numberOfLines_ == 1 ? 0 : std::max(0.0, size.width);
    return effectiveText().sizeThatFits({maxWidth, kUnlimitedHeight}, numberOfLines_);
}

Size Label::intrinsicContentSize() const
{
    if (text_.empty())
        return {0, 0};
    double maxWidth = 0;
    // Several lines need a width to wrap at: the preferred one when set, else the current width,
    // so the answer can change with the bounds.
    if (numberOfLines_ != 1)
        maxWidth = preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : bounds().width();
    return effectiveText().sizeThatFits({maxWidth, kUnlimitedHeight}, numberOfLines_);
}

Rect Label::textRectForBounds(const Rect& bounds, int numberOfLines) const
{
    AttributedString text = drawnText(currentFontScale());
    Size fitted = text.sizeThatFits({bounds.width(), numberOfLines == 1 ? 0 : bounds.height()}, numberOfLines);
    // Centres the text vertically: 20 points of text in 40-point bounds start 10 points down, and
    // text taller than the bounds sticks out equally at both ends. The full width is kept so that
    // the alignment can place the lines.
    double y = bounds.y() + (bounds.height() - fitted.height) / 2;
    return {bounds.x(), y, bounds.width(), fitted.height};
}

// --- Drawing -----------------------------------------------------------------------------------------

void Label::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    if (text_.empty())
        return;
    drawTextInRect(canvas, textRectForBounds(bounds(), numberOfLines_));
}

void Label::drawTextInRect(Canvas& canvas, const Rect& rect)
{
    // The scale comes from the label's bounds, not from rect, so it equals the one
    // textRectForBounds measured with.
    AttributedString text = drawnText(currentFontScale());
    // The saved state confines the shadow to this text; without the restore, later drawing on the
    // canvas would inherit it.
    canvas.save();
    if (shadowColor_ && !shadowColor_->isClear())
        canvas.setShadow({shadowOffset_, 0, *shadowColor_});
    canvas.drawText(text, rect, numberOfLines_);
    canvas.restore();
}

} // namespace kit
