/*
 * Shows one trend as a collection view tile: author line, square picture, like button with its
 * count, and reply count. Setup builds the views and their constraints except the separator's
 * horizontal place, which fillModel sets before it copies the trend's values into the views. The
 * cell holds the trend weakly and shares it with the host, so a like is written into that same
 * object and then passed to the delegate. The picture's side comes from the screen width, not from
 * the cell's frame.
 */
#include "View/Trends/XQTrendsHotListCell.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "View/Trends/XQHotPieceImage.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

std::shared_ptr<kit::Label> hotListLabel(kit::Color color)
{
    auto label = kit::Label::create();
    label->setFont(kit::Font::systemFont(12));
    label->setTextColor(color);
    return label;
}

} // namespace

std::shared_ptr<XQTrendsHotListCell> XQTrendsHotListCell::create(const std::string& reuseIdentifier,
                                                                 const kit::Rect& frame)
{
    return kit::create<XQTrendsHotListCell>(reuseIdentifier, frame);
}

XQTrendsHotListCell::XQTrendsHotListCell(std::string reuseIdentifier, const kit::Rect& frame)
    : kit::CollectionViewCell(std::move(reuseIdentifier), frame)
{}

// Gives the side of the square picture: on a 375-point screen (375 - 30 - 20) * 0.5 = 162.5.
double XQTrendsHotListCell::widthForScreenWidth(double screenWidth)
{
    return (screenWidth - 30 - 20) * 0.5;
}

// The views are built here and not in the constructor because weak_from_this gives an empty
// pointer until a shared_ptr owns the object, and the like button's action needs it.
void XQTrendsHotListCell::setup()
{
    kit::CollectionViewCell::setup();
    setBackgroundColor(kit::Color::whiteColor());
    setupConstraints();
}

void XQTrendsHotListCell::setupConstraints()
{
    userIconImageView_ = kit::ImageView::create();
    userIconImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    userIconImageView_->setClipsToBounds(true);
    vipImageView_ = kit::ImageView::create();
    vipImageView_->setUserInteractionEnabled(true);
    vipImageView_->setHidden(true);
    userNameLabel_ = hotListLabel(kit::Color::blackColor());
    formatTimeLabel_ = hotListLabel(XQTheme::lightGrayText);
    trendsImageView_ = kit::ImageView::create();
    trendsImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    trendsImageView_->setClipsToBounds(true);
    favNumLabel_ = hotListLabel(XQTheme::lightGrayText);
    favButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    favButton_->setImage(kit::Image::named("news_fav"), kit::ControlState::normal);
    favButton_->setImage(kit::Image::named("news_faved"), kit::ControlState::selected);
    std::weak_ptr<kit::View> weak = weak_from_this();
    favButton_->addTarget(kit::weakAction(weak, &XQTrendsHotListCell::favTaped), kit::ControlEvents::touchUpInside);
    replyImageView_ = kit::ImageView::createWithImage(kit::Image::named("news_reply"));
    replyNumLabel_ = hotListLabel(XQTheme::lightGrayText);
    rightLine_ = kit::View::create();
    rightLine_->setBackgroundColor(XQTheme::line);
    rightLine_->setHidden(true);
    bottomLine_ = kit::View::create();
    bottomLine_->setBackgroundColor(XQTheme::line);
    auto content = contentView();
    // The badge comes after the avatar in this list so that it is drawn over the avatar's corner.
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>{
             userIconImageView_, vipImageView_, userNameLabel_, formatTimeLabel_, trendsImageView_, favNumLabel_,
             favButton_, replyImageView_, replyNumLabel_, rightLine_, bottomLine_})
        content->addSubview(view);

    width_ = widthForScreenWidth(kit::Screen::mainScreen().bounds().size.width);
    kit::makeConstraints(userIconImageView_, [&](kit::ConstraintMaker& make) {
        make.width().height().equalTo(kAvatarSide);
        make.top().equalTo(content).offset(15);
        make.left().equalTo(content).offset(kLeftInset);
    });
    kit::makeConstraints(vipImageView_, [&](kit::ConstraintMaker& make) {
        make.width().height().equalTo(10.0);
        // The badge is 10 wide and sticks out 2.5 past the avatar's right and bottom edges, so 7.5
        // by 7.5 of it overlaps the avatar's square.
        make.right().equalTo(kit::rightAnchor(userIconImageView_)).offset(2.5);
        make.bottom().equalTo(kit::bottomAnchor(userIconImageView_)).offset(2.5);
    });
    kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(userIconImageView_)).offset(10);
        make.top().equalTo(kit::topAnchor(userIconImageView_));
        make.right().equalTo(kit::rightAnchor(trendsImageView_));
    });
    kit::makeConstraints(formatTimeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(userIconImageView_)).offset(10);
        make.bottom().equalTo(kit::bottomAnchor(userIconImageView_));
    });
    kit::makeConstraints(trendsImageView_, [&](kit::ConstraintMaker& make) {
        make.width().height().equalTo(width_);
        make.top().equalTo(kit::bottomAnchor(userIconImageView_)).offset(10);
        make.left().equalTo(kit::leftAnchor(userIconImageView_));
    });
    // No size is set for the button, so its own height decides how far below the picture the
    // separator ends up.
    kit::makeConstraints(favButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(trendsImageView_)).offset(10);
        make.top().equalTo(kit::bottomAnchor(trendsImageView_)).offset(8);
    });
    kit::makeConstraints(favNumLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(favButton_)).offset(5);
        make.centerY().equalTo(kit::centerYAnchor(favButton_));
    });
    // Laid out from the right, the number first and then the icon beside it, so the icon moves
    // left as the number grows.
    kit::makeConstraints(replyNumLabel_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(content).offset(-10);
        make.centerY().equalTo(kit::centerYAnchor(favButton_));
    });
    kit::makeConstraints(replyImageView_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::leftAnchor(replyNumLabel_)).offset(-5);
        make.centerY().equalTo(kit::centerYAnchor(favButton_));
    });
    kit::makeConstraints(rightLine_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(0.5);
        make.top().equalTo(content);
        make.height().equalTo(content);
        make.right().equalTo(kit::rightAnchor(trendsImageView_)).offset(10);
    });
    // Ties the chain from the top to the content's bottom. The horizontal place stays open until
    // fillModel knows the row.
    kit::makeConstraints(bottomLine_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kit::Screen::mainScreen().bounds().size.width * 0.5);
        make.height().equalTo(0.5);
        make.top().equalTo(kit::bottomAnchor(favButton_)).offset(10);
        make.bottom().equalTo(content);
    });
}

void XQTrendsHotListCell::fillModel(const std::shared_ptr<ATTrendModel>& model, int64_t row)
{
    model_ = model;
    // One horizontal constraint for the bottom separator, swapped on every fill.
    if (constraint_)
        constraint_->uninstall();
    // Even rows show the vertical line and start the separator 15 left of the content; odd rows
    // hide the line and end the separator 15 right of the content. The separator is half the
    // screen wide in both cases.
    bool odd = row % 2 != 0;
    rightLine_->setHidden(odd);
    auto built = kit::makeConstraints(bottomLine_, [&](kit::ConstraintMaker& make) {
        if (odd)
            make.right().equalTo(contentView()).offset(15);
        else
            make.left().equalTo(contentView()).offset(-15);
    });
    constraint_ = built.empty() ? nullptr : built.front();
    // The separators depend on the row alone, so they are set even without a model. In that case
    // model_ is empty too, and a like tap changes no count.
    if (!model)
        return;
    const ATTrendModel& trend = *model;
    if (!trend.userInfo.group.empty())
        KQUtil::groupsIconUrl(trend.userInfo, 10, vipImageView_);
    // Hides the badge for a user without a group, so a reused cell does not keep the previous
    // user's.
    vipImageView_->setHidden(trend.userInfo.group.empty());
    userNameLabel_->setText(trend.userInfo.userName);
    formatTimeLabel_->setText(trend.formatTime);
    favButton_->setSelected(trend.isFav != 0);
    // No likes leave the count blank, while no replies show as 0.
    favNumLabel_->setText(trend.fav == 0 ? std::string() : std::to_string(trend.fav));
    replyNumLabel_->setText(std::to_string(trend.reply));

    KQUtil::ImageLoadOptions avatar;
    avatar.defaultImage = kit::Image::named("icon_header");
    avatar.scaleSize = {kAvatarSide, kAvatarSide};
    avatar.placeHolderContentMode = 2;
    KQUtil::loadImage(userIconImageView_, KQUtil::matchUrl(trend.userInfo.icon, {kAvatarSide, kAvatarSide}), avatar);
    kit::Size size{width_, width_};
    XQHotPieceImage::load(trendsImageView_, XQHotPieceImage::firstPictureUrl(trend.images, size), size);
}

void XQTrendsHotListCell::favTaped()
{
    // Recorded before the model is looked up, so the tap counts even when the trend is gone.
    XQAnalytics::recordEvent("trendsDetail", {{"version_1", "favor"}});
    auto model = model_.lock();
    if (!model)
        return;
    // The new state comes from the model, not from the button: isFav 0 with 4 likes becomes 1 with
    // 5, and the next tap turns it back to 0 with 4.
    bool selected = model->isFav == 0;
    favButton_->setSelected(selected);
    model->isFav = selected ? 1 : 0;
    // The count moves by one with the like and never goes below nothing.
    model->fav = std::max(0, model->fav + (selected ? 1 : -1));
    favNumLabel_->setText(std::to_string(model->fav));
    if (auto owner = delegate_.lock()) {
        // The delegate receives the model with the new state already in it. The cell is held
        // because the delegate may release it during the call.
        auto keepAlive = shared_from_this();
        owner->fav(model);
    }
}
