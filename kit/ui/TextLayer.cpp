/*
 * Holds a text with its style and draws it clipped to the layer's bounds. Setters store a value
 * and report the change, and drawing builds the styled text afresh from the current fields. An
 * attributed string, when set, is used exactly as given, so the layer's own font, colour,
 * alignment and truncation have no effect on it. Colour and font size can also be reached by key
 * path, with writes going through the same setters.
 */
#include "kit/ui/TextLayer.h"

#include "kit/graphics/Canvas.h"

namespace kit {

std::shared_ptr<TextLayer> TextLayer::create()
{
    return kit::create<TextLayer>();
}

TextLayer::TextLayer() : font_(Font::named("Helvetica", 36)) {}

std::shared_ptr<Layer> TextLayer::copyForPresentation() const
{
    return std::shared_ptr<Layer>(new TextLayer(*this));
}

void TextLayer::setString(std::string text)
{
    // An attributed text keeps its characters in string_ too, so equal characters alone don't mean
    // nothing changes: the attributes still have to go.
    if (!attributed_ && string_ == text)
        return;
    attributed_.reset();
    string_ = std::move(text);
    changed();
}

void TextLayer::setAttributedString(std::optional<AttributedString> text)
{
    // Read before the move below takes the contents.
    string_ = text ? text->string() : std::string();
    attributed_ = std::move(text);
    changed();
}

void TextLayer::setFont(const Font& font)
{
    font_ = font;
    changed();
}

void TextLayer::setFontSize(double size)
{
    if (fontSize_ == size)
        return;
    fontSize_ = size;
    changed();
}

void TextLayer::setForegroundColor(const Color& color)
{
    if (foregroundColor_ == color)
        return;
    foregroundColor_ = color;
    changed();
}

void TextLayer::setAlignmentMode(TextAlignment alignment)
{
    alignment_ = alignment;
    changed();
}

void TextLayer::setWrapped(bool wrapped)
{
    wrapped_ = wrapped;
    changed();
}

void TextLayer::setTruncationMode(TruncationMode mode)
{
    truncation_ = mode;
    changed();
}

AttributedString TextLayer::drawnText() const
{
    if (attributed_)
        return *attributed_;
    ParagraphStyle paragraph;
    paragraph.alignment = alignment_;
    // A truncation mode takes precedence over wrapping; wrapped_ picks the line break mode only
    // when there is none.
    switch (truncation_) {
    case TruncationMode::none:
        paragraph.lineBreakMode = wrapped_ ? LineBreakMode::byWordWrapping : LineBreakMode::byClipping;
        break;
    case TruncationMode::start: paragraph.lineBreakMode = LineBreakMode::byTruncatingHead; break;
    case TruncationMode::middle: paragraph.lineBreakMode = LineBreakMode::byTruncatingMiddle; break;
    case TruncationMode::end: paragraph.lineBreakMode = LineBreakMode::byTruncatingTail; break;
    }
    TextAttributes attributes = TextAttributes::make(font_.withSize(fontSize_), foregroundColor_);
    attributes.paragraphStyle = paragraph;
    return AttributedString(string_, attributes);
}

void TextLayer::drawContent(Canvas& canvas) const
{
    if (string_.empty())
        return;
    canvas.save();
    canvas.clipToRect(bounds());
    canvas.drawText(drawnText(), bounds(), wrapped_ ? 0 : 1);
    canvas.restore();
}

LayerValue TextLayer::valueForKeyPath(std::string_view key) const
{
    if (key == "foregroundColor")
        return foregroundColor_;
    if (key == "fontSize")
        return fontSize_;
    return Layer::valueForKeyPath(key);
}

bool TextLayer::setValueForKeyPath(std::string_view key, const LayerValue& value)
{
    // A value of another type falls through to the base class instead of making std::get throw.
    if (key == "foregroundColor" && std::holds_alternative<Color>(value))
        return setForegroundColor(std::get<Color>(value)), true;
    if (key == "fontSize" && std::holds_alternative<double>(value))
        return setFontSize(std::get<double>(value)), true;
    return Layer::setValueForKeyPath(key, value);
}

} // namespace kit
