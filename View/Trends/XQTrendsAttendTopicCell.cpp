#include "View/Trends/XQTrendsAttendTopicCell.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "core/XQTheme.h"

namespace {

constexpr double kAvatarSide = 30;
constexpr double kBarHeight = 36;

double screenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// The square picture's side: two thirds of the text width.
double pictureSide()
{
    return std::floor((screenWidth() - 20) * 2 / 3);
}

} // namespace

std::shared_ptr<XQTrendsAttendTopicCell> XQTrendsAttendTopicCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                std::string reuseIdentifier)
{
    return kit::create<XQTrendsAttendTopicCell>(style, std::move(reuseIdentifier));
}

XQTrendsAttendTopicCell::XQTrendsAttendTopicCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQTrendsAttendTopicCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    contentView()->setBackgroundColor(kit::Color::whiteColor());
    std::weak_ptr<View> weak = weak_from_this();
    auto cellOf = [weak] { return std::static_pointer_cast<XQTrendsAttendTopicCell>(weak.lock()); };

    forumLabel_ = genLabel();
    forumLabel_->setFont(XQTheme::fontMedium(13));
    forumLabel_->setTextColor(XQTheme::theme);
    forumLabel_->setUserInteractionEnabled(true);
    forumLabel_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([cellOf](kit::GestureRecognizer&) {
        auto cell = cellOf();
        auto post = cell ? cell->post() : nullptr;
        if (auto owner = cell ? cell->delegate_.lock() : nullptr; owner && post)
            owner->enterForum(post->forum);
    }));
    headerImageView_ = genImageView();
    headerImageView_->setImage(kit::Image::named("icon_header"));
    headerImageView_->layer().setCornerRadius(kAvatarSide / 2);
    userNameLabel_ = genLabel();
    userNameLabel_->setFont(kit::Font::systemFont(14));
    userNameLabel_->setTextColor(XQTheme::black);
    timeLabel_ = genLittleLabel();
    contentLabel_ = genLabel();
    contentLabel_->setFont(kit::Font::systemFont(15));
    contentLabel_->setTextColor(XQTheme::black);
    contentLabel_->setNumberOfLines(3);
    pictureView_ = genImageView();
    favButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    favButton_->setImage(kit::Image::named("trends_faved"), kit::ControlState::normal);
    favButton_->setImage(kit::Image::named("trends_faved_sel"), kit::ControlState::selected);
    favButton_->setTitleColor(XQTheme::grayText, kit::ControlState::normal);
    favButton_->titleLabel()->setFont(kit::Font::systemFont(12));
    favButton_->setTitleEdgeInsets({0, 6, 0, 0});
    favButton_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->favTaped();
        },
        kit::ControlEvents::touchUpInside);
    commentButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    commentButton_->setImage(kit::Image::named("20_icon_reply"), kit::ControlState::normal);
    commentButton_->setTitleColor(XQTheme::grayText, kit::ControlState::normal);
    commentButton_->titleLabel()->setFont(kit::Font::systemFont(12));
    commentButton_->setTitleEdgeInsets({0, 6, 0, 0});
    commentButton_->addTarget(
        [cellOf] {
            auto cell = cellOf();
            auto post = cell ? cell->post() : nullptr;
            if (auto owner = cell ? cell->delegate_.lock() : nullptr; owner && post)
                owner->enterPostsDetailShowKeyboard(post);
        },
        kit::ControlEvents::touchUpInside);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             forumLabel_, headerImageView_, userNameLabel_, timeLabel_, contentLabel_, pictureView_, favButton_,
             commentButton_, line_})
        contentView()->addSubview(view);
}

void XQTrendsAttendTopicCell::fillModel(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    fill(row, true);
}

void XQTrendsAttendTopicCell::fillModelForHeight(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    fill(row, false);
}

void XQTrendsAttendTopicCell::fill(const std::shared_ptr<ATTrendCoterieModel>& row, bool loadPictures)
{
    if (!row)
        return;
    auto post = std::shared_ptr<ATPostsModel>(row, &row->posts);
    post_ = post;
    forumLabel_->setText("# " + post->forum.title);
    userNameLabel_->setText(post->userInfo.userName);
    timeLabel_->setText(post->formatTime);
    contentLabel_->setText(post->content);
    hasPicture_ = !post->images.empty();
    pictureView_->setHidden(!hasPicture_);
    showFavState();
    commentButton_->setTitle(post->reply == 0 ? "评论" : std::to_string(post->reply), kit::ControlState::normal);
    if (loadPictures) {
        KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(post->userInfo.icon, {kAvatarSide, kAvatarSide}),
                          kit::Image::named("icon_header"));
        if (hasPicture_) {
            double side = pictureSide();
            KQUtil::ImageLoadOptions options;
            options.defaultImage = KQUtil::createImageWithColor(kit::Color::fromRGB255(235, 235, 240));
            options.scaleSize = {side, side};
            options.placeHolderContentMode = 2;
            KQUtil::loadImage(pictureView_, KQUtil::matchUrl(post->images.front().url, {side, side}), options);
        }
    }
    height_ = layoutRows(false);
    setNeedsLayout();
}

void XQTrendsAttendTopicCell::showFavState()
{
    auto post = post_.lock();
    if (!post)
        return;
    favButton_->setSelected(post->isFav != 0);
    favButton_->setTitle(post->fav == 0 ? "赞" : std::to_string(post->fav), kit::ControlState::normal);
}

void XQTrendsAttendTopicCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    layoutRows(true);
}

double XQTrendsAttendTopicCell::layoutRows(bool apply)
{
    double w = screenWidth();
    double y = 12;
    if (apply)
        forumLabel_->setFrame({10, y, w - 20, 18});
    y += 18 + 8;
    if (apply) {
        headerImageView_->setFrame({10, y, kAvatarSide, kAvatarSide});
        userNameLabel_->setFrame({10 + kAvatarSide + 8, y, w - 60 - kAvatarSide, 16});
        timeLabel_->setFrame({10 + kAvatarSide + 8, y + 17, w - 60 - kAvatarSide, 13});
    }
    y += kAvatarSide;
    if (!contentLabel_->text().empty()) {
        y += 8;
        kit::Size size = contentLabel_->sizeThatFits({w - 20, 0});
        if (apply)
            contentLabel_->setFrame({10, y, w - 20, size.height});
        y += size.height;
    }
    if (hasPicture_) {
        y += 8;
        double side = pictureSide();
        if (apply)
            pictureView_->setFrame({10, y, side, side});
        y += side;
    }
    if (apply) {
        favButton_->setFrame({10, y, 80, kBarHeight});
        commentButton_->setFrame({100, y, 80, kBarHeight});
    }
    y += kBarHeight + 8;
    if (apply)
        line_->setFrame({0, y - 0.5, w, 0.5});
    return y;
}

void XQTrendsAttendTopicCell::favTaped()
{
    auto post = post_.lock();
    if (!post || !isLogin())
        return;
    bool liked = post->isFav == 0;
    post->isFav = liked ? 1 : 0;
    post->fav = std::max(0, post->fav + (liked ? 1 : -1));
    showFavState();
    if (auto owner = delegate_.lock())
        owner->favPosts(post);
}
