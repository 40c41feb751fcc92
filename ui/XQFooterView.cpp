/*
 * Makes a loading footer from a line of text and a small frame animation; the constructor builds
 * both and setup adds them as subviews. Starting and stopping act on the animation alone, and the
 * text stays as it is.
 */
#include "ui/XQFooterView.h"

#include <string>

#include "kit/graphics/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "ui/XQLayout.h"

namespace {

constexpr double kIndicatorSide = 20;
constexpr double kIndicatorDesignX = 110; // on the 320-point design
constexpr int kFrameCount = 25;

} // namespace

XQFooterView::XQFooterView(const kit::Rect& frame) : kit::View(frame)
{
    const double screenWidth = kit::Screen::mainScreen().bounds().width();
    // The label takes the width of the screen, not of the given frame, so its text is centred on
    // the screen when the footer starts at the left edge.
    titleLabel_ = kit::create<kit::Label>(kit::Rect{0, 0, screenWidth, frame.height()});
    titleLabel_->setText("正在加载...");
    titleLabel_->setTextAlignment(kit::TextAlignment::center);
    titleLabel_->setTextColor(kit::Color::fromWhite(0.5));
    titleLabel_->setFont(kit::Font::systemFont(12));

    indicator_ = kit::create<kit::ImageView>();
    // Centred vertically: in a footer 60 high the indicator stands at y = 20.
    indicator_->setFrame({XQLayout::adapterOriginX(kIndicatorDesignX, kIndicatorSide),
                          (frame.height() - kIndicatorSide) / 2, kIndicatorSide, kIndicatorSide});
    indicator_->setAnimationImages(animteArray());
}

void XQFooterView::setup()
{
    kit::View::setup();
    addSubview(titleLabel_);
    addSubview(indicator_);
}

std::vector<kit::ImagePtr> XQFooterView::animteArray()
{
    std::vector<kit::ImagePtr> frames;
    frames.reserve(kFrameCount);
    // The picture names count from 1, so the loop includes the last number.
    for (int i = 1; i <= kFrameCount; ++i)
        frames.push_back(kit::Image::named(std::to_string(i)));
    return frames;
}

void XQFooterView::startAnimation()
{
    indicator_->startAnimating();
}
void XQFooterView::stopAnimation()
{
    indicator_->stopAnimating();
}
