/*
 * Builds and fills a table row in one of two layouts, fixed at construction by searchResultMode_.
 * The search layout leaves selectButton_ null, and later code tests that pointer rather than the
 * flag. fillModel sets every part that depends on the entry, so a reused row keeps nothing from
 * the one before.
 */
#include "View/Publish/XQAtTableViewCell.h"

#include "api/users/ATUsersStatusModel.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {
constexpr double kAtAvatarSide = 45;
constexpr double kAtBadgeSide = 13;
} // namespace

std::shared_ptr<XQAtTableViewCell> XQAtTableViewCell::initWithStyle(const std::string& reuseIdentifier)
{
    return kit::create<XQAtTableViewCell>(false, reuseIdentifier);
}

// Takes the identifier that initWithStyle uses by default. A row cannot change layout later, so
// one reuse pool should hold rows of one layout only.
std::shared_ptr<XQAtTableViewCell> XQAtTableViewCell::initWithSearchResultMode()
{
    return kit::create<XQAtTableViewCell>(true, std::string(kReuseIdentifier));
}

XQAtTableViewCell::XQAtTableViewCell(bool searchResultMode, std::string reuseIdentifier)
    : XQTableViewCell(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)),
      searchResultMode_(searchResultMode)
{}

void XQAtTableViewCell::setup()
{
    XQTableViewCell::setup();
    if (!searchResultMode_)
        setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    auto content = contentView();
    if (!searchResultMode_) {
        selectButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        selectButton_->setImage(kit::Image::named("recommendNo"), kit::ControlState::normal);
        selectButton_->setImage(kit::Image::named("recommendOn"), kit::ControlState::selected);
        // The mark is display only; a tap on it counts as a tap on the row.
        selectButton_->setUserInteractionEnabled(false);
        content->addSubview(selectButton_);
    }
    avatarView_ = kit::ImageView::create({0, 0, kAtAvatarSide, kAtAvatarSide});
    content->addSubview(avatarView_);
    groupBadge_ = kit::ImageView::create({0, 0, kAtBadgeSide, kAtBadgeSide});
    groupBadge_->setHidden(true);
    content->addSubview(groupBadge_);
    nameLabel_ = kit::Label::create({});
    nameLabel_->setFont(kit::Font::systemFont(17));
    nameLabel_->setTextColor(XQTheme::black);
    content->addSubview(nameLabel_);
    double w = kit::Screen::mainScreen().bounds().size.width;
    lineView_ = kit::ImageView::createWithImage(KQUtil::createImageWithColor(XQTheme::line, {w, 0.5}));
    content->addSubview(lineView_);
}

void XQAtTableViewCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Rect b = contentView()->bounds();
    double x = 15;
    if (selectButton_) {
        // Falls back to 20 by 20 when the picture cannot be found, so the avatar still gets a
        // sensible x. With a 20-point mark the avatar starts at 15 + 20 + 15 = 50.
        kit::Size size = selectButton_->imageForState(kit::ControlState::normal)
                             ? selectButton_->imageForState(kit::ControlState::normal)->size()
                             : kit::Size{20, 20};
        selectButton_->setFrame({15, (b.size.height - size.height) / 2, size.width, size.height});
        x = 15 + size.width + 15;
    }
    avatarView_->setFrame({x, (b.size.height - kAtAvatarSide) / 2, kAtAvatarSide, kAtAvatarSide});
    kit::Rect a = avatarView_->frame();
    // The badge sticks out 2.5 points past the avatar's lower right corner. In a 60-point row
    // without a mark the avatar is at (15, 7.5), which puts the badge at (49.5, 42).
    groupBadge_->setFrame({a.origin.x + a.size.width + 2.5 - kAtBadgeSide,
                           a.origin.y + a.size.height + 2.5 - kAtBadgeSide, kAtBadgeSide, kAtBadgeSide});
    double nameX = a.origin.x + a.size.width + 15;
    // The clamp keeps the width from going negative in a very narrow row.
    nameLabel_->setFrame({nameX, 0, std::max(0.0, b.size.width - nameX - 15), b.size.height});
    lineView_->setFrame({0, b.size.height - 0.5, kit::Screen::mainScreen().bounds().size.width, 0.5});
}

void XQAtTableViewCell::fillModel(const ATUsersStatusModel& entry)
{
    const auto& user = entry.userInfo;
    KQUtil::loadImage(avatarView_, KQUtil::matchUrl(user.icon, {kAtAvatarSide, kAtAvatarSide}),
                      KQUtil::createImageWithColor(XQTheme::line));
    // Both branches set the hidden flag, since a reused row may still show the badge of its
    // previous entry.
    if (!user.group.empty()) {
        KQUtil::groupsIconUrl(user, static_cast<float>(kAtBadgeSide), groupBadge_);
        groupBadge_->setHidden(false);
    } else {
        groupBadge_->setHidden(true);
    }
    nameLabel_->setText(user.userName);
    setButtonSelected(entry.isSelected != 0);
}

void XQAtTableViewCell::setButtonSelected(bool selected)
{
    // Stored even without a mark, so buttonSelected() also answers in the search layout.
    buttonSelected_ = selected;
    if (selectButton_)
        selectButton_->setSelected(selected);
}
