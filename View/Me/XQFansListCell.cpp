/*
 * Builds and fills a list row for one member. setup creates the subviews once, fillModel puts a
 * member's data into them and asks for layout, and layoutSubviews works out the frames from the
 * texts then in the labels. Because a row is refilled for different members, fillModel sets both
 * outcomes of each choice, such as showing or hiding the badge.
 */
#include "View/Me/XQFansListCell.h"

#include <algorithm>

#include "api/users/ATUsersStatusModel.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kFansAvatarSide = 45;
constexpr double kFansBadgeSide = 13;
constexpr double kFansSexSide = 14;
} // namespace

std::shared_ptr<XQFansListCell> XQFansListCell::initWithStyle(kit::TableViewCellStyle style,
                                                              std::string reuseIdentifier)
{
    return kit::create<XQFansListCell>(style, std::move(reuseIdentifier));
}

XQFansListCell::XQFansListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQFansListCell::setup()
{
    XQTableViewCell::setup();
    auto content = contentView();
    headerImageView_ = kit::ImageView::create({0, 0, kFansAvatarSide, kFansAvatarSide});
    headerImageView_->setImage(kit::Image::named("news_default"));
    headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    // Aspect fill can draw past the frame, so the overflow is cut off.
    headerImageView_->setClipsToBounds(true);
    content->addSubview(headerImageView_);
    // Added after the avatar so that it is drawn over the avatar's corner.
    vipImageView_ = kit::ImageView::create({0, 0, kFansBadgeSide, kFansBadgeSide});
    vipImageView_->setHidden(true);
    content->addSubview(vipImageView_);
    userNameLabel_ = kit::Label::create({});
    userNameLabel_->setFont(kit::Font::systemFont(17));
    userNameLabel_->setTextColor(XQTheme::black);
    content->addSubview(userNameLabel_);
    sexView_ = kit::ImageView::create({0, 0, kFansSexSide, kFansSexSide});
    content->addSubview(sexView_);
    detailLabel_ = kit::Label::create({});
    detailLabel_->setFont(kit::Font::systemFont(12));
    detailLabel_->setTextColor(kit::Color::fromRGBA(170 / 255.0, 170 / 255.0, 186 / 255.0, 1));
    content->addSubview(detailLabel_);
}

void XQFansListCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Rect b = contentView()->bounds();
    headerImageView_->setFrame({15, (b.size.height - kFansAvatarSide) / 2, kFansAvatarSide, kFansAvatarSide});
    kit::Rect a = headerImageView_->frame();
    // The badge sticks out 2.5 past the avatar's right and bottom edges: the avatar ends at x 60,
    // so the badge starts at 49.5.
    vipImageView_->setFrame({a.maxX() + 2.5 - kFansBadgeSide, a.maxY() + 2.5 - kFansBadgeSide, kFansBadgeSide,
                             kFansBadgeSide});
    double x = a.maxX() + 10;
    double room = std::max(0.0, b.size.width - x - 15);
    bool hasDetail = !detailLabel_->text().empty();
    // In a 65-high row the avatar's top is 10, so the name sits at 12 with a signature under it,
    // or at 21.5, centred, without one.
    double nameY = hasDetail ? a.minY() + 2 : (b.size.height - 22) / 2;
    // The sex mark follows the name directly, so its 14 and a gap of 5 are kept free. With 375 of
    // width, room is 290 and the name gets at most 271. In a very narrow row this goes below zero,
    // hence the clamps below.
    double nameWidth = std::min(room - kFansSexSide - 5, userNameLabel_->sizeThatFits({room, 22}).width);
    userNameLabel_->setFrame({x, nameY, std::max(0.0, nameWidth), 22});
    sexView_->setFrame({x + std::max(0.0, nameWidth) + 5, nameY + (22 - kFansSexSide) / 2, kFansSexSide, kFansSexSide});
    detailLabel_->setFrame({x, nameY + 25, room, 16});
}

void XQFansListCell::fillModel(const kit::Object& model)
{
    // A model of another type leaves the row as it was.
    if (auto member = model.as<ATUsersStatusModel>())
        fillModel(*member);
}

void XQFansListCell::fillModel(const ATUsersStatusModel& model)
{
    const auto& user = model.userInfo;
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(user.icon, {kFansAvatarSide, kFansAvatarSide}),
                      kit::Image::named("icon_header"));
    if (!user.group.empty()) {
        KQUtil::groupsIconUrl(user, static_cast<float>(kFansBadgeSide), vipImageView_);
        vipImageView_->setHidden(false);
    } else {
        vipImageView_->setHidden(true);
    }
    userNameLabel_->setText(user.userName);
    sexView_->setImage(kit::Image::named(user.sex == 1 ? "sex1" : "sex2"));
    detailLabel_->setText(user.idiograph);
    // The name's width and height on the row depend on the new texts.
    setNeedsLayout();
}
