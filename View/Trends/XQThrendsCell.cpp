#include "View/Trends/XQThrendsCell.h"

#include <algorithm>
#include <cmath>

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "core/KQUtil.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double kAvatarSide = 38;
constexpr double kBarHeight = 40;
constexpr double kReplyLineHeight = 20;
constexpr double kContentFontSize = 16;
constexpr int kContentLines = 3;

double screenWidth() { return kit::Screen::mainScreen().bounds().size.width; }

kit::Color placeholderColor() { return kit::Color::fromRGB255(235, 235, 240); }

// "name: text" of a reply preview line, the name in the dark text colour.
kit::TextAttributes replyAttributes(const kit::Color& color)
{
    kit::TextAttributes attributes;
    attributes.font = kit::Font::systemFont(13);
    attributes.foregroundColor = color;
    return attributes;
}

kit::AttributedString replyLine(const ATTrendReplyModel& reply)
{
    kit::AttributedString line(reply.userInfo.userName + ": ", replyAttributes(kBlackColor));
    line.append(kit::AttributedString(reply.content, replyAttributes(kGrayTextColor)));
    return line;
}

} // namespace

std::shared_ptr<XQThrendsCell> XQThrendsCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier,
                                                            uint64_t type)
{
    return kit::create<XQThrendsCell>(style, std::move(reuseIdentifier), type);
}

XQThrendsCell::XQThrendsCell(kit::TableViewCellStyle style, std::string reuseIdentifier, uint64_t type)
    : XQTableViewCell(style, std::move(reuseIdentifier)), type_(type)
{
}

double XQThrendsCell::gridHeight(size_t count, double firstWidth, double firstHeight, double width)
{
    const double g = 2;
    double s = (width - g) / 2;
    double t = (width - 2 * g) / 3;
    double h = 0;
    switch (count) {
    case 1:
        h = firstHeight < firstWidth && firstWidth > 0 ? width * firstHeight / firstWidth : width;
        break;
    case 2:
        h = s;
        break;
    case 5:
        h = s + g + t;
        break;
    case 3:
    case 4:
    case 6:
        h = width;
        break;
    default:
        return 0;
    }
    return std::ceil(h);
}

void XQThrendsCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    auto content = contentView();
    content->setBackgroundColor(kit::Color::whiteColor());
    std::weak_ptr<View> weak = weak_from_this();
    auto cellOf = [weak] { return std::static_pointer_cast<XQThrendsCell>(weak.lock()); };

    headerImageView_ = genImageView();
    headerImageView_->setImage(kit::Image::named("icon_header"));
    headerImageView_->layer().setCornerRadius(kAvatarSide / 2);
    headerImageView_->setUserInteractionEnabled(true);
    headerImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([cellOf](kit::GestureRecognizer&) {
        auto cell = cellOf();
        auto trend = cell ? cell->model() : nullptr;
        if (auto owner = cell ? cell->delegate_.lock() : nullptr; owner && trend)
            owner->enterMyPage(trend->userInfo);
    }));
    vipImageView_ = genImageView();
    vipImageView_->setHidden(true);
    userNameLabel_ = genLabel();
    userNameLabel_->setFont(kit::Font::systemFont(15));
    userNameLabel_->setTextColor(kBlackColor);
    timeLabel_ = genLabel();
    timeLabel_->setFont(fontLight(12));
    timeLabel_->setTextColor(kGrayTextColor);
    midView_ = genImageView();
    midView_->setUserInteractionEnabled(true);
    midView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([cellOf](kit::GestureRecognizer&) {
        auto cell = cellOf();
        if (auto owner = cell ? cell->delegate_.lock() : nullptr)
            owner->enterDetail(*cell);
    }));
    playBadge_ = kit::ImageView::createWithImage(kit::Image::named("22_play"));
    playBadge_->setHidden(true);
    midView_->addSubview(playBadge_);
    contentLabel_ = genLabel();
    contentLabel_->setFont(kit::Font::systemFont(kContentFontSize));
    contentLabel_->setTextColor(kBlackColor);
    contentLabel_->setNumberOfLines(kContentLines);

    favButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    favButton_->setImage(kit::Image::named("trends_faved"), kit::ControlState::normal);
    favButton_->setImage(kit::Image::named("trends_faved_sel"), kit::ControlState::selected);
    favButton_->setTitleColor(kGrayTextColor, kit::ControlState::normal);
    favButton_->titleLabel()->setFont(kit::Font::systemFont(12));
    favButton_->setTitleEdgeInsets({0, 6, 0, 0});
    favButton_->addTarget([cellOf] { if (auto cell = cellOf()) cell->favTaped(); }, kit::ControlEvents::touchUpInside);
    commentButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    commentButton_->setImage(kit::Image::named("20_icon_reply"), kit::ControlState::normal);
    commentButton_->setTitleColor(kGrayTextColor, kit::ControlState::normal);
    commentButton_->titleLabel()->setFont(kit::Font::systemFont(12));
    commentButton_->setTitleEdgeInsets({0, 6, 0, 0});
    commentButton_->addTarget([cellOf] { if (auto cell = cellOf()) cell->commentTaped(); }, kit::ControlEvents::touchUpInside);

    midLine_ = kit::View::create();
    midLine_->setBackgroundColor(kBackgroundColor);
    for (auto& label : replyArr_) {
        label = genLabel();
        label->setNumberOfLines(1);
        label->setFont(kit::Font::systemFont(13));
    }
    line_ = kit::View::create();
    line_->setBackgroundColor(kLineColor);

    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView_, vipImageView_, userNameLabel_, timeLabel_, midView_, contentLabel_, favButton_,
             commentButton_, midLine_, replyArr_[0], replyArr_[1], replyArr_[2], line_})
        content->addSubview(view);
}

void XQThrendsCell::fillModelInList(const std::shared_ptr<ATTrendCoterieModel>& row) { fill(row, true); }

void XQThrendsCell::fillModelForHeightInList(const std::shared_ptr<ATTrendCoterieModel>& row) { fill(row, false); }

void XQThrendsCell::fill(const std::shared_ptr<ATTrendCoterieModel>& row, bool loadPictures)
{
    if (!row)
        return;
    auto trend = std::shared_ptr<ATTrendModel>(row, &row->trends);
    model_ = trend;
    double width = kMarginManager().followTrendsWidth;
    userNameLabel_->setText(trend->userInfo.userName);
    timeLabel_->setText(trend->formatTime);
    contentLabel_->setText(trend->content);
    contentLabel_->setHidden(trend->content.empty());

    bool video = trend->type == 1;
    if (video) {
        mediaHeight_ = width;
    } else {
        double fw = 100, fh = 100;
        if (!trend->images.empty()) {
            fw = trend->images.front().width;
            fh = trend->images.front().height;
        }
        mediaHeight_ = gridHeight(std::min<size_t>(trend->images.size(), 6), fw, fh, width);
    }
    playBadge_->setHidden(!video);
    showFavState();
    commentButton_->setTitle(trend->reply == 0 ? "评论" : std::to_string(trend->reply), kit::ControlState::normal);

    replyCount_ = std::min<size_t>(row->reply.size(), replyArr_.size());
    for (size_t i = 0; i < replyArr_.size(); ++i) {
        replyArr_[i]->setHidden(i >= replyCount_);
        if (i < replyCount_)
            replyArr_[i]->setAttributedText(replyLine(row->reply[i]));
    }
    midLine_->setHidden(replyCount_ == 0);

    if (loadPictures) {
        KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(trend->userInfo.icon, {kAvatarSide, kAvatarSide}),
                          kit::Image::named("icon_header"));
        vipImageView_->setHidden(trend->userInfo.group.empty());
        if (!trend->userInfo.group.empty())
            KQUtil::groupsIconUrl(trend->userInfo, 10, vipImageView_);
        std::string url;
        kit::Size size{width, mediaHeight_};
        if (video)
            url = KQUtil::videoCoverUrl(trend->videoUrl, size);
        else if (!trend->images.empty())
            url = KQUtil::matchUrl(trend->images.front().url, size, false, true);
        KQUtil::ImageLoadOptions options;
        options.defaultImage = KQUtil::createImageWithColor(placeholderColor());
        options.scaleSize = size;
        options.placeHolderContentMode = 2;
        KQUtil::loadImage(midView_, url, options);
    }
    height_ = layoutRows(false);
    setNeedsLayout();
}

void XQThrendsCell::showFavState()
{
    auto trend = model();
    if (!trend)
        return;
    favButton_->setSelected(trend->isFav != 0);
    favButton_->setTitle(trend->fav == 0 ? "赞" : std::to_string(trend->fav), kit::ControlState::normal);
}

void XQThrendsCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    layoutRows(true);
}

// The rows from top to bottom; answers the content's height. With `apply` the frames are set.
double XQThrendsCell::layoutRows(bool apply)
{
    double w = screenWidth();
    double y = 10;
    if (apply) {
        headerImageView_->setFrame({10, y, kAvatarSide, kAvatarSide});
        vipImageView_->setFrame({10 + kAvatarSide + 2.5 - 10, y + kAvatarSide + 2.5 - 10, 10, 10});
        userNameLabel_->setFrame({10 + kAvatarSide + 8, y - 1, w - 80 - kAvatarSide, 20});
        timeLabel_->setFrame({10 + kAvatarSide + 8, y + kAvatarSide + 1 - 16, w - 80 - kAvatarSide, 16});
    }
    y += kAvatarSide + 10;
    if (apply) {
        midView_->setFrame({0, y, w, mediaHeight_});
        playBadge_->setFrame({(w - 50) / 2, (mediaHeight_ - 50) / 2, 50, 50});
    }
    y += mediaHeight_;
    if (!contentLabel_->isHidden()) {
        y += 10;
        double textWidth = w - 20;
        kit::Size size = contentLabel_->sizeThatFits({textWidth, 0});
        if (apply)
            contentLabel_->setFrame({10, y, textWidth, size.height});
        y += size.height;
    }
    if (apply) {
        favButton_->setFrame({10, y, 80, kBarHeight});
        commentButton_->setFrame({100, y, 80, kBarHeight});
    }
    y += kBarHeight;
    if (replyCount_ > 0) {
        y += 3;
        if (apply)
            midLine_->setFrame({10, y - 3, w - 20, 0.5});
        for (size_t i = 0; i < replyCount_; ++i) {
            if (apply)
                replyArr_[i]->setFrame({10, y + kReplyLineHeight * static_cast<double>(i), w - 20, kReplyLineHeight});
        }
        y += kReplyLineHeight * static_cast<double>(replyCount_);
    }
    y += 15;
    if (apply)
        line_->setFrame({0, y - 0.5, w, 0.5});
    return y;
}

void XQThrendsCell::favTaped()
{
    auto trend = model();
    if (!trend || !isLogin())
        return;
    bool liked = trend->isFav == 0;
    trend->isFav = liked ? 1 : 0;
    trend->fav = std::max(0, trend->fav + (liked ? 1 : -1));
    showFavState();
    if (auto owner = delegate_.lock())
        owner->fav(trend);
}

void XQThrendsCell::commentTaped()
{
    auto trend = model();
    if (auto owner = delegate_.lock(); owner && trend)
        owner->showKeyboard(trend);
}
