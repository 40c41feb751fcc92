/*
 * Places the dots itself after the base class has laid them out, so its frames win over the
 * base's.
 */
#include "ui/XQBannerPageControl.h"

std::shared_ptr<XQBannerPageControl> XQBannerPageControl::create(const kit::Rect& frame)
{
    return kit::create<XQBannerPageControl>(frame);
}

void XQBannerPageControl::layoutSubviews()
{
    kit::PageControl::layoutSubviews();
    const auto& dotViews = dots();
    double width = bounds().width();
    auto count = static_cast<double>(dotViews.size());
    for (size_t i = 0; i < dotViews.size(); ++i) {
        // In a width of 320, three dots start at 273, 287 and 301.
        double x = width - 14.0 * (count - static_cast<double>(i)) - 5.0;
        bool current = static_cast<int64_t>(i) == currentPage();
        dotViews[i]->setFrame(current ? kit::Rect{x - 1, -1, 6, 6} : kit::Rect{x, 0, 4, 4});
        dotViews[i]->layer().setCornerRadius(current ? 3 : 2);
    }
}
