#pragma once

#include <memory>
#include <optional>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/TextField.h"

namespace kit {
class Image;
class View;
} // namespace kit

// The look shared by the account forms' fields: a thin line under the field, a gutter on the left
// for an icon or a short title (the field's alignment rectangle reaches 45 points further left than
// its frame unless `aliementsInsets` says otherwise), a tinted clear button and a placeholder in
// its own font and colour. The fields hold no rule about what is valid.
class XQTextField : public kit::TextField {
public:
    // Tag of the password field's eye button, which the clear-button tint leaves alone.
    static constexpr int64_t kSeeButtonTag = 223;

    double clearButtonOriginXOffset() const { return clearButtonOriginXOffset_; }
    void setClearButtonOriginXOffset(double offset) { clearButtonOriginXOffset_ = offset; }
    double editingWidthOffset() const { return editingWidthOffset_; }
    void setEditingWidthOffset(double offset) { editingWidthOffset_ = offset; }
    // RGB 115,117,131 when none is set.
    kit::Color placeholderColor() const;
    void setPlaceholderColor(std::optional<kit::Color> color) { placeholderColor_ = color; }
    bool isDark() const { return isDark_; }
    // The dark style only changes the bottom line's colour.
    void setIsDark(bool dark);
    const std::shared_ptr<kit::View>& bottomLine();
    const kit::EdgeInsets& aliementsInsets() const { return aliementsInsets_; }
    void setAliementsInsets(const kit::EdgeInsets& insets) { aliementsInsets_ = insets; }
    // All-zero insets stand for top 0, left -45, bottom 0, right 0.
    kit::EdgeInsets alignmentRectInsets() const;
    // The frame whose alignment rectangle is `alignmentRect`.
    kit::Rect frameForAlignmentRect(const kit::Rect& alignmentRect) const;

    // A copy of the image in which every drawn pixel takes the colour.
    static std::shared_ptr<kit::Image> tintImage(const std::shared_ptr<kit::Image>& image, const kit::Color& color);
    const std::shared_ptr<kit::Image>& tintedClearImage() const { return tintImage_; }

    kit::Rect placeholderRectForBounds(const kit::Rect& bounds) const override;
    kit::Rect clearButtonRectForBounds(const kit::Rect& bounds) const override;
    kit::Rect editingRectForBounds(const kit::Rect& bounds) const override;

protected:
    friend class kit::Creation;
    explicit XQTextField(const kit::Rect& frame = {});

    void layoutSubviews() override;
    void drawPlaceholderInRect(kit::Canvas& canvas, const kit::Rect& rect) override;
    // Re-colours the clear button (any button subview whose tag is not the eye button's).
    void tintClearColor();

private:
    std::shared_ptr<kit::Image> tintImage_;
    bool isDark_ = false;
    double clearButtonOriginXOffset_ = 0;
    double editingWidthOffset_ = 0;
    std::optional<kit::Color> placeholderColor_;
    std::shared_ptr<kit::View> bottomLine_;
    kit::EdgeInsets aliementsInsets_{};
};
