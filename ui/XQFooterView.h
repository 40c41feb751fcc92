#pragma once

#include <memory>
#include <vector>

#include "kit/graphics/Image.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The 60-point load-more footer of the list screens: "正在加载..." with a small frame animation
// (the pictures "1" to "25") left of the text.
class XQFooterView : public kit::View {
public:
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::ImageView>& indicator() const { return indicator_; }

    // The 25 frame pictures in order.
    static std::vector<kit::ImagePtr> animteArray();
    void startAnimation();
    void stopAnimation();

protected:
    friend class kit::Creation;
    explicit XQFooterView(const kit::Rect& frame);
    void setup() override;

private:
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> indicator_;
};
