#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/ui/View.h"

namespace kit {
class BuiltConstraint;
class Label;
} // namespace kit

// A non-negative integer shown as a row of one-digit labels that roll upwards like a mechanical
// counter when the number is increased: each changed digit slides up out of the clipped view over
// 0.5 s while the new digit slides in from below. The view sizes itself by constraints: one digit
// high, as wide as its digit labels.
class XQTurnNumberView final : public kit::View {
public:
    static constexpr double kRollDuration = 0.5;

    static std::shared_ptr<XQTurnNumberView> makeWithNum(int64_t num);
    static std::shared_ptr<XQTurnNumberView> create() { return makeWithNum(0); }

    const kit::Font& font() const { return font_; }
    void setFont(const kit::Font& font);
    const kit::Color& textColor() const { return textColor_; }
    void setTextColor(const kit::Color& color);
    // The size of "0" in the font, recomputed when the font is set.
    kit::Size fontSize() const { return fontSize_; }
    void setFontSize(kit::Size size) { fontSize_ = size; }
    int64_t number() const { return number_; }

    // Shows `number` at once, without rolling.
    void setNumber(int64_t number);
    // Adds `amount`, rolling the changed digits; 0 and below change only the stored number.
    void increase(int64_t amount);

    // Index 0 = units.
    const std::vector<std::shared_ptr<kit::Label>>& digitLables() const { return digitLables_; }
    const std::vector<std::shared_ptr<kit::Label>>& aniDigitLabels() const { return aniDigitLabels_; }

protected:
    friend class kit::Creation;
    explicit XQTurnNumberView(int64_t num);
    // Builds the digits of the number.
    void setup() override;

private:
    struct DigitPair {
        std::shared_ptr<kit::Label> digit;
        std::shared_ptr<kit::Label> incoming;
    };

    // The labels of one position, made (with their constraints) when the position is new.
    DigitPair digitPair(size_t index, const std::shared_ptr<kit::Label>& previous);
    std::shared_ptr<kit::Label> makeDigitLabel(const std::string& text) const;
    void buildDigits();
    void rebuild();
    // One position to roll and the digit it rolls to.
    struct Roll {
        size_t index;
        int64_t digit;
    };
    void roll(const std::vector<Roll>& rolls);
    kit::Size measure(const std::string& text) const;

    int64_t number_ = 0;
    kit::Font font_ = kit::Font::systemFont(20);
    kit::Color textColor_ = kit::Color::blackColor();
    kit::Size fontSize_;
    std::vector<std::shared_ptr<kit::Label>> digitLables_;
    std::vector<std::shared_ptr<kit::Label>> aniDigitLabels_;
    std::shared_ptr<kit::BuiltConstraint> leftConstraint_;
    // Per position: the digit label's top and (once rolled) width constraints.
    std::vector<std::shared_ptr<kit::BuiltConstraint>> topConstraints_;
    std::vector<std::shared_ptr<kit::BuiltConstraint>> widthConstraints_;
    // Grows with every rebuild, so a roll that ends after one touches nothing.
    uint64_t generation_ = 0;
};
