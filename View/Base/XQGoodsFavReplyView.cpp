/*
 * Lays out a reply icon and a like button, each with a label to its right, and keeps the like
 * state and like count that the display is drawn from. refreshFav writes values from outside,
 * while favButtonTaped asks the delegate and then changes the same two fields itself, so a later
 * refreshFav replaces whatever a tap left. The reply count is not stored: it goes straight into
 * its label. setup must have run before either method, since both use the subviews without
 * checking them.
 */
#include "View/Base/XQGoodsFavReplyView.h"

#include <algorithm>
#include <string>

#include "core/KQUtilLayout.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {
constexpr double kFavReplyTouchMargin = 40;

// A count in digits, or the control's word for 0.
std::string countText(int64_t count, const char* word)
{
    // Just an exact 0 turns into the word; a negative count would print its digits, so
    // favButtonTaped clamps its own result at 0.
    return count == 0 ? std::string(word) : std::to_string(count);
}

std::shared_ptr<kit::Label> barLabel(const char* text)
{
    auto label = kit::Label::create();
    label->setFont(XQTheme::fontRegular(12));
    label->setTextColor(XQTheme::lightGrayText);
    label->setText(text);
    return label;
}
} // namespace

std::shared_ptr<XQGoodsFavReplyView> XQGoodsFavReplyView::initWithFrame(const kit::Rect& frame)
{
    return kit::create<XQGoodsFavReplyView>(frame);
}

void XQGoodsFavReplyView::setup()
{
    kit::View::setup();
    replyImageView_ = kit::ImageView::createWithImage(kit::Image::named("20_icon_reply"));
    replyLabel_ = barLabel("评论");
    favButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    favButton_->setImage(kit::Image::named("news_fav"), kit::ControlState::normal);
    favButton_->setEnlargeEdge(kFavReplyTouchMargin);
    favLabel_ = barLabel("喜欢");
    addSubview(replyImageView_);
    addSubview(replyLabel_);
    addSubview(favButton_);
    addSubview(favLabel_);

    auto self = shared_from_this();
    auto icon = std::static_pointer_cast<kit::View>(replyImageView_);
    auto fav = std::static_pointer_cast<kit::View>(favButton_);
    kit::makeConstraints(icon, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self);
        make.top().equalTo(self);
        make.bottom().equalTo(self);
    });
    kit::makeConstraints(replyLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(icon)).offset(4);
        make.centerY().equalTo(kit::centerYAnchor(icon));
    });
    // The button starts 53 points after the icon and the reply label 4 points after it, so that
    // label has 49 points before it meets the button. The right offset of -40 keeps room for the
    // like label, which starts 4 points after the button and so has 36 points inside the bar.
    kit::makeConstraints(fav, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(icon)).offset(53);
        make.centerY().equalTo(kit::centerYAnchor(icon));
        make.right().equalTo(self).offset(-40);
    });
    kit::makeConstraints(favLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(fav)).offset(4);
        make.centerY().equalTo(kit::centerYAnchor(icon));
    });

    // The bar owns the button, so the button's action holds the bar weakly; a strong reference
    // would keep both alive for good.
    std::weak_ptr<kit::View> weak = weak_from_this();
    favButton_->addTarget(kit::weakAction(weak, &XQGoodsFavReplyView::favButtonTaped),
                          kit::ControlEvents::touchUpInside);
}

bool XQGoodsFavReplyView::pointInside(kit::Point point, const kit::Event* event) const
{
    if (kit::View::pointInside(point, event))
        return true;
    // The button is null until setup has run, and a hidden button must not claim touches outside
    // the bar.
    if (!favButton_ || favButton_->isHidden())
        return false;
    // The enlarged area is measured in the button's coordinates and the point in the bar's, so the
    // area is converted before the test.
    return convertRectFromView(favButton_->enlargedRect(), favButton_.get()).contains(point);
}

void XQGoodsFavReplyView::showFavImage()
{
    favButton_->setImage(kit::Image::named(faved_ ? "news_faved" : "news_fav"), kit::ControlState::normal);
}

void XQGoodsFavReplyView::refreshFav(int64_t favNum, int64_t replyNum, bool isFav)
{
    replyLabel_->setText(countText(replyNum, "评论"));
    favLabel_->setText(countText(favNum, "喜欢"));
    faved_ = isFav;
    favorNum_ = favNum;
    showFavImage();
}

void XQGoodsFavReplyView::favButtonTaped()
{
    // A bar whose delegate is gone still flips its display; only a living delegate can refuse the
    // tap.
    auto owner = delegate_.lock();
    if (owner && !owner->favTapAllowed())
        return;
    // If the delegate calls refreshFav from inside favTaped, the lines below flip the refreshed
    // state once more.
    if (owner)
        owner->favTaped();
    faved_ = !faved_;
    showFavImage();
    if (faved_) {
        favorNum_ += 1;
        favLabel_->setText(std::to_string(favorNum_));
    } else {
        // A liked bar holding a count of 0 would fall to -1 here; the clamp keeps it at 0 and the
        // label shows the word.
        favorNum_ = std::max<int64_t>(0, favorNum_ - 1);
        favLabel_->setText(countText(favorNum_, "喜欢"));
    }
    KQUtil::animateScala(favButton_);
}
