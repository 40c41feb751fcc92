#pragma once

#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// An icon followed by a text: the icon on the view's left, top and bottom edges at its picture's
// size, the label 3 points right of it, centred on it vertically, up to the view's right edge. The
// view's natural size is that of the two together.
class XQIconLabel final : public kit::View {
public:
    static constexpr double kSpacing = 3;

    static std::shared_ptr<XQIconLabel> create();

    const std::shared_ptr<kit::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<kit::Label>& label() const { return label_; }
    void updateTitle(const std::string& title);
    // The icon's picture by name; the view takes its new natural size.
    void setIconNamed(const std::string& name);

    kit::Size intrinsicContentSize() const override;
    kit::Size sizeThatFits(kit::Size size) const override;

protected:
    friend class kit::Creation;
    XQIconLabel() = default;
    void setup() override;
    void layoutSubviews() override;

private:
    kit::Size iconSize() const;

    std::shared_ptr<kit::ImageView> iconImageView_;
    std::shared_ptr<kit::Label> label_;
};
