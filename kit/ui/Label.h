#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/ui/View.h"

namespace kit {

// Read-only text: plain or attributed, in one font and colour or with runs of their own, on as many
// lines as allowed, centred vertically in the bounds, truncated or shrunk to fit.
class Label : public View {
public:
    static std::shared_ptr<Label> create(const Rect& frame = {});

    // Setting the text replaces any attributed text; reading it gives the attributed text's string.
    const std::string& text() const { return text_; }
    void setText(std::string text);
    // The attributed text as given; attributes it lacks come from the label (font, colour,
    // alignment, line-break mode). Null when the label shows plain text.
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // The width at which a multi-line label wraps when it works out its intrinsic size.
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width);
    // Single-line text wider than the bounds shrinks, down to minimumScaleFactor of its size.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool value);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);
    // A hard shadow under the text (no blur); none while the colour is unset.
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color);

    // The text with the label's attributes filled in, as it is drawn (before any shrinking).
    AttributedString effectiveText() const;
    // The font scale that shrinking to the current width applies (1 when it does not shrink).
    double currentFontScale() const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;

    // Where the text is drawn in `bounds`: full width, the text's height centred vertically.
    virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;

protected:
    friend class Creation;
    explicit Label(const Rect& frame = {});

    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws the text in `rect` (already placed by textRectForBounds).
    virtual void drawTextInRect(Canvas& canvas, const Rect& rect);

private:
    void textChanged();
    AttributedString drawnText(double fontScale) const;

    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::blackColor();
    TextAlignment textAlignment_ = TextAlignment::natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::byTruncatingTail;
    double preferredMaxLayoutWidth_ = 0;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumScaleFactor_ = 0;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    bool highlighted_ = false;
    std::optional<Color> highlightedTextColor_;
};

} // namespace kit
