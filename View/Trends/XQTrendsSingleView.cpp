/*
 * Draws one trend as a half-width card and lets the viewer like it in place. The view getters
 * build their views on first use, so setup, installLayout and fillModel can call them in whatever
 * order they need. fillModel keeps only a weak link to the trend; favTaped goes back through that
 * link, changes the trend and the card together, and then sends the request. If the like is not
 * accepted, the saved values return to the trend, and to the card only if it still shows that
 * trend.
 */
#include "View/Trends/XQTrendsSingleView.h"

#include <algorithm>
#include <cmath>

#include "Util/VexorConstants.h"
#include "core/KQMemberId.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilLayout.h"
#include "core/XQCommonService.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQFollowButtonController.h"
#include "ui/XQFollowButtonView.h"
#include "core/XQTheme.h"

namespace {

// Aspect fill lets a picture that isn't square spill past the frame, so clipping is what keeps it
// inside the view.
std::shared_ptr<kit::ImageView> makeImageView()
{
    auto view = kit::ImageView::createWithImage(kit::Image::named("news_default"));
    view->setContentMode(kit::ContentMode::scaleAspectFill);
    view->setClipsToBounds(true);
    return view;
}

std::shared_ptr<kit::Label> singleViewLabel()
{
    auto label = kit::Label::create();
    label->setBackgroundColor(kit::Color::whiteColor());
    label->setClipsToBounds(true);
    return label;
}

// The 1242 x 2208-pixel screen mode, whose names are drawn 1.2 times larger.
bool singleViewIsLargeMode()
{
    kit::Size pixels = kit::Screen::mainScreen().pixelSize();
    return pixels.width == 1242 && pixels.height == 2208;
}

// The picture of a card: a video's cover frame, else the first picture; none without either.
std::string pictureUrl(const ATTrendModel& trend, double side)
{
    // The type decides before the picture list is looked at, so a video uses its cover even if it
    // also carries pictures.
    if (trend.type == 1)
        return KQUtil::videoCoverUrl(trend.videoUrl, {side, side});
    // Calling front on an empty list is undefined, so a trend without pictures leaves here with an
    // empty URL.
    if (trend.images.empty())
        return {};
    return KQUtil::matchUrl(trend.images.front().url, {side, side});
}

} // namespace

std::shared_ptr<XQTrendsSingleView> XQTrendsSingleView::initWithType(int64_t type)
{
    return kit::create<XQTrendsSingleView>(type);
}

double XQTrendsSingleView::imageWidthForScreenWidth(double screenWidth)
{
    // Half the screen less 20 points, cut to a whole number: a width of 375 gives 187.5 - 20 =
    // 167.5, so the side is 167.
    return std::floor(screenWidth * 0.5 - 20);
}

// The picture's side is worked out once here and later used for the constraints, the image URL and
// the scaling alike, so the three agree.
XQTrendsSingleView::XQTrendsSingleView(int64_t type)
    : type_(type), imageWidth_(imageWidthForScreenWidth(kit::Screen::mainScreen().bounds().size.width))
{}

// Views are added before installLayout relates them to one another. The badge comes after the
// avatar it overlaps, so it is drawn on top.
void XQTrendsSingleView::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::whiteColor());
    addSubview(userIconImageView());
    addSubview(vipImageView());
    addSubview(userNameLabel());
    addSubview(trendsImageView());
    addSubview(favNumLabel());
    addSubview(favButton());
    addSubview(rightLine());
    addSubview(followButtonController()->followButtonView());
    addSubview(bottomLine());
    rightLine()->setHidden(type_ == 1);
    installLayout();
}

std::shared_ptr<kit::ImageView> XQTrendsSingleView::userIconImageView()
{
    if (!userIconImageView_)
        userIconImageView_ = makeImageView();
    return userIconImageView_;
}

std::shared_ptr<kit::ImageView> XQTrendsSingleView::vipImageView()
{
    if (!vipImageView_) {
        vipImageView_ = makeImageView();
        vipImageView_->setUserInteractionEnabled(true);
        vipImageView_->setHidden(true);
    }
    return vipImageView_;
}

std::shared_ptr<kit::Label> XQTrendsSingleView::userNameLabel()
{
    if (!userNameLabel_) {
        userNameLabel_ = singleViewLabel();
        userNameLabel_->setTextColor(kit::Color::blackColor());
        userNameLabel_->setFont(kit::Font::systemFont(singleViewIsLargeMode() ? 14.4 : 12));
    }
    return userNameLabel_;
}

std::shared_ptr<kit::ImageView> XQTrendsSingleView::trendsImageView()
{
    if (!trendsImageView_)
        trendsImageView_ = makeImageView();
    return trendsImageView_;
}

std::shared_ptr<XQEnlargeEdgeButton> XQTrendsSingleView::favButton()
{
    if (favButton_)
        return favButton_;
    favButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    favButton_->setImage(kit::Image::named("20_icon_unfaved"), kit::ControlState::normal);
    favButton_->setImage(kit::Image::named("20_icon_faved"), kit::ControlState::selected);
    favButton_->setEnlargeEdge(20);
    // The card owns the button and the button keeps its action, so a strong pointer here would
    // keep the card alive for good.
    std::weak_ptr<View> weak = weak_from_this();
    favButton_->addTarget(kit::weakAction(weak, &XQTrendsSingleView::favTaped), kit::ControlEvents::touchUpInside);
    return favButton_;
}

std::shared_ptr<kit::Label> XQTrendsSingleView::favNumLabel()
{
    if (!favNumLabel_) {
        favNumLabel_ = singleViewLabel();
        favNumLabel_->setFont(kit::Font::systemFont(12));
        favNumLabel_->setTextColor(XQTheme::lightGrayText);
    }
    return favNumLabel_;
}

std::shared_ptr<XQFollowButtonController> XQTrendsSingleView::followButtonController()
{
    if (!followButtonController_) {
        followButtonController_ = XQFollowButtonController::create();
        followButtonController_->setType(5);
    }
    return followButtonController_;
}

std::shared_ptr<kit::View> XQTrendsSingleView::rightLine()
{
    if (!rightLine_) {
        rightLine_ = kit::View::create();
        rightLine_->setBackgroundColor(XQTheme::line);
    }
    return rightLine_;
}

std::shared_ptr<kit::View> XQTrendsSingleView::bottomLine()
{
    if (!bottomLine_) {
        bottomLine_ = kit::View::create();
        bottomLine_->setBackgroundColor(XQTheme::line);
    }
    return bottomLine_;
}

void XQTrendsSingleView::layoutSubviews()
{
    kit::View::layoutSubviews();
    installLayout();
}

// The constraints are made once; layoutSubviews asks again and finds them in place.
void XQTrendsSingleView::installLayout()
{
    // setup has already built the constraints by the time of a normal layout pass; the flag keeps
    // that pass from adding a second set.
    if (laidOut_)
        return;
    laidOut_ = true;
    // shared_from_this needs shared ownership to exist already, which is why this runs from setup
    // and not from the constructor.
    auto self = shared_from_this();
    auto avatar = userIconImageView();
    auto picture = trendsImageView();
    auto like = favButton();
    auto count = favNumLabel();
    auto follow = followButtonController()->followButtonView();
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    // The avatar's bottom edge lands at 10 + 38 = 48 and the picture starts 10 below it, at 58,
    // the value of kAbovePicture; a change to these offsets has to be made in that constant too.
    kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(self).offset(10);
        make.left().equalTo(self).offset(10);
        make.width().equalTo(kAvatarSide);
        make.height().equalTo(kAvatarSide);
    });
    // The badge sticks out 2.5 past the avatar's lower right corner. The avatar spans 10 to 48
    // across, so the badge spans 40.5 to 50.5, and the name, starting at 53, clears it.
    kit::makeConstraints(vipImageView(), [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::rightAnchor(avatar)).offset(2.5);
        make.bottom().equalTo(kit::bottomAnchor(avatar)).offset(2.5);
        make.width().equalTo(10.0);
        make.height().equalTo(10.0);
    });
    kit::makeConstraints(userNameLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(avatar)).offset(5);
        make.centerY().equalTo(avatar);
        // Ends the name at the picture's right edge, so a long one stays within the card.
        make.right().equalTo(kit::rightAnchor(picture));
    });
    kit::makeConstraints(picture, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(avatar)).offset(10);
        make.left().equalTo(kit::leftAnchor(avatar));
        make.width().equalTo(imageWidth_);
        make.height().equalTo(imageWidth_);
    });
    kit::makeConstraints(like, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(picture)).offset(5);
        make.top().equalTo(kit::bottomAnchor(picture)).offset(13);
    });
    kit::makeConstraints(count, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(like)).offset(5);
        make.centerY().equalTo(like);
    });
    kit::makeConstraints(follow, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(60.0);
        make.height().equalTo(25.0);
        make.centerY().equalTo(count);
        make.right().equalTo(self);
    });
    kit::makeConstraints(rightLine(), [&](kit::ConstraintMaker& make) {
        make.width().equalTo(0.5);
        make.top().equalTo(self);
        make.right().equalTo(self);
        make.height().equalTo(self);
    });
    kit::makeConstraints(bottomLine(), [&](kit::ConstraintMaker& make) {
        make.width().equalTo(screenWidth * 0.5);
        make.height().equalTo(0.5);
        make.bottom().equalTo(self);
        make.left().equalTo(self);
    });
}

void XQTrendsSingleView::fillModel(const std::shared_ptr<ATTrendModel>& model)
{
    // The link is replaced before the null check: a null model detaches the card, so favTaped then
    // finds no trend, while the views keep what they last showed.
    trendModel_ = model;
    if (!model)
        return;
    userNameLabel()->setText(model->userInfo.userName);
    favButton()->setSelected(model->isFav != 0);
    // A count of zero shows as blank here, not as 0.
    favNumLabel()->setText(model->fav == 0 ? std::string() : std::to_string(model->fav));

    KQUtil::ImageLoadOptions picture;
    picture.defaultImage = KQUtil::createImageWithColor(XQTheme::line);
    picture.scaleSize = {imageWidth_, imageWidth_};
    picture.placeHolderContentMode = 2;
    KQUtil::loadImage(trendsImageView(), pictureUrl(*model, imageWidth_), picture);

    KQUtil::ImageLoadOptions avatar;
    avatar.defaultImage = kit::Image::named("icon_header");
    avatar.scaleSize = {kAvatarSide, kAvatarSide};
    avatar.placeHolderContentMode = 2;
    KQUtil::loadImage(userIconImageView(), KQUtil::matchUrl(model->userInfo.icon, {kAvatarSide, kAvatarSide}), avatar);

    // Both branches write the hidden flag, because a card filled again would otherwise keep the
    // badge state of the previous author.
    if (!model->userInfo.group.empty()) {
        KQUtil::groupsIconUrl(model->userInfo, 10, vipImageView());
        vipImageView()->setHidden(false);
    } else {
        vipImageView()->setHidden(true);
    }

    // The follow button is set on every fill: hidden for a guest and on the viewer's own trend.
    auto follow = followButtonController();
    // A negative follow state is raised to 0 before the cast, since -1 turned into an unsigned
    // 64-bit value would become a huge number.
    follow->updateFollow(static_cast<uint64_t>(std::max(0, model->isFollow)), model->userInfo.userId,
                         kit::Window::keyWindow());
    bool own = loginMemberId() == model->userInfo.userId;
    follow->followButtonView()->setHidden(!isLogin() || own);
}

void XQTrendsSingleView::favTaped()
{
    if (!isLogin())
        return;
    auto model = trendModel_.lock();
    if (!model)
        return;
    if (kSystemVersion() >= 8.0f)
        KQUtil::animateScala(favButton());
    // The like shows at once; the server's refusal or a failure puts the earlier state back.
    int32_t previousFav = model->fav;
    // Both old values are saved before anything changes. The count can't be recovered by reversing
    // the step: 0 with isFav 1 goes to -1, is clamped to 0, and adding 1 back would give 1.
    int32_t previousIsFav = model->isFav;
    // The next state comes from the trend and not from the button, so the model decides.
    bool selected = model->isFav == 0;
    favButton()->setSelected(selected);
    model->isFav = selected ? 1 : 0;
    model->fav = std::max(0, model->fav + (selected ? 1 : -1));
    favNumLabel()->setText(std::to_string(model->fav));

    // Weak pointers let the callback outlive the card and the trend without holding either in
    // memory.
    std::weak_ptr<ATTrendModel> weakModel = model;
    std::weak_ptr<View> weakCard = weak_from_this();
    XQCommonService::sharedInstance().fav(
        *model, kit::Window::keyWindow(), [weakModel, weakCard, previousFav, previousIsFav](bool accepted) {
            if (accepted)
                return;
            auto trend = weakModel.lock();
            if (!trend)
                return;
            // The trend gets its old values back even when the card has gone or moved on to
            // another trend.
            trend->fav = previousFav;
            trend->isFav = previousIsFav;
            auto card = std::static_pointer_cast<XQTrendsSingleView>(weakCard.lock());
            // By now the card may have been filled with another trend, whose button and count must
            // not be overwritten.
            if (card && card->trendModel() == trend) {
                card->favButton()->setSelected(previousIsFav != 0);
                card->favNumLabel()->setText(previousFav == 0 ? std::string() : std::to_string(previousFav));
            }
        });
}
