/*
 * Draws a picture with a title and a framed reminder count on top, scaled to the width of the
 * screen rather than to the banner's own frame. The views are built once in setup, and the layout
 * pass then places them in a chain: background, title, frame, icon, count. Each step reads the
 * frame set before it, so the order matters. A new count changes the label's width and therefore
 * asks for another layout.
 */
#include "View/News/XQSellBanner.h"

#include <cmath>

#include "View/Base/XQNewsLook.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"

namespace {

constexpr kit::Color kBannerInk = kit::Color::fromRGB255(21, 21, 26);

} // namespace

std::shared_ptr<XQSellBanner> XQSellBanner::initWithFrame(kit::Rect frame)
{
    auto banner = kit::create<XQSellBanner>();
    banner->setFrame(frame);
    return banner;
}

void XQSellBanner::setup()
{
    kit::View::setup();
    backgroundView_ = kit::create<kit::ImageView>();
    backgroundView_->setImage(kit::Image::named("sell_banner"));
    titleLabel_ = kit::create<kit::Label>();
    titleLabel_->setText("新鞋发售日历");
    double titleSize = XQNewsLook::sizeForMode(24, 28.8, 31.2);
    // A size of exactly 24 gets the bold face; any other size uses the regular one.
    titleLabel_->setFont(titleSize == 24 ? kit::Font::boldSystemFont(24) : kit::Font::systemFont(titleSize));
    frameView_ = kit::View::create();
    frameView_->layer().setBorderWidth(1);
    frameView_->layer().setBorderColor(kBannerInk);
    frameView_->layer().setCornerRadius(1.5);
    frameView_->setClipsToBounds(true);
    hintImageView_ = kit::create<kit::ImageView>();
    // Template rendering lets the tint colour set below replace the icon's own colours.
    if (auto icon = kit::Image::named("sell_remind_list"))
        hintImageView_->setImage(icon->withRenderingMode(kit::ImageRenderingMode::alwaysTemplate));
    hintImageView_->setTintColor(kBannerInk);
    hintLabel_ = kit::create<kit::Label>();
    hintLabel_->setText("人开启提醒");
    hintLabel_->setFont(kit::Font::systemFont(XQNewsLook::sizeForMode(12, 14.4, 15.6)));
    // The background goes in first so that the title, the frame and the hint are drawn over it.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{backgroundView_, titleLabel_, frameView_,
                                                                            hintImageView_, hintLabel_})
        addSubview(view);
}

void XQSellBanner::layoutSubviews()
{
    kit::View::layoutSubviews();
    double W = kit::Screen::mainScreen().bounds().size.width;
    // The picture keeps a 290 : 85 ratio: a 320-point screen gives 290 x 85.
    backgroundView_->setFrame({15, 15, W - 30, (W - 30) * 85 / 290});
    kit::Size title = titleLabel_->sizeThatFits({W, 100});
    // On a 320-point screen this is 100 + 15 + 15 = 130.
    double titleX = (W - 30) * 100 / 290 + 15 + W * 15 / 320;
    titleLabel_->setFrame({titleX, backgroundView_->frame().minY() + 10, std::ceil(title.width), std::ceil(title.height)});
    double gap = XQNewsLook::sizeForMode(2, 3, 5);
    double frameHeight = XQNewsLook::sizeForMode(28, 33.6, 36.4);
    // The frame follows the title's width: starting 3 points in and being 10 narrower, it ends 7
    // points before the title does.
    frameView_->setFrame({titleX + 3, titleLabel_->frame().maxY() + gap, std::ceil(title.width) - 10, frameHeight});
    kit::Size icon = hintImageView_->image() ? hintImageView_->image()->size() : kit::Size{12, 12};
    double centre = frameView_->frame().midY();
    // Icon and count are siblings of the frame, not its children, so they are placed in the
    // banner's coordinates.
    hintImageView_->setFrame({frameView_->frame().minX() + 5, centre - icon.height / 2, icon.width, icon.height});
    kit::Size hint = hintLabel_->sizeThatFits({W, 100});
    hintLabel_->setFrame({hintImageView_->frame().maxX() + 10, centre - std::ceil(hint.height) / 2, std::ceil(hint.width),
                          std::ceil(hint.height)});
}

void XQSellBanner::updateRemindNum(uint64_t count)
{
    hintLabel_->setText(std::to_string(count) + " 人开启提醒");
    setNeedsLayout();
}
