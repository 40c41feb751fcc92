/*
 * Lays out one tile, a round avatar centred above a line of text, and fills it on request. The
 * views and constraints are made once in setup; fillModel only swaps the picture and the text, so
 * it can be called again on the same tile.
 */
#include "View/Live/XQInteractionView.h"

#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace {
constexpr kit::Color kTileBackground = kit::Color::fromHex(0xF6F6F8);
constexpr double kTileAvatarSide = 30;
constexpr double kTileAvatarRequestSide = 38;
} // namespace

std::shared_ptr<XQInteractionView> XQInteractionView::init()
{
    return kit::create<XQInteractionView>();
}

void XQInteractionView::setup()
{
    kit::View::setup();
    setBackgroundColor(kTileBackground);
    imageView_ = kit::ImageView::create();
    imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    imageView_->setClipsToBounds(true);
    // Half of the 30-point side, 15, turns the square picture into a circle.
    imageView_->layer().setCornerRadius(kTileAvatarSide / 2);
    imageView_->layer().setMasksToBounds(true);
    xqllarLabel_ = kit::Label::create();
    xqllarLabel_->setFont(XQTheme::fontMedium(11));
    xqllarLabel_->setTextColor(XQTheme::black);
    addSubview(imageView_);
    addSubview(xqllarLabel_);
    auto self = shared_from_this();
    kit::makeConstraints(imageView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kTileAvatarSide, kTileAvatarSide});
        make.centerX().equalTo(self);
        make.top().equalTo(self).offset(5);
    });
    kit::makeConstraints(xqllarLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        // The avatar spans 5 to 35 from the top, so the text starts at 43.
        make.top().equalTo(kit::bottomAnchor(imageView_)).offset(8);
    });
}

void XQInteractionView::fillModel(const std::string& icon, const std::string&, int64_t xqllar)
{
    // An empty icon skips matchUrl and still calls loadImage, with an empty address.
    KQUtil::loadImage(imageView_, icon.empty() ? std::string() : KQUtil::matchUrl(icon, {kTileAvatarRequestSide, kTileAvatarRequestSide}));
    xqllarLabel_->setText(std::to_string(xqllar) + " Kiv币");
}
