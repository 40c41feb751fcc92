/*
 * Draws one trend as a compact card and applies a like tap to the trend model straight away. setup
 * builds the subviews once, and fill and clear then change only their content, so a card can be
 * reused for one trend after another. The model is the common state: favButtonTaped writes to it,
 * showCounts draws from it, and undoFav reverses a tap on it and draws again. Because the model is
 * held weakly, methods that use the remembered one lock it first and leave it alone when it is
 * gone.
 */
#include "View/Base/XQLessStyleView.h"

#include "kit/base/Text.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "Util/VexorConstants.h"
#include "api/trend/ATTrendModel.h"
#include "core/ImageViewUrl.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilLayout.h"
#include "core/XQTheme.h"

namespace {

// No picture, and none still on its way for an earlier trend.
void emptyImage(kit::ImageView& view)
{
    view.setImage(nullptr);
    setImageViewUrl(view, std::nullopt);
}

} // namespace

std::shared_ptr<XQLessStyleView> XQLessStyleView::makeWithFrame(const kit::Rect& frame)
{
    return kit::create<XQLessStyleView>(frame);
}

XQLessStyleView::XQLessStyleView(const kit::Rect& frame) : kit::View(frame)
{
    // Set in the constructor because setup calls layout, which needs it for the picture. A screen
    // 375 points wide gives 187.5 - 20 = 167.5.
    conentWidth_ = static_cast<float>(kScreenSize().width / 2 - 20);
}

void XQLessStyleView::setup()
{
    kit::View::setup();
    headerImageView_ = kit::ImageView::create();
    titleLabel_ = kit::Label::create();
    subTitleLabel_ = kit::Label::create();
    contentImageView_ = kit::ImageView::create();
    replyButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    replyLabel_ = kit::Label::create();
    favButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    favLabel_ = kit::Label::create();
    for (const std::shared_ptr<kit::View>& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView_, titleLabel_, subTitleLabel_, contentImageView_, replyButton_, replyLabel_, favButton_,
             favLabel_})
        addSubview(view);

    // The card owns the buttons and the avatar that hold these callbacks, so they refer back to it
    // weakly.
    std::weak_ptr<XQLessStyleView> weakSelf = kit::sharedFrom(this);
    contentImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    headerImageView_->setBackgroundColor(kit::Color::whiteColor());
    // The avatar has to accept touches, or its tap recognizer would get none.
    headerImageView_->setUserInteractionEnabled(true);
    headerImageView_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([weakSelf](kit::GestureRecognizer&) {
            if (auto self = weakSelf.lock())
                self->headerTaped();
        }));
    replyButton_->setBackgroundColor(kit::Color::whiteColor());
    replyButton_->setImage(kit::Image::namedIfExists("231_reply"), kit::ControlState::normal);
    favButton_->setImage(kit::Image::namedIfExists("231_fav_un"), kit::ControlState::normal);
    // The filled and empty pictures are bound to control states, so setSelected alone switches
    // between them.
    favButton_->setImage(kit::Image::namedIfExists("231_fav"), kit::ControlState::selected);
    replyButton_->addTarget(
        kit::weakAction(weakSelf, &XQLessStyleView::replyButtonTaped),
        kit::ControlEvents::touchUpInside);
    favButton_->addTarget(
        kit::weakAction(weakSelf, &XQLessStyleView::favButtonTaped),
        kit::ControlEvents::touchUpInside);

    titleLabel_->setFont(XQTheme::fontRegular(15));
    titleLabel_->setTextColor(XQTheme::black);
    titleLabel_->setBackgroundColor(kit::Color::whiteColor());
    titleLabel_->setClipsToBounds(true);
    subTitleLabel_->setFont(XQTheme::fontRegular(11));
    subTitleLabel_->setTextColor(XQTheme::grayText);
    subTitleLabel_->setClipsToBounds(true);
    for (const auto& label : {replyLabel_, favLabel_}) {
        label->setFont(XQTheme::fontLight(11));
        label->setTextColor(XQTheme::grayText);
    }
    layout();
}

void XQLessStyleView::layout()
{
    // The vertical positions form a chain from the avatar down: the picture starts at 15 + 38 + 10
    // = 63, and the reply button 11 points below the picture. With a 167.5 point picture that is
    // 63 + 167.5 + 11 = 241.5, which leaves 34 points in a row 275.5 high. Moving the avatar moves
    // everything below it.
    auto card = shared_from_this();
    double w = conentWidth_;
    kit::Size header = headerSize_;
    kit::makeConstraints(headerImageView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(card).offset(10);
        make.top().equalTo(card).offset(15);
        make.size().equalTo(header);
    });
    // The name hangs from the avatar's top and the subtitle stands on its bottom, so the two share
    // its 38 points with no constraint between them.
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(headerImageView_)).offset(5);
        make.right().equalTo(card).offset(-15);
        make.top().equalTo(kit::topAnchor(headerImageView_));
    });
    kit::makeConstraints(subTitleLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(titleLabel_));
        make.right().equalTo(card).offset(-10);
        make.bottom().equalTo(kit::bottomAnchor(headerImageView_));
    });
    // The left margin of 10 and a side of half the screen minus 20 leave the same 10 points on the
    // right when the card is half a screen wide.
    kit::makeConstraints(contentImageView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(card).offset(10);
        make.top().equalTo(kit::bottomAnchor(headerImageView_)).offset(10);
        make.size().equalTo(kit::Size{w, w});
    });
    kit::makeConstraints(replyButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(card).offset(10);
        make.top().equalTo(kit::bottomAnchor(contentImageView_)).offset(11);
    });
    kit::makeConstraints(replyLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(replyButton_)).offset(5);
        make.centerY().equalTo(kit::centerYAnchor(replyButton_));
    });
    // The 33 points to the right of the button are for the like count: it starts 5 points after
    // the button, so 28 points remain up to the card's edge.
    kit::makeConstraints(favButton_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(card).offset(-33);
        make.centerY().equalTo(kit::centerYAnchor(replyButton_));
    });
    kit::makeConstraints(favLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(favButton_)).offset(5);
        make.centerY().equalTo(kit::centerYAnchor(favButton_));
    });
}

void XQLessStyleView::fill(const std::shared_ptr<ATTrendModel>& model)
{
    model_ = model;
    // A reused card may come from clear(), which hid both buttons.
    favButton_->setHidden(false);
    replyButton_->setHidden(false);
    // A null model is remembered as none, but the earlier texts and pictures stay; clear() is the
    // call that empties a card, and XQLessStyleCell uses it for a missing trend.
    if (!model)
        return;
    const auto& user = model->userInfo;
    if (user.icon.empty()) {
        // No member (or no avatar): the avatar stays empty, also when the card showed another one.
        emptyImage(*headerImageView_);
    } else {
        KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(user.icon, headerSize_));
    }
    titleLabel_->setText(user.userName);
    // A clock-in without a title shows no subtitle rather than an empty pair of brackets.
    const auto& clockIn = model->clockIn;
    // A clock-in titled 跑步 with num 12 reads 坚持[跑步]12天.
    subTitleLabel_->setText(
        clockIn.title.empty() ? std::string() : "坚持[" + clockIn.title + "]" + kit::integerText(clockIn.num) + "天");
    double w = conentWidth_;
    // Only the first picture is shown. A trend without one must empty the view, or a reused card
    // would keep the picture of the trend before.
    if (!model->images.empty())
        KQUtil::loadImage(contentImageView_, KQUtil::matchUrl(model->images.front().url, kit::Size{w, w}));
    else
        emptyImage(*contentImageView_);
    showCounts();
}

void XQLessStyleView::showCounts()
{
    // When the trend has been released, the last drawn numbers stay as they are.
    auto model = model_.lock();
    if (!model)
        return;
    replyLabel_->setText(kit::integerText(model->reply));
    favLabel_->setText(kit::integerText(model->fav));
    // The heart is filled only for an isFav of exactly 1.
    favButton_->setSelected(model->isFav == 1);
}

void XQLessStyleView::clear()
{
    emptyImage(*headerImageView_);
    emptyImage(*contentImageView_);
    for (const auto& label : {titleLabel_, subTitleLabel_, replyLabel_, favLabel_})
        label->setText("");
    favButton_->setSelected(false);
    favButton_->setHidden(true);
    // The card may still remember its last trend, so a tap on a visible like button would change
    // that trend's count although the card looks empty.
    replyButton_->setHidden(true);
}

void XQLessStyleView::favButtonTaped()
{
    // The new state comes from the button, not from the model, so the button still flips when the
    // trend has been released.
    favButton_->setSelected(!favButton_->isSelected());
    KQUtil::animateScala(favButton_);
    if (auto model = model_.lock()) {
        bool liked = favButton_->isSelected();
        // A trend with fav 7 and an unselected button becomes fav 8 with isFav 1; a second tap
        // brings back 7 and 0.
        model->fav += liked ? 1 : -1;
        model->isFav = liked ? 1 : 0;
        favLabel_->setText(kit::integerText(model->fav));
    }
    // The delegate is called last because it may send the change at once: XQLessStyleCell::sendFav
    // reads the new isFav to choose between adding and removing the like.
    if (auto delegate = delegate_.lock())
        delegate->favTaped(*this);
}

void XQLessStyleView::replyButtonTaped()
{
    if (auto delegate = delegate_.lock())
        delegate->replyTaped(*this);
}

void XQLessStyleView::headerTaped()
{
    // The tap is passed on even if the trend has no member; XQLessStyleCell::enterMyPage checks
    // the user id.
    if (auto delegate = delegate_.lock())
        delegate->enterMyPage(*this);
}

void XQLessStyleView::undoFav(int32_t appliedIsFav)
{
    auto model = model_.lock();
    // If a like was sent (1) and the user has since taken it back, isFav is 0 and the late refusal
    // changes nothing; otherwise the count would drop twice.
    if (!model || model->isFav != appliedIsFav)
        return;
    model->fav += appliedIsFav == 1 ? -1 : 1;
    model->isFav = appliedIsFav == 1 ? 0 : 1;
    // Redrawing from the model brings the count and the button's selected state back together.
    showCounts();
}
