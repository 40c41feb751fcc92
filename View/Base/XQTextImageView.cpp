/*
 * Layers a live badge and a text panel over a picture. setup() creates all the parts once, and the
 * fill methods then only change texts, colours and visibility. Frames are set by hand in
 * layoutSubviews() because the label heights depend on their texts, so a text change has to
 * request a new layout. The panel is added after the badge and fills the tile, so it covers the
 * badge when both are visible.
 */
#include "View/Base/XQTextImageView.h"

#include <algorithm>
#include <cmath>

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "core/XQTheme.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kTileInset = 10;
}

std::shared_ptr<XQTextImageView> XQTextImageView::init()
{
    return kit::create<XQTextImageView>();
}

std::shared_ptr<XQTextImageView> XQTextImageView::create(const kit::Rect& frame)
{
    return kit::create<XQTextImageView>(frame);
}

XQTextImageView::XQTextImageView(const kit::Rect& frame) : kit::ImageView(frame) {}

void XQTextImageView::setup()
{
    kit::ImageView::setup();
    setImage(kPlaceholderImage());
    setContentMode(kit::ContentMode::scaleAspectFill);
    setClipsToBounds(true);

    liveTagView_ = kit::View::create();
    liveTagView_->setBackgroundColor(XQTheme::imageBadge);
    // Half the badge's height of 20, which makes its ends round.
    liveTagView_->layer().setCornerRadius(10);
    auto live = kit::Label::create();
    live->setText("直播中");
    live->setFont(XQTheme::fontMedium(10));
    live->setTextColor(kit::Color::whiteColor());
    live->setTextAlignment(kit::TextAlignment::center);
    live->setNumberOfLines(1);
    liveTagView_->addSubview(live);
    liveTagView_->setHidden(true);
    addSubview(liveTagView_);

    // Read once at creation, so a later change of the grid width doesn't reach an existing tile.
    // The upper label's wrapping width and the accent bar's length derive from it.
    pieceWidth_ = kMarginManager().hotPieceWidth;

    textMaskView_ = kit::View::create();
    textMaskView_->layer().setBorderWidth(0.5);
    textMaskView_->layer().setBorderColor(XQTheme::pictureBorder);
    addSubview(textMaskView_);

    contentLabel_ = kit::Label::create();
    contentLabel_->setFont(XQTheme::fontRegular(kIsIPhone6Plus() ? 12 : 10));
    contentLabel_->setNumberOfLines(2);
    contentLabel_->setContentMode(kit::ContentMode::topLeft);
    contentLabel_->setClipsToBounds(true);
    // A piece width of 117 leaves 97 for wrapping, the same as the laid-out width when the tile
    // has that size.
    contentLabel_->setPreferredMaxLayoutWidth(pieceWidth_ - 2 * kTileInset);
    textMaskView_->addSubview(contentLabel_);

    forumLabel_ = kit::Label::create();
    forumLabel_->setFont(XQTheme::fontMedium(kIsIPhone6Plus() ? 13.2 : 11));
    // The smaller phones get one line fewer, since their tiles have less height.
    forumLabel_->setNumberOfLines(kIsIPhone4() || kIsIPhone5() ? 2 : 3);
    forumLabel_->setClipsToBounds(true);
    textMaskView_->addSubview(forumLabel_);

    blueLine_ = kit::View::create();
    blueLine_->setBackgroundColor(XQTheme::brightTeal);
    blueLine_->layer().setCornerRadius(1.5);
    textMaskView_->addSubview(blueLine_);
}

void XQTextImageView::layoutSubviews()
{
    kit::ImageView::layoutSubviews();
    kit::Rect b = bounds();
    liveTagView_->setFrame({5, 5, 40, 20});
    if (!liveTagView_->subviews().empty())
        liveTagView_->subviews().front()->setFrame({0, 0, 40, 20});
    textMaskView_->setFrame(b);
    // Before the tile has a size the subtraction would be negative, so the width stops at 0.
    double width = std::max(0.0, b.width() - 2 * kTileInset);
    kit::Size upper = contentLabel_->sizeThatFits({width, 0});
    // Rounding up keeps a fraction of the last line from being clipped.
    double upperHeight = std::ceil(upper.height);
    contentLabel_->setFrame({kTileInset, kTileInset, width, upperHeight});
    // The bar follows the upper text: a text 25 high puts it at y = 10 + 25 + 8 = 43. With a piece
    // width of 117 its length is 97 * 5 / 23, about 21.
    blueLine_->setFrame({kTileInset, kTileInset + upperHeight + 8, (pieceWidth_ - 2 * kTileInset) * 5 / 23, 3});
    kit::Size lower = forumLabel_->sizeThatFits({width, 0});
    double lowerHeight = std::ceil(lower.height);
    // Anchored to the bottom, so longer text grows upwards: in a tile 117 high, a text 36 high
    // starts at 117 - 10 - 36 = 71.
    forumLabel_->setFrame({kTileInset, b.height() - kTileInset - lowerHeight, width, lowerHeight});
}

// Leaves the tile's picture and the badge untouched. The colours are chosen at the time of the
// call, so a switch between light and dark needs another fill.
void XQTextImageView::fillPosts(const std::string& posts, const std::string& content, bool darkMode)
{
    textMaskView_->setHidden(false);
    forumLabel_->setText(content);
    contentLabel_->setText(posts);
    kit::Color panel = darkMode ? kit::Color::fromRGB255(44, 44, 49) : XQTheme::background;
    kit::Color text = darkMode ? kit::Color::whiteColor() : XQTheme::black;
    // The casts give the list a single element type. The labels get the panel's colour too, so
    // they don't stand out against it.
    for (const auto& view : {textMaskView_, std::static_pointer_cast<kit::View>(contentLabel_),
                             std::static_pointer_cast<kit::View>(forumLabel_)})
        view->setBackgroundColor(panel);
    contentLabel_->setTextColor(text);
    forumLabel_->setTextColor(text);
    // The new texts may need other heights, which also move the accent bar and the top of the
    // lower label.
    setNeedsLayout();
}

void XQTextImageView::hideTextCover()
{
    textMaskView_->setHidden(true);
}

void XQTextImageView::setLiveTagWithHideLiveTag(bool hideLiveTag)
{
    liveTagView_->setHidden(hideLiveTag);
}
