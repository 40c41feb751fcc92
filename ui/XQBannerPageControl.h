#pragma once

#include <memory>

#include "kit/ui/Slider.h"

// The banner carousel's dots: 4-point dots right-aligned at a pitch of 14 points, the last dot's
// left edge 19 points from the right edge; the current page's dot is 6 points on the same centre.
class XQBannerPageControl final : public kit::PageControl {
public:
    static std::shared_ptr<XQBannerPageControl> create(const kit::Rect& frame = {});
    using kit::PageControl::PageControl;

protected:
    friend class kit::Creation;

    void layoutSubviews() override;
};
