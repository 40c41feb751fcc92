#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {
class TextLayer;
}
class NumberJump;

// A view that shows an integer in a text layer and counts it up (or down) to a new value along the
// easing curve of NumberJump. A new count always starts after the previous one has been finished.
class TQNumberLabel final : public kit::View {
public:
    static std::shared_ptr<TQNumberLabel> create(const kit::Rect& frame = {});

    const kit::Color& fontColor() const { return fontColor_; }
    // Also the text layer's foreground colour.
    void setFontColor(const kit::Color& color);
    // The last text given here; counting changes only the layer's text.
    const std::string& string() const { return string_; }
    // Shows the text at once, without counting.
    void setString(std::string text);
    const std::shared_ptr<kit::TextLayer>& textLayer() const { return textLayer_; }
    // The counting state of the text layer.
    NumberJump& numberJump() const { return *jump_; }

    // Each first finishes a running count, then counts as NumberJump does.
    void jumpNumberWithDuration(double duration, int64_t fromNumber, int64_t toNumber);
    void jumpNumberWithDuration(double duration, int64_t toNumber);
    void jumpNumberWithDurationAddNumber(double duration, int64_t addNumber);
    void cancelJump();

protected:
    friend class kit::Creation;
    explicit TQNumberLabel(const kit::Rect& frame = {});

    void layoutSubviews() override;

private:
    kit::Color fontColor_;
    std::string string_;
    std::shared_ptr<kit::TextLayer> textLayer_;
    std::shared_ptr<NumberJump> jump_;
};
