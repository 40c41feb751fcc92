/*
 * Shows a member's icon with a group badge pinned to its corner, and passes taps on the icon to a
 * weakly held delegate. Setup places the two image views but leaves their sizes open; fillModel
 * sets the sizes, loads the pictures and keeps the member for the tap. It can be called
 * repeatedly, so it undoes what the previous call left behind.
 */
#include "View/Base/XQUserAvatorView.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/graphics/Geometry.h"

namespace {

// The badge's side in points for a size class; none for an unknown class.
std::optional<double> badgeWidth(uint64_t sizeClass)
{
    switch (sizeClass) {
    case 0: return 10.0;
    case 1: return 13.0;
    case 2: return 15.0;
    default: return std::nullopt;
    }
}

} // namespace

std::shared_ptr<XQUserAvatorView> XQUserAvatorView::create()
{
    return kit::create<XQUserAvatorView>();
}

XQUserAvatorView::XQUserAvatorView()
    : kit::View(kit::Rect{}), iconImageView_(kit::ImageView::create()), groupImageView_(kit::ImageView::create())
{}

void XQUserAvatorView::setup()
{
    kit::View::setup();
    iconImageView_->layer().setCornerRadius(1.5);
    iconImageView_->setClipsToBounds(true);
    addSubview(iconImageView_);
    addSubview(groupImageView_);
    // The recogniser sits on the icon rather than on the whole view, so the icon itself has to
    // take touches.
    iconImageView_->setUserInteractionEnabled(true);
    // The icon holds the recogniser and this view holds the icon, so a strong capture would keep
    // the view alive forever.
    std::weak_ptr<View> weak = weak_from_this();
    iconImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<XQUserAvatorView>(weak.lock()))
            self->iconImageViewTaped();
    }));

    auto self = shared_from_this();
    auto icon = std::static_pointer_cast<kit::View>(iconImageView_);
    kit::makeConstraints(iconImageView_, [&](kit::ConstraintMaker& make) { make.left().top().equalTo(self); });
    // Positive offsets push the badge's right and bottom edges past the icon's.
    kit::makeConstraints(groupImageView_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(icon).offset(2.5);
        make.bottom().equalTo(icon).offset(2.5);
    });
}

void XQUserAvatorView::fillModel(double width, uint64_t groupWidth, const ATUsersModel& userInfo)
{
    userInfo_ = userInfo;
    // Without removing the old size, a second fill with another width would leave two conflicting
    // constraints.
    if (iconSize_)
        iconSize_->uninstall();
    iconSize_ = kit::makeConstraints(iconImageView_, [&](kit::ConstraintMaker& make) {
                    make.size().equalTo(kit::Size{width, width});
                }).front();
    KQUtil::loadImage(iconImageView_, KQUtil::matchUrl(userInfo.icon, {width, width}), kDefaultAvatarImage());

    // Members without a positive id or without a group show no badge; the badge view is only
    // hidden and keeps its last size and picture.
    if (userInfo.userId <= 0 || userInfo.group.empty()) {
        groupImageView_->setHidden(true);
        return;
    }
    if (auto badge = badgeWidth(groupWidth)) {
        if (groupSize_)
            groupSize_->uninstall();
        double side = *badge;
        groupSize_ = kit::makeConstraints(groupImageView_, [&](kit::ConstraintMaker& make) {
                         make.size().equalTo(kit::Size{side, side});
                     }).front();
        KQUtil::groupsIconUrl(userInfo, static_cast<float>(side), groupImageView_);
    }
    // Undoes the hiding from an earlier fill with a member who had no badge.
    groupImageView_->setHidden(false);
}

void XQUserAvatorView::iconImageViewTaped()
{
    auto owner = delegate_.lock();
    // Taps do nothing before the first fill, for ids below 1, or once the owner is gone.
    if (!userInfo_ || userInfo_->userId < 1 || !owner)
        return;
    owner->enterMyPage(*userInfo_);
}
