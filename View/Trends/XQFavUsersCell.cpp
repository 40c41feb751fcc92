/*
 * Builds ten avatar buttons once, puts as many as the screen's width holds into the row, and
 * refills them for each trend. A fill stores the likers first, then walks the places by index, and
 * that index ties a button, its entry in favUsersList_ and its tap together. Pictures arrive later
 * through callbacks that compare the place's current liker with the one they were requested for. A
 * tap goes from the button to userIconTaped, which looks the member up in the stored list and
 * hands it to the delegate.
 */
#include "View/Trends/XQFavUsersCell.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "kit/graphics/Image.h"
#include "kit/net/DisplayImageLoading.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "core/XQTheme.h"

namespace {

constexpr double kIconSide = 30;
constexpr double kIconStep = 35;
constexpr double kCountWidth = 65;
constexpr double kFavUsersRowHeight = 60;

// Placement and layout both measure the screen, not the cell, so the number of icons placed and
// their frames come from the same width.
double favUsersScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

std::shared_ptr<XQFavUsersCell> XQFavUsersCell::initWithStyle(kit::TableViewCellStyle style,
                                                              std::string reuseIdentifier)
{
    return kit::create<XQFavUsersCell>(style, std::move(reuseIdentifier));
}

XQFavUsersCell::XQFavUsersCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

// The width left of the count is divided into steps of 35 and rounded down. A 375 wide screen
// gives (375 - 65) / 35 = 8.86, so 8 icons; a 320 wide one gives 7.29, so 7.
size_t XQFavUsersCell::placedIcons(double width)
{
    double room = (width - kCountWidth) / kIconStep;
    // A negative double must not reach the cast below, because converting it to an unsigned type
    // is undefined.
    if (room <= 0)
        return 0;
    return std::min(kMaxIcons, static_cast<size_t>(room));
}

void XQFavUsersCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    auto content = contentView();
    content->setBackgroundColor(kit::Color::whiteColor());
    // The cell owns the buttons and the buttons own their actions, so a strong capture would form
    // a cycle and keep the cell alive.
    std::weak_ptr<View> weak = weak_from_this();
    for (size_t i = 0; i < kMaxIcons; ++i) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setClipsToBounds(true);
        button->layer().setCornerRadius(1.5);
        // A button stays hidden until a fill gives it a liker.
        button->setHidden(true);
        button->setTag(static_cast<int64_t>(i));
        button->addTarget(
            [weak, i] {
                if (auto cell = std::static_pointer_cast<XQFavUsersCell>(weak.lock()))
                    cell->userIconTaped(i);
            },
            kit::ControlEvents::touchUpInside);
        userIconArray_[i] = button;
    }
    // The number is fixed here and read again in layoutSubviews. Buttons past it exist and are
    // filled like the others but have no parent view, so loops over all kMaxIcons never meet a
    // null button.
    placed_ = placedIcons(favUsersScreenWidth());
    for (size_t i = 0; i < placed_; ++i)
        content->addSubview(userIconArray_[i]);
    favListButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    favListButton_->setTitle("0", kit::ControlState::normal);
    favListButton_->titleLabel()->setFont(kit::Font::systemFont(12));
    favListButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
    // The count takes no touches of its own, which leaves a tap on it to the row.
    favListButton_->setUserInteractionEnabled(false);
    arrowImageView_ = kit::ImageView::createWithImage(kit::Image::named("superStarCountArrow"));
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    content->addSubview(favListButton_);
    content->addSubview(arrowImageView_);
    content->addSubview(line_);
}

void XQFavUsersCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    double w = favUsersScreenWidth();
    double h = contentView()->bounds().size.height;
    for (size_t i = 0; i < placed_; ++i)
        userIconArray_[i]->setFrame({15 + kIconStep * static_cast<double>(i), 15, kIconSide, kIconSide});
    favListButton_->setFrame({w - kCountWidth, 0, kCountWidth, kFavUsersRowHeight});
    kit::Size arrow = arrowImageView_->sizeThatFits({0, 0});
    arrowImageView_->setFrame(
        {w - 15 - arrow.width, (kFavUsersRowHeight - arrow.height) / 2, arrow.width, arrow.height});
    // The line follows the content's real height, while the count and arrow are centred on the
    // fixed 60.
    line_->setFrame({0, h - 0.5, w, 0.5});
}

// A null detail leaves the earlier content in place.
void XQFavUsersCell::fillModel(const std::shared_ptr<ATTrendDetailModel>& detail)
{
    if (!detail)
        return;
    detailModel_ = detail;
    fillFavUsersList(detail->favUsersList, detail->detail.fav);
}

void XQFavUsersCell::fillFavUsersList(const std::vector<ATUsersModel>& users, int32_t favNum)
{
    // The list is replaced before any load starts, since the load callbacks check themselves
    // against it.
    favUsersList_ = users;
    auto placeholder = kit::Image::named("icon_header");
    for (size_t i = 0; i < kMaxIcons; ++i) {
        auto& button = userIconArray_[i];
        // The old picture goes first, so a reused place does not show its former liker.
        button->setImage(nullptr, kit::ControlState::normal);
        // Places beyond the likers are hidden, so no empty square stands in the row.
        button->setHidden(i >= users.size());
        if (i >= users.size())
            continue;
        // Set before the load begins, so the placeholder cannot cover a picture that has already
        // arrived.
        button->setImage(placeholder, kit::ControlState::normal);
        std::string url = KQUtil::matchUrl(users[i].icon, {kIconSide, kIconSide});
        std::weak_ptr<kit::Button> weakButton = button;
        std::weak_ptr<View> weak = weak_from_this();
        int32_t userId = users[i].userId;
        // A button draws its picture unscaled: reduced off the main thread to the pixels its own
        // size covers on this screen, its size in points kept.
        kit::net::loadImageAtOwnSize(
            kit::net::ImageLoader::shared(), url, kit::Screen::mainScreen().scale(), kit::net::ImageLoader::none,
            nullptr,
            [weakButton, weak, i, userId](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>&,
                                          kit::net::ImageCacheType, bool, const std::string&) {
                // If place 2 was requested for user 7 and has since been filled with user 9, the
                // ids differ and the late picture is dropped.
                auto cell = std::static_pointer_cast<XQFavUsersCell>(weak.lock());
                auto target = weakButton.lock();
                // A later fill may have given the place to another member.
                if (!image || !cell || !target || i >= cell->favUsersList_.size() ||
                    cell->favUsersList_[i].userId != userId)
                    return;
                target->setImage(image, kit::ControlState::normal);
            });
    }
    favListButton_->setTitle(std::to_string(favNum), kit::ControlState::normal);
}

void XQFavUsersCell::userIconTaped(size_t tag)
{
    // The list may be shorter than the row of buttons, or still empty before the first fill.
    if (tag >= favUsersList_.size())
        return;
    if (auto owner = delegate_.lock())
        owner->enterUserPage(favUsersList_[tag]);
}
