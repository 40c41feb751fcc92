#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Layer.h"

namespace kit {

// A layer that draws a text from the top of its bounds: a plain string in its font, size and
// foreground colour, or an attributed string with its own attributes. Defaults as on the platform:
// Helvetica at 36 points, white, natural alignment, not wrapped.
class TextLayer : public Layer {
public:
    enum class TruncationMode { none, start, middle, end };

    static std::shared_ptr<TextLayer> create();

    const std::string& string() const { return string_; }
    void setString(std::string text);
    const std::optional<AttributedString>& attributedString() const { return attributed_; }
    void setAttributedString(std::optional<AttributedString> text);
    // The face; its size is replaced by fontSize.
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    Color foregroundColor() const { return foregroundColor_; }
    void setForegroundColor(const Color& color);
    TextAlignment alignmentMode() const { return alignment_; }
    void setAlignmentMode(TextAlignment alignment);
    bool isWrapped() const { return wrapped_; }
    void setWrapped(bool wrapped);
    TruncationMode truncationMode() const { return truncation_; }
    void setTruncationMode(TruncationMode mode);

    // The text as drawn, with the layer's attributes.
    AttributedString drawnText() const;

    // Adds foregroundColor and fontSize.
    LayerValue valueForKeyPath(std::string_view keyPath) const override;
    bool setValueForKeyPath(std::string_view keyPath, const LayerValue& value) override;

    void drawContent(Canvas& canvas) const override;

protected:
    friend class Creation;
    TextLayer();

    TextLayer(const TextLayer&) = default;
    std::shared_ptr<Layer> copyForPresentation() const override;

private:
    std::string string_;
    std::optional<AttributedString> attributed_;
    Font font_;
    double fontSize_ = 36;
    Color foregroundColor_ = Color::whiteColor();
    TextAlignment alignment_ = TextAlignment::natural;
    bool wrapped_ = false;
    TruncationMode truncation_ = TruncationMode::none;
};

} // namespace kit
