/*
 * Builds the author bar of a detail page and turns its taps into delegate calls. setup makes the
 * views once; fillUserInfo then stores the item and picks between the follow and the delete
 * button. fillModelTemporary draws only the author, hides both buttons and stores nothing, so
 * fillUserInfo calls it first and shows a button afterwards. Deleting takes two steps, a tap that
 * raises an alert and the alert's answer, and acts on the type and id of the last fillUserInfo.
 */
#include "View/Trends/XQTrendsDetailRootHeaderView.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "Util/VexorConstants.h"
#include "core/KQMemberId.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "ui/XQFollowButtonController.h"
#include "ui/XQFollowButtonView.h"
#include "core/XQTheme.h"

namespace {

constexpr double kDetailHeaderAvatarSide = 38;
constexpr double kDetailHeaderRowHeight = 44;

// False when nobody is logged in or the login gives no member id, so a logged-out viewer owns no
// item, not even one whose user id is 0.
bool isOwnId(int32_t userId)
{
    auto me = loginMemberId();
    return isLogin() && me && *me == userId;
}

} // namespace

std::shared_ptr<XQTrendsDetailRootHeaderView> XQTrendsDetailRootHeaderView::initWithFrame(const kit::Rect& frame)
{
    return kit::create<XQTrendsDetailRootHeaderView>(frame);
}

XQTrendsDetailRootHeaderView::XQTrendsDetailRootHeaderView(const kit::Rect& frame) : kit::View(frame) {}

// Made on first use, which is in setup when the button's view is added. It starts hidden because
// whether it may show is known only once fillUserInfo has the author and the follow state.
std::shared_ptr<XQFollowButtonController> XQTrendsDetailRootHeaderView::followButtonController()
{
    if (!followButtonController_) {
        followButtonController_ = XQFollowButtonController::create();
        followButtonController_->setType(1);
        followButtonController_->followButtonView()->setHidden(true);
    }
    return followButtonController_;
}

std::shared_ptr<kit::View> XQTrendsDetailRootHeaderView::followButtonView()
{
    return followButtonController()->followButtonView();
}

void XQTrendsDetailRootHeaderView::setup()
{
    kit::View::setup();
    // The handlers below end up in views this bar owns, so they capture it weakly. A shared
    // pointer would form a cycle and keep the bar alive after its host let go of it.
    std::weak_ptr<View> weak = weak_from_this();
    auto selfOf = [weak] { return std::static_pointer_cast<XQTrendsDetailRootHeaderView>(weak.lock()); };

    headerImageView_ = kit::ImageView::create();
    headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    headerImageView_->setClipsToBounds(true);
    headerImageView_->setImage(kit::Image::named("icon_header"));
    headerImageView_->setUserInteractionEnabled(true);
    headerImageView_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([selfOf](kit::GestureRecognizer&) {
            if (auto self = selfOf())
                self->headerImageViewTaped();
        }));
    vipImageView_ = kit::ImageView::create();
    vipImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    vipImageView_->setClipsToBounds(true);
    vipImageView_->setUserInteractionEnabled(true);
    vipImageView_->setHidden(true);
    userNameLabel_ = kit::Label::create();
    userNameLabel_->setFont(kit::Font::systemFont(15));
    userNameLabel_->setTextColor(XQTheme::black);
    userNameLabel_->setClipsToBounds(true);
    timeLabel_ = kit::Label::create();
    timeLabel_->setFont(kit::Font::systemFont(12));
    timeLabel_->setTextColor(XQTheme::lightGrayText);
    timeLabel_->setClipsToBounds(true);
    deleteButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    deleteButton_->setImage(kit::Image::named("trends_rubbish"), kit::ControlState::normal);
    deleteButton_->setHidden(true);
    deleteButton_->addTarget(
        [selfOf] {
            if (auto self = selfOf())
                self->deleteButtonTaped();
        },
        kit::ControlEvents::touchUpInside);
    backHomeButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    backHomeButton_->setTitle("回到首页", kit::ControlState::normal);
    backHomeButton_->titleLabel()->setFont(kit::Font::systemFont(16));
    backHomeButton_->setTitleColor(kit::Color::blackColor(), kit::ControlState::normal);
    backHomeButton_->setTitleEdgeInsets({-2, 0, 0, 0});
    backHomeButton_->addTarget(
        [selfOf] {
            if (auto self = selfOf())
                self->backToHomeTaped();
        },
        kit::ControlEvents::touchUpInside);
    backHomeLine_ = kit::View::create();
    backHomeLine_->setBackgroundColor(XQTheme::lightGrayText);
    backHomeButton_->addSubview(backHomeLine_);

    addSubview(followButtonView());
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView_, vipImageView_, userNameLabel_, deleteButton_, timeLabel_, backHomeButton_})
        addSubview(view);
}

// The first row holds avatar, texts and action button around centre 21 (2 + 38 / 2); the home
// button fills the second row, from 44 to 88.
void XQTrendsDetailRootHeaderView::layoutSubviews()
{
    kit::View::layoutSubviews();
    double w = bounds().size.width;
    double top = 2;
    double centre = top + kDetailHeaderAvatarSide / 2;
    headerImageView_->setFrame({0, top, kDetailHeaderAvatarSide, kDetailHeaderAvatarSide});
    // The badge overhangs the avatar's lower right corner by 2.5 each way: x runs from 30.5 to
    // 40.5 and y from 32.5 to 42.5, while the avatar ends at 38 and 40.
    vipImageView_->setFrame({kDetailHeaderAvatarSide + 2.5 - 10, top + kDetailHeaderAvatarSide + 2.5 - 10, 10, 10});
    // The follow and delete buttons share this right edge, 60 short of the bar's end, since at
    // most one of them shows. At width 375 it is 315, and the follow button spans 255 to 315.
    double right = w - 60;
    followButtonView()->setFrame({right - 60, centre - 12.5, 60, 25});
    kit::Size bin = deleteButton_->sizeThatFits({0, 0});
    deleteButton_->setFrame({right - bin.width, centre - bin.height / 2, bin.width, bin.height});
    double textX = kDetailHeaderAvatarSide + 10;
    // The name stops 10 before the follow button's place whether or not the button shows: at width
    // 375 it gets 315 - 60 - 10 - 48 = 197. The clamp keeps the width from going negative while
    // the bar is narrow or has no size yet.
    userNameLabel_->setFrame({textX, top + 1, std::max(0.0, right - 60 - 10 - textX), 18});
    timeLabel_->setFrame({textX, top + kDetailHeaderAvatarSide - 15, std::max(0.0, right - textX), 15});
    backHomeButton_->setFrame({0, kDetailHeaderRowHeight, 115, kDetailHeaderRowHeight});
    // In the button's own coordinates the line runs from 13.5 to 28.5, so its centre is 21, like
    // the avatar's in the row above.
    backHomeLine_->setFrame({0, kDetailHeaderRowHeight / 2 - 1 - 7.5, 0.5, 15});
}

// The badge is loaded only for a user with a group; otherwise it is hidden, so an icon from an
// earlier fill cannot show.
void XQTrendsDetailRootHeaderView::fillModelTemporary(const ATUsersModel& user, const std::string& time)
{
    vipImageView_->setHidden(user.group.empty());
    if (!user.group.empty())
        KQUtil::groupsIconUrl(user, 15, vipImageView_);
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(user.icon, {kDetailHeaderAvatarSide, kDetailHeaderAvatarSide}),
                      kit::Image::named("icon_header"));
    userNameLabel_->setText(user.userName);
    timeLabel_->setText(time);
    followButtonView()->setHidden(true);
    deleteButton_->setHidden(true);
}

void XQTrendsDetailRootHeaderView::fillUserInfo(const ATUsersModel& user, const std::string& time, int64_t isDel,
                                                int64_t isFollow, int64_t type, int64_t unionId)
{
    // Kept for the taps, which come later and carry no data of their own.
    userInfo_ = user;
    type_ = type;
    unionId_ = unionId;
    isAmin_ = isDel;
    fillModelTemporary(user, time);
    // The delete right comes before ownership and follow state: with isDel at 1 or more the bin
    // shows on anyone's item, and the follow controller is not updated.
    if (isDel >= 1) {
        followButtonView()->setHidden(true);
        deleteButton_->setHidden(false);
        return;
    }
    bool own = isOwnId(user.userId);
    followButtonView()->setHidden(own || isFollow >= 1);
    // A negative isFollow must become 0 before the cast, because -1 as an unsigned 64-bit value
    // would be 18446744073709551615.
    followButtonController()->updateFollow(static_cast<uint64_t>(std::max<int64_t>(isFollow, 0)), user.userId,
                                           shared_from_this());
    deleteButton_->setHidden(!own);
}

void XQTrendsDetailRootHeaderView::headerImageViewTaped()
{
    // A logged-out tap is dropped before the event, so the statistics count members only.
    if (!isLogin())
        return;
    XQAnalytics::recordEvent("trendsDetail", {{"version_1", "avatar"}});
    if (auto owner = delegate_.lock())
        owner->enterMyPage(userInfo_);
}

void XQTrendsDetailRootHeaderView::deleteButtonTaped()
{
    bool own = isOwnId(userInfo_.userId);
    // Checked again at the tap, since the login may have changed after fillUserInfo decided to
    // show the button.
    if (!own && isAmin_ < 1)
        return;
    deleteAlert_ = kit::AlertView::makeWithTitle(std::nullopt, std::string("删除此动态?"), kit::sharedFrom(this),
                                                 std::string("取消"), {"确定"});
    deleteAlert_->show();
}

void XQTrendsDetailRootHeaderView::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    // Only index 1, the confirming button after cancel at 0, goes on to delete; every other answer
    // ends here.
    if (buttonIndex != 1)
        return;
    if (auto owner = delegate_.lock())
        owner->deleteTrendsType(type_, unionId_);
}

// Unlike the avatar tap, this looks for the delegate first, so the event is recorded only when a
// host is there to go back.
void XQTrendsDetailRootHeaderView::backToHomeTaped()
{
    auto owner = delegate_.lock();
    if (!owner)
        return;
    XQAnalytics::recordEventVersion2Value("trendsDetail", "homepage");
    owner->headerViewDidPopToRoot();
}
