#pragma once

#include <memory>

#include "kit/graphics/Color.h"
#include "kit/ui/View.h"

namespace kit {
class ImageView;
}

// A picture (an avatar) 2.5 points inside the view's frame, rounded by setCornerRadius; the band
// around it stays transparent for a ring its owner draws behind it.
class XQRingImageView final : public kit::View {
public:
    static constexpr double kInset = 2.5;

    static std::shared_ptr<XQRingImageView> create();

    const std::shared_ptr<kit::ImageView>& innerImageView() const { return innerImageView_; }
    // Rounds the picture of a view of side `radius` into a circle ((radius - 5) / 2). The colour is
    // taken but not drawn: the owner's ring view is the visible ring.
    void setCornerRadius(double radius, const kit::Color& borderColor);

protected:
    friend class kit::Creation;
    XQRingImageView() = default;
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> innerImageView_;
};
