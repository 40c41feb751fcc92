#include "View/Me/XQFansListCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "ui/XQFollowButtonView.h"

std::shared_ptr<XQFansListCell> XQFansListCell::initWithRestrictMode(kit::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier)
{
    return kit::create<XQFansListCell>(style, reuseIdentifier, true);
}

XQFansListCell::XQFansListCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool restrictMode)
    : XQTableViewCell(style, std::move(reuseIdentifier)), restrictMode_(restrictMode)
{
}

void XQFansListCell::setup()
{
    XQTableViewCell::setup();
    iconView_ = kit::ImageView::create({15, 10.5, 45, 45});
    iconView_->setContentMode(kit::ContentMode::scaleAspectFill);
    iconView_->setClipsToBounds(true);
    iconView_->layer().setCornerRadius(22.5);
    contentView()->addSubview(iconView_);
    groupView_ = kit::ImageView::create({15 + 45 - 13, 10.5 + 45 - 13, 13, 13});
    contentView()->addSubview(groupView_);
    nameLabel_ = kit::Label::create();
    nameLabel_->setFont(kit::Font::systemFont(15));
    nameLabel_->setTextColor(XQTheme::black);
    contentView()->addSubview(nameLabel_);
    sexView_ = kit::ImageView::create();
    contentView()->addSubview(sexView_);
    idiographLabel_ = kit::Label::create();
    idiographLabel_->setFont(kit::Font::systemFont(13));
    idiographLabel_->setTextColor(XQTheme::lightGrayText);
    contentView()->addSubview(idiographLabel_);
    followButtonController_ = XQFollowButtonController::create();
    followButtonController_->setRestrictionMode(restrictMode_);
    contentView()->addSubview(followButtonController_->followButtonView());
}

void XQFansListCell::fillModel(const ATUsersStatusModel& model)
{
    const ATUsersModel& member = model.userInfo;
    KQUtil::loadImage(iconView_, KQUtil::matchUrl(member.icon, {45, 45}), kDefaultAvatarImage());
    nameLabel_->setText(member.userName);
    groupView_->setHidden(member.group.empty());
    if (!member.group.empty())
        KQUtil::groupsIconUrl(member, 13, groupView_);
    idiographLabel_->setText(member.idiograph);
    sexView_->setImage(kit::Image::namedIfExists(member.sex == 1 ? "sex1" : "sex2"));
    followButtonController_->updateFollow(static_cast<uint64_t>(std::max(0, model.isFollow)), member.userId, window());
    setNeedsLayout();
}

void XQFansListCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    double width = bounds().width();
    auto button = followButtonController_->followButtonView();
    button->setFrame({width - 15 - 70, (bounds().height() - 28) / 2, 70, 28});
    double left = 15 + 45 + 10;
    double textWidth = button->frame().minX() - 10 - left;
    auto name = nameLabel_->intrinsicContentSize();
    double nameWidth = std::min(name.width, textWidth - 20);
    nameLabel_->setFrame({left, 13, nameWidth, name.height});
    auto sex = sexView_->image() ? sexView_->image()->size() : kit::Size{0, 0};
    sexView_->setFrame({left + nameWidth + 5, 13 + (name.height - sex.height) / 2, sex.width, sex.height});
    auto bio = idiographLabel_->intrinsicContentSize();
    idiographLabel_->setFrame({left, 13 + name.height + 6, textWidth, bio.height});
}
