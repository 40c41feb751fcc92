/*
 * Lays out one member row and fills it from an ATUsersStatusModel. Both factories use the same
 * constructor and differ only in the restriction flag, which is handed to the follow button
 * controller when that is created. setup builds the views and then the constraints, and a fill
 * writes to those views, so it must come after. fillModel adds the avatar to what
 * fillModelForHeight does, and changeFollowValue writes back into the model of the latest fill.
 */
#include "View/Base/XQFansListCell.h"

#include <algorithm>

#include "core/KQUtilImages.h"
#include "core/KQUtilTextStyle.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "ui/XQFollowButtonView.h"

namespace {
constexpr double kFansAvatarSide = 45;
constexpr kit::Color kDetailColor = kit::Color::fromHex(0xAAAABA);

double fansCellWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// 15 + 45 + 10 (avatar) + 10 + 10 (sex mark) + 15 + 60 + 10 (button).
double nameWidthCap()
{
    return fansCellWidth() - 175;
}
} // namespace

std::shared_ptr<XQFansListCell> XQFansListCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQFansListCell>(style, std::move(reuseIdentifier), false);
}

std::shared_ptr<XQFansListCell> XQFansListCell::initWithRestrictMode(kit::TableViewCellStyle style,
                                                                     std::string reuseIdentifier)
{
    return kit::create<XQFansListCell>(style, std::move(reuseIdentifier), true);
}

XQFansListCell::XQFansListCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool restrictionMode)
    : XQTableViewCell(style, std::move(reuseIdentifier)), restrictionMode_(restrictionMode)
{
}

std::shared_ptr<XQFollowButtonController> XQFansListCell::followButtonController()
{
    // Created on first use, which setupConstraints triggers by asking for the button view.
    // shared_from_this needs a cell already owned by a shared_ptr, so the constructor must not
    // call this.
    if (!followButtonController_) {
        followButtonController_ = XQFollowButtonController::create();
        followButtonController_->setRestrictionMode(restrictionMode_);
        followButtonController_->setType(3);
        followButtonController_->delegate =
            std::dynamic_pointer_cast<XQFollowButtonControllerDelgate>(shared_from_this());
    }
    return followButtonController_;
}

void XQFansListCell::setup()
{
    XQTableViewCell::setup();
    headerImageView_ = genImageView();
    vipImageView_ = genImageView();
    vipImageView_->setUserInteractionEnabled(true);
    vipImageView_->setHidden(true);
    userNameLabel_ = genLabel();
    userNameLabel_->setFont(kit::Font::systemFont(17));
    sexView_ = kit::ImageView::create();
    detailLabel_ = genLabel();
    detailLabel_->setFont(kit::Font::systemFont(12));
    detailLabel_->setTextColor(kDetailColor);
    setupConstraints();
}

void XQFansListCell::setupConstraints()
{
    auto cv = contentView();
    auto button = std::static_pointer_cast<kit::View>(followButtonController()->followButtonView());
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView_, vipImageView_, userNameLabel_, sexView_, detailLabel_, button})
        cv->addSubview(view);
    auto avatar = std::static_pointer_cast<kit::View>(headerImageView_);
    kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kFansAvatarSide);
        make.height().equalTo(kFansAvatarSide);
        make.left().equalTo(cv).offset(15);
        make.top().equalTo(cv).offset(10);
    });
    kit::makeConstraints(vipImageView_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(13.0);
        make.height().equalTo(13.0);
        // The badge hangs 2.5 past the avatar's corner: the avatar spans 15 to 60 across, so the
        // 13 wide badge spans 49.5 to 62.5.
        make.right().equalTo(kit::rightAnchor(avatar)).offset(2.5);
        make.bottom().equalTo(kit::bottomAnchor(avatar)).offset(2.5);
    });
    kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
        make.top().equalTo(kit::topAnchor(avatar));
    });
    // Held only while a name is wider than its cap; every fill installs or removes it.
    auto built = kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(nameWidthCap());
    });
    // Kept so that fills can toggle this one constraint. It starts uninstalled, which lets a short
    // name take its own width with the sex mark right behind it.
    nameCap_ = built.empty() ? nullptr : built.front();
    if (nameCap_)
        nameCap_->uninstall();
    kit::makeConstraints(sexView_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(kit::centerYAnchor(userNameLabel_));
        make.left().equalTo(kit::rightAnchor(userNameLabel_)).offset(5);
    });
    kit::makeConstraints(detailLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(userNameLabel_));
        make.top().equalTo(kit::bottomAnchor(userNameLabel_)).offset(5);
        make.bottom().equalTo(cv).offset(-10);
        // The text starts at 15 + 45 + 10 = 70 and the button takes the last 60 + 15 = 75, hence
        // 145: on a 375 wide screen the signature is 230 wide and ends at 300, where the button
        // begins.
        make.width().equalTo(fansCellWidth() - 145);
    });
    kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(60.0);
        make.height().equalTo(25.0);
        make.centerY().equalTo(cv);
        make.right().equalTo(cv).offset(-15);
    });
}

bool XQFansListCell::nameCapped() const
{
    return nameCap_ && nameCap_->isInstalled();
}

void XQFansListCell::fillModel(const kit::Object& object)
{
    auto row = object.as<ATUsersStatusModel>();
    if (!row)
        return;
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(row->userInfo.icon, {kFansAvatarSide, kFansAvatarSide}),
                      kit::Image::named("icon_header"));
    fillModelForHeight(object);
}

void XQFansListCell::fillModelForHeight(const kit::Object& object)
{
    // Cast again because this method can also be called without fillModel. An object of another
    // type leaves the previous content standing.
    auto row = object.as<ATUsersStatusModel>();
    if (!row)
        return;
    model_ = row;
    const auto& user = row->userInfo;
    // Must use the same font as the label in setup, or the cap is judged on the wrong width. On a
    // 375 wide screen the cap is 200: a name 230 wide is held to it, one of exactly 200 is not.
    const double nameWidth = KQUtil::calFontSize(kit::Font::systemFont(17), user.userName).width;
    if (nameCap_) {
        if (nameWidth > nameWidthCap())
            nameCap_->install();
        else
            nameCap_->uninstall();
    }
    // Both branches set the hidden flag, since a reused cell may still show the previous member's
    // badge.
    if (!user.group.empty()) {
        KQUtil::groupsIconUrl(user, 13, vipImageView_);
        vipImageView_->setHidden(false);
    } else {
        vipImageView_->setHidden(true);
    }
    userNameLabel_->setText(user.userName);
    detailLabel_->setText(user.idiograph);
    // Any value other than 1, 0 included, gives sex2.
    sexImageName_ = user.sex == 1 ? "sex1" : "sex2";
    sexView_->setImage(kit::Image::named(sexImageName_));
    // A negative isFollow would wrap in the unsigned cast (-1 becomes 2^64 - 1), so it is raised
    // to 0 first.
    followButtonController()->updateFollow(static_cast<uint64_t>(std::max(row->isFollow, 0)), user.userId,
                                           kit::Window::keyWindow());
}

void XQFansListCell::changeFollowValue(int32_t isFollow)
{
    // Once the model's owners have released it, the weak pointer is empty and the change is
    // dropped.
    if (auto row = model_.lock())
        row->isFollow = isFollow;
}
