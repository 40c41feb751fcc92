#include "View/Trends/XQThrendsCell.h"

#include <algorithm>
#include <cmath>

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Trends/XQMentionText.h"
#include "View/Trends/XQTrendShareService.h"
#include "View/Trends/XQTrendsImageView.h"
#include "api/users/ATUsersAddFeedbackFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "ui/XQFollowButtonView.h"
#include "core/XQTheme.h"

namespace {

constexpr double kAvatarSide = 38;
constexpr double kBarHeight = 40;
constexpr double kReplyLineHeight = 20;
constexpr double kVoteRowHeight = 42.5;
constexpr double kGoodsRowHeight = 50;
constexpr double kContentFontSize = 16;
constexpr int kContentLines = 3;
constexpr size_t kMaxGoods = 6;
constexpr double kFavOutsideHeight = 33;

double screenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

kit::Color placeholderColor()
{
    return XQTheme::line;
}

int32_t loginUserId()
{
    auto user = KQUserManager::sharedInstance().loginUser();
    return user ? static_cast<int32_t>(stringFloatValue(user->userId)) : 0;
}

kit::TextAttributes styled(const kit::Font& font, const kit::Color& color)
{
    kit::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    return attributes;
}

std::shared_ptr<kit::Button> barButton(const char* image)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setImage(kit::Image::named(image), kit::ControlState::normal);
    button->setTitleColor(XQTheme::grayText, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(12));
    button->setTitleEdgeInsets({0, 6, 0, 0});
    return button;
}

bool hasVote(const ATTrendModel& trend)
{
    return !trend.vote.option.empty();
}

} // namespace

std::shared_ptr<XQThrendsCell> XQThrendsCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier,
                                                            uint64_t type)
{
    return kit::create<XQThrendsCell>(style, std::move(reuseIdentifier), type);
}

XQThrendsCell::XQThrendsCell(kit::TableViewCellStyle style, std::string reuseIdentifier, uint64_t type)
    : XQTableViewCell(style, std::move(reuseIdentifier)), type_(type)
{}

double XQThrendsCell::gridHeight(size_t count, double firstWidth, double firstHeight, double width)
{
    const double g = 2;
    double s = (width - g) / 2;
    double t = (width - 2 * g) / 3;
    double h = 0;
    switch (count) {
    case 1: h = firstHeight < firstWidth && firstWidth > 0 ? width * firstHeight / firstWidth : width; break;
    case 2: h = s; break;
    case 5: h = s + g + t; break;
    case 3:
    case 4:
    case 6: h = width; break;
    default: return 0;
    }
    return std::ceil(h);
}

double XQThrendsCell::mediaHeight(const ATTrendModel& trend, uint64_t type, double width)
{
    if (trend.type == 1)
        return width; // a square video in every variant
    if (type == 1) {
        if (trend.images.empty())
            return 0;
        if (trend.images.size() >= 2)
            return std::ceil(width + (width - 25) / 6 + 5);
        const auto& first = trend.images.front();
        if (first.width > first.height && first.width > 0)
            return std::ceil(width * first.height / first.width);
        return width;
    }
    double fw = 100, fh = 100;
    if (!trend.images.empty()) {
        fw = trend.images.front().width;
        fh = trend.images.front().height;
    }
    return gridHeight(std::min<size_t>(trend.images.size(), 6), fw, fh, kMarginManager().followTrendsWidth);
}

std::string XQThrendsCell::clockInExternalText(const ATClockInModel& clockIn)
{
    return "坚持 [" + clockIn.title + "] " + std::to_string(clockIn.num) + "天 累计" +
           std::to_string(clockIn.usersTotal) + "天";
}

std::string XQThrendsCell::clockInInternalText(const ATClockInModel& clockIn)
{
    return "坚持 [" + clockIn.title + "] " + std::to_string(clockIn.num) + "天";
}

kit::AttributedString XQThrendsCell::getReplyContent(const ATTrendReplyModel& reply)
{
    std::string body;
    if (reply.content.empty() && reply.atUserIds.empty()) {
        body = "[图]";
    } else {
        for (const auto& member : reply.atUserIds)
            body += "@" + member.userName;
        body += reply.content;
    }
    kit::AttributedString line(reply.userInfo.userName + ": ", styled(kit::Font::boldSystemFont(12), XQTheme::black));
    line.append(kit::AttributedString(body, styled(kit::Font::systemFont(12), XQTheme::black)));
    return line;
}

// --- Building -----------------------------------------------------------------------------------------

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
    headerImageView_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([cellOf](kit::GestureRecognizer&) {
            if (auto cell = cellOf())
                cell->headerImageViewTaped();
        }));
    vipImageView_ = genImageView();
    vipImageView_->setHidden(true);
    userNameLabel_ = genLabel();
    userNameLabel_->setFont(kit::Font::systemFont(15));
    userNameLabel_->setTextColor(XQTheme::black);
    timeLabel_ = genLabel();
    timeLabel_->setFont(XQTheme::fontLight(12));
    timeLabel_->setTextColor(XQTheme::grayText);
    auto clockInTap = [cellOf] {
        return std::make_shared<kit::TapGestureRecognizer>([cellOf](kit::GestureRecognizer&) {
            if (auto cell = cellOf())
                cell->clockInTaped();
        });
    };
    clockInExternalLabel_ = genLabel();
    clockInExternalLabel_->setFont(XQTheme::fontRegular(12));
    clockInExternalLabel_->setTextColor(XQTheme::grayText);
    clockInExternalLabel_->setUserInteractionEnabled(true);
    clockInExternalLabel_->addGestureRecognizer(clockInTap());
    clockInInternalLabel_ = genLabel();
    clockInInternalLabel_->setTextColor(XQTheme::theme);
    clockInInternalLabel_->setUserInteractionEnabled(true);
    clockInInternalLabel_->addGestureRecognizer(clockInTap());
    deleteButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    deleteButton_->setImage(kit::Image::named("trends_rubbish"), kit::ControlState::normal);
    deleteButton_->setHidden(true);
    deleteButton_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->deleteButtonTaped();
        },
        kit::ControlEvents::touchUpInside);

    followButtonController_ = XQFollowButtonController::create();
    followButtonController_->setType(1);
    followButtonController_->followButtonView()->setHidden(true);

    midView_ = genImageView();
    midView_->setUserInteractionEnabled(true);
    if (!isDetail()) {
        midView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([cellOf](kit::GestureRecognizer&) {
            auto cell = cellOf();
            if (auto owner = cell ? cell->delegate_.lock() : nullptr)
                owner->enterDetail(*cell);
        }));
    }
    playBadge_ = kit::ImageView::createWithImage(kit::Image::named("22_play"));
    playBadge_->setHidden(true);
    midView_->addSubview(playBadge_);
    if (type_ == 1) {
        pagerView_ = XQTrendsImageView::init();
        pagerView_->setHidden(true);
        pagerView_->setDelegate(kit::sharedFrom(this));
    }

    contentLabel_ = kit::AttributedLabel::create();
    contentLabel_->setBackgroundColor(kit::Color::whiteColor());
    contentLabel_->setClipsToBounds(true);
    contentLabel_->setFont(kit::Font::systemFont(kContentFontSize));
    contentLabel_->setTextColor(XQTheme::black);
    contentLabel_->setNumberOfLines(kContentLines);
    contentLabel_->setUserInteractionEnabled(true);
    contentLabel_->setDelegate(kit::sharedFrom(this));

    setupBar();
    goodsGroupView_ = kit::View::create();
    goodsGroupView_->setHidden(true);
    midLine_ = kit::View::create();
    midLine_->setBackgroundColor(XQTheme::background);
    replyContainerView_ = kit::View::create();
    for (auto& label : replyArr_) {
        label = genLabel();
        label->setNumberOfLines(1);
        replyContainerView_->addSubview(label);
    }
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);

    std::vector<std::shared_ptr<kit::View>> order = {headerImageView_,
                                                     vipImageView_,
                                                     userNameLabel_,
                                                     timeLabel_,
                                                     clockInExternalLabel_,
                                                     clockInInternalLabel_,
                                                     deleteButton_,
                                                     followButtonController_->followButtonView(),
                                                     midView_};
    if (pagerView_)
        order.push_back(pagerView_);
    for (const auto& view :
         {goodsGroupView_, std::shared_ptr<kit::View>(contentLabel_), barView_, midLine_, replyContainerView_, line_})
        order.push_back(view);
    for (const auto& view : order)
        content->addSubview(view);
    midView_->addSubview(favOutsideView_);

    bool detail = isDetail();
    for (const auto& view : {std::shared_ptr<kit::View>(headerImageView_), std::shared_ptr<kit::View>(vipImageView_),
                             std::shared_ptr<kit::View>(userNameLabel_), std::shared_ptr<kit::View>(timeLabel_)})
        view->setHidden(detail);
}

void XQThrendsCell::setupBar()
{
    std::weak_ptr<View> weak = weak_from_this();
    auto cellOf = [weak] { return std::static_pointer_cast<XQThrendsCell>(weak.lock()); };
    barView_ = kit::View::create();
    barView_->setBackgroundColor(kit::Color::whiteColor());
    favButton_ = barButton("231_fav_un");
    favButton_->setImage(kit::Image::named("231_fav"), kit::ControlState::selected);
    favButton_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->favTaped();
        },
        kit::ControlEvents::touchUpInside);
    favOutsideView_ = barButton("231_fav_un");
    favOutsideView_->setImage(kit::Image::named("231_fav"), kit::ControlState::selected);
    favOutsideView_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    favOutsideView_->setBackgroundColor(colorFromHex(0x000000, 0.35));
    favOutsideView_->layer().setCornerRadius(kFavOutsideHeight / 2);
    favOutsideView_->setHidden(true);
    favOutsideView_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->favTaped();
        },
        kit::ControlEvents::touchUpInside);
    commentButton_ = barButton("20_icon_reply");
    commentButton_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->commentTaped();
        },
        kit::ControlEvents::touchUpInside);
    wechatMomentButton_ = barButton("share_moment_gray");
    wechatMomentButton_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->wechatMomentTaped();
        },
        kit::ControlEvents::touchUpInside);
    weiboButton_ = barButton("share_weibo_gray2");
    weiboButton_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->weiboTaped();
        },
        kit::ControlEvents::touchUpInside);
    moreButton_ = barButton("share_more_gray");
    moreButton_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->moreTaped();
        },
        kit::ControlEvents::touchUpInside);
    for (const auto& button : {favButton_, commentButton_, wechatMomentButton_, weiboButton_, moreButton_})
        barView_->addSubview(button);
}

void XQThrendsCell::contentMutilLine(bool value)
{
    multiLine_ = value;
    contentLabel_->setNumberOfLines(value ? 0 : kContentLines);
}

// --- Filling ------------------------------------------------------------------------------------------

void XQThrendsCell::fillModelInList(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    fillList(row, true);
}

void XQThrendsCell::fillModelForHeightInList(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    fillList(row, false);
}

void XQThrendsCell::fillList(const std::shared_ptr<ATTrendCoterieModel>& row, bool pictures)
{
    if (!row)
        return;
    auto trend = std::shared_ptr<ATTrendModel>(row, &row->trends);
    model_ = trend;
    if (pictures)
        loadPictures(*trend);
    replyCount_ = std::min<size_t>(row->reply.size(), replyArr_.size());
    for (size_t i = 0; i < replyArr_.size(); ++i) {
        replyArr_[i]->setHidden(i >= replyCount_);
        if (i < replyCount_)
            replyArr_[i]->setAttributedText(getReplyContent(row->reply[i]));
    }
    replyContainerView_->setHidden(replyCount_ == 0);
    midLine_->setHidden(replyCount_ == 0);
    commenFill(trend);
}

void XQThrendsCell::fillModel(const std::shared_ptr<ATTrendModel>& trend)
{
    if (!trend)
        return;
    model_ = trend;
    loadPictures(*trend);
    replyCount_ = 0;
    replyContainerView_->setHidden(true);
    midLine_->setHidden(true);
    commenFill(trend);
}

void XQThrendsCell::fillModelForHeight2(const std::shared_ptr<ATTrendModel>& trend)
{
    contentMutilLine(true);
    fillModelForHeight(trend);
}

void XQThrendsCell::fillModelForHeight(const std::shared_ptr<ATTrendModel>& trend)
{
    replyCount_ = 0;
    replyContainerView_->setHidden(true);
    midLine_->setHidden(true);
    commenFill(trend);
}

void XQThrendsCell::loadPictures(const ATTrendModel& trend)
{
    bool badge = !isDetail() && !trend.userInfo.group.empty();
    vipImageView_->setHidden(!badge);
    if (badge)
        KQUtil::groupsIconUrl(trend.userInfo, 10, vipImageView_);
    KQUtil::ImageLoadOptions avatar;
    avatar.defaultImage = kit::Image::named("icon_header");
    avatar.placeHolderContentMode = 2;
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(trend.userInfo.icon, {kAvatarSide, kAvatarSide}), avatar);

    double width = isDetail() ? screenWidth() : kMarginManager().followTrendsWidth;
    double height = mediaHeight(trend, type_, width);
    bool video = trend.type == 1;
    if (pagerView_ && !video) {
        std::vector<std::string> urls;
        for (const auto& image : trend.images)
            urls.push_back(image.url);
        auto shared = model_.lock();
        pagerView_->updateImageUrlArray(urls, shared);
        return;
    }
    std::string url;
    kit::Size size{width, height};
    if (video)
        url = KQUtil::videoCoverUrl(trend.videoUrl, size);
    else if (!trend.images.empty())
        url = KQUtil::matchUrl(trend.images.front().url, size, false, true);
    KQUtil::ImageLoadOptions options;
    options.defaultImage = KQUtil::createImageWithColor(placeholderColor());
    options.scaleSize = size;
    options.placeHolderContentMode = 2;
    KQUtil::loadImage(midView_, url, options);
}

void XQThrendsCell::commenFill(const std::shared_ptr<ATTrendModel>& trend)
{
    if (!trend)
        return;
    model_ = trend;
    userNameLabel_->setText(trend->userInfo.userName);
    timeLabel_->setText(trend->formatTime);
    clockIn_ = trend->isClockIn > 0;
    showExternalClockIn_ = type_ == 0 && clockIn_;
    showInternalClockIn_ = type_ == 1 && clockIn_;
    clockInExternalLabel_->setHidden(!showExternalClockIn_);
    clockInInternalLabel_->setHidden(!showInternalClockIn_);
    if (showExternalClockIn_)
        clockInExternalLabel_->setText(clockInExternalText(trend->clockIn));
    if (showInternalClockIn_) {
        std::string text = "坚持 [" + trend->clockIn.title + "] 天";
        kit::AttributedString line(text, styled(kit::Font::systemFont(14), XQTheme::lightGrayText));
        kit::AttributedString number(std::to_string(trend->clockIn.num),
                                     styled(XQTheme::fontRegular(16), XQTheme::black));
        line.insert(number, line.length() - 1);
        clockInInternalLabel_->setAttributedText(line);
    }

    hasText_ = !trend->content.empty() || !trend->atUserIds.empty();
    XQMentionText::make({}, trend->atUserIds, trend->content, kit::Font::systemFont(kContentFontSize), XQTheme::black)
        .applyTo(*contentLabel_);
    contentLabel_->setHidden(!hasText_);

    bool video = trend->type == 1;
    hasMedia_ = video || !trend->images.empty();
    double width = isDetail() ? screenWidth() : kMarginManager().followTrendsWidth;
    mediaHeight_ = mediaHeight(*trend, type_, width);
    playBadge_->setHidden(!video);
    bool usePager = pagerView_ && !video && !trend->images.empty();
    if (pagerView_)
        pagerView_->setHidden(!usePager);
    midView_->setHidden(usePager);
    // The pager sizes itself (pages, thumbnail row and their gap); the media area takes its height.
    if (usePager && trend->images.size() >= 2)
        mediaHeight_ = pagerView_->frame().size.height;

    favOutside_ = type_ == 0 && !hasVote(*trend) && !trend->images.empty();
    favOutsideView_->setHidden(!favOutside_);
    favButton_->setHidden(favOutside_);
    trendReplyCount_ = trend->reply;
    commentButton_->setTitle(trend->reply == 0 ? "评论" : std::to_string(trend->reply), kit::ControlState::normal);
    fillGoods(*trend);
    fillVote(*trend);
    showFavState();
    height_ = layoutRows(false);
    setNeedsLayout();
}

void XQThrendsCell::fillGoods(const ATTrendModel& trend)
{
    goods_.assign(trend.goods.begin(),
                  trend.goods.begin() + static_cast<long>(std::min(trend.goods.size(), kMaxGoods)));
    goodsCount_ = goods_.size();
    goodsGroupView_->setHidden(goodsCount_ == 0);
    std::weak_ptr<View> weak = weak_from_this();
    while (goodsButtons_.size() < goodsCount_) {
        size_t index = goodsButtons_.size();
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setClipsToBounds(true);
        button->layer().setBorderWidth(0.5);
        button->layer().setBorderColor(XQTheme::line);
        button->addTarget(
            [weak, index] {
                if (auto cell = std::static_pointer_cast<XQThrendsCell>(weak.lock()))
                    cell->goodsTaped(index);
            },
            kit::ControlEvents::touchUpInside);
        goodsButtons_.push_back(button);
        goodsGroupView_->addSubview(button);
    }
    for (size_t i = 0; i < goodsButtons_.size(); ++i) {
        goodsButtons_[i]->setHidden(i >= goodsCount_);
        if (i >= goodsCount_)
            continue;
        goodsButtons_[i]->setImage(KQUtil::createImageWithColor(placeholderColor(), {40, 40}),
                                   kit::ControlState::normal);
        std::weak_ptr<kit::Button> target = goodsButtons_[i];
        std::string cover = goods_[i].cover;
        kit::net::ImageLoader::shared().loadImage(
            KQUtil::matchUrl(cover, {40, 40}), kit::net::ImageLoader::none, nullptr,
            [target, weak, i, cover](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>&,
                                     kit::net::ImageCacheType, bool, const std::string&) {
                auto cell = std::static_pointer_cast<XQThrendsCell>(weak.lock());
                auto button = target.lock();
                // A later fill may have given the button to other goods.
                if (image && cell && button && i < cell->goods_.size() && cell->goods_[i].cover == cover)
                    button->setImage(image, kit::ControlState::normal);
            });
    }
}

void XQThrendsCell::fillVote(const ATTrendModel& trend)
{
    voteOptions_ = trend.vote.option.size();
    if (voteOptions_ == 0) {
        favButton_->setImage(kit::Image::named("231_fav_un"), kit::ControlState::normal);
        favButton_->setImage(kit::Image::named("231_fav"), kit::ControlState::selected);
        favButton_->setUserInteractionEnabled(true);
        if (voteView_)
            voteView_->setHidden(true);
        return;
    }
    if (!voteView_) {
        voteView_ = kit::View::create();
        voteView_->setBackgroundColor(kit::Color::whiteColor());
        contentView()->addSubview(voteView_);
    }
    while (voteLabels_.size() < voteOptions_) {
        auto label = genLabel();
        label->setFont(kit::Font::systemFont(14));
        label->setTextColor(XQTheme::black);
        label->layer().setBorderWidth(0.5);
        label->layer().setBorderColor(XQTheme::theme);
        label->layer().setCornerRadius(4);
        label->setTextAlignment(kit::TextAlignment::center);
        voteLabels_.push_back(label);
        voteView_->addSubview(label);
    }
    for (size_t i = 0; i < voteLabels_.size(); ++i) {
        voteLabels_[i]->setHidden(i >= voteOptions_);
        if (i < voteOptions_)
            voteLabels_[i]->setText(trend.vote.option[i].title);
    }
    favButton_->setImage(kit::Image::named("18_vote"), kit::ControlState::normal);
    favButton_->setImage(kit::Image::named("18_vote"), kit::ControlState::selected);
    favButton_->setUserInteractionEnabled(false);
    voteView_->setHidden(false);
}

void XQThrendsCell::showFavState()
{
    auto trend = model();
    if (!trend)
        return;
    if (hasVote(*trend)) {
        favButton_->setSelected(true);
        favButton_->setTitle(trend->vote.count == 0 ? "" : std::to_string(trend->vote.count),
                             kit::ControlState::normal);
        return;
    }
    std::string count = trend->fav == 0 ? "赞" : std::to_string(trend->fav);
    favButton_->setSelected(trend->isFav != 0);
    favButton_->setTitle(count, kit::ControlState::normal);
    favOutsideView_->setSelected(trend->isFav != 0);
    favOutsideView_->setTitle(count, kit::ControlState::normal);
}

// --- Layout -------------------------------------------------------------------------------------------

void XQThrendsCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    layoutRows(true);
}

// The rows from top to bottom, each anchored on the one above it as the trend's content decides;
// answers the content's height. With `apply` the frames are set.
double XQThrendsCell::layoutRows(bool apply)
{
    double w = screenWidth();
    double y = 0;
    double mediaWidth = isDetail() ? w : kMarginManager().followTrendsWidth;
    if (!isDetail()) {
        if (apply) {
            headerImageView_->setFrame({10, 10, kAvatarSide, kAvatarSide});
            vipImageView_->setFrame({10 + kAvatarSide + 2.5 - 10, 10 + kAvatarSide + 2.5 - 10, 10, 10});
            userNameLabel_->setFrame({10 + kAvatarSide + 8, 9, w - 80 - kAvatarSide, 20});
            kit::Size time = timeLabel_->sizeThatFits({w, 16});
            timeLabel_->setFrame({10 + kAvatarSide + 8, 10 + kAvatarSide + 1 - 16, std::ceil(time.width), 16});
            clockInExternalLabel_->setFrame({10 + kAvatarSide + 8 + std::ceil(time.width) + 10,
                                             10 + kAvatarSide + 1 - 16, w - 110 - kAvatarSide - std::ceil(time.width),
                                             16});
            deleteButton_->setFrame({w - 15 - 20, 10 + kAvatarSide / 2 - 10, 20, 20});
            followButtonController_->followButtonView()->setFrame({w - 15 - 60, 10 + kAvatarSide / 2 - 12.5, 60, 25});
        }
        y = 10 + kAvatarSide;
    }
    if (apply && showInternalClockIn_)
        clockInInternalLabel_->setFrame({15, 17, w, 20});
    // The media area.
    double mediaTop = y + 10;
    if (type_ == 1)
        mediaTop = clockIn_ ? 50 : 10;
    else if (type_ == 3)
        mediaTop = 0;
    if (apply) {
        midView_->setFrame({0, mediaTop, mediaWidth, mediaHeight_});
        playBadge_->setFrame({(mediaWidth - 50) / 2, (mediaHeight_ - 50) / 2, 50, 50});
        favOutsideView_->setFrame({mediaWidth - 74, mediaHeight_ - 15 - kFavOutsideHeight, 64, kFavOutsideHeight});
        if (pagerView_) {
            kit::Rect f = pagerView_->frame();
            pagerView_->setFrame({(w - f.size.width) / 2, mediaTop, f.size.width, f.size.height});
        }
    }
    double barTop = y; // the avatar's bottom (0 in the detail variants)
    if (hasMedia_)
        barTop = mediaTop + mediaHeight_;
    if (hasText_) {
        double textTop = (hasMedia_ ? mediaTop + mediaHeight_ : barTop) + 10;
        double textWidth = w - 20;
        kit::Size size = contentLabel_->sizeThatFits({textWidth, 0});
        if (apply)
            contentLabel_->setFrame({10, textTop, textWidth, std::ceil(size.height)});
        barTop = textTop + std::ceil(size.height);
    }
    if (apply) {
        barView_->setFrame({10, barTop, w - 10, kBarHeight});
        favButton_->setFrame({0, 0, 80, kBarHeight});
        commentButton_->setFrame({favOutside_ ? 0 : 90, 0, 80, kBarHeight});
        moreButton_->setFrame({w - 10 - 44, 0, 44, kBarHeight});
        weiboButton_->setFrame({w - 10 - 88, 0, 44, kBarHeight});
        wechatMomentButton_->setFrame({w - 10 - 132, 0, 44, kBarHeight});
    }
    double anchor = barTop + kBarHeight;
    bool anchorIsBar = true;
    if (goodsCount_ > 0) {
        if (apply) {
            goodsGroupView_->setFrame({10, anchor, w - 20, kGoodsRowHeight});
            for (size_t i = 0; i < goodsCount_; ++i)
                goodsButtons_[i]->setFrame({static_cast<double>(i) * 48, 5, 40, 40});
        }
        anchor += kGoodsRowHeight;
        anchorIsBar = false;
    }
    if (voteOptions_ > 0) {
        double voteTop = anchor + 5;
        double voteHeight = kVoteRowHeight * static_cast<double>(voteOptions_) + 5;
        if (apply) {
            voteView_->setFrame({0, voteTop, w, voteHeight});
            for (size_t i = 0; i < voteOptions_; ++i)
                voteLabels_[i]->setFrame({15, 5 + kVoteRowHeight * static_cast<double>(i), w - 30, 35});
        }
        anchor = voteTop + voteHeight;
        anchorIsBar = false;
    }
    // The reply preview of list rows.
    bool listRow = type_ == 0 || type_ == 2;
    double replyTop = anchor + (anchorIsBar ? 3 : 10);
    double replyHeight = kReplyLineHeight * static_cast<double>(std::min<size_t>(replyCount_, 3));
    if (apply) {
        replyContainerView_->setFrame({10, replyTop, w - 20, replyHeight});
        midLine_->setFrame({10, replyTop - 3, w - 20, 0.5});
        for (size_t i = 0; i < replyArr_.size(); ++i)
            replyArr_[i]->setFrame({0, kReplyLineHeight * static_cast<double>(i), w - 20, kReplyLineHeight});
    }
    double lineTop = 0;
    if (listRow && trendReplyCount_ >= 1)
        lineTop = replyTop + replyHeight + 15;
    else
        lineTop = anchorIsBar ? anchor : anchor + 15;
    if (apply)
        line_->setFrame({0, lineTop, w, 0.5});
    return lineTop + 0.5;
}

// --- Actions ------------------------------------------------------------------------------------------

std::string XQThrendsCell::eventName(bool detailAware) const
{
    if (detailAware)
        return "trendsDetail";
    auto trend = model();
    return trend && hasVote(*trend) ? "trendVote" : "trendsHome";
}

void XQThrendsCell::headerImageViewTaped()
{
    auto trend = model();
    auto owner = delegate_.lock();
    if (!trend || !owner)
        return;
    XQAnalytics::recordEvent(eventName(false), {{"version_1", "avatar"}});
    owner->enterMyPage(trend->userInfo);
}

void XQThrendsCell::didSelectLinkWithPhoneNumber(kit::AttributedLabel&, const std::string& phoneNumber)
{
    ATUsersModel member;
    member.userId = static_cast<int32_t>(stringFloatValue(phoneNumber));
    XQAnalytics::recordEvent(eventName(isTrendDetail_), {{"version_1", "atUser"}});
    if (auto owner = delegate_.lock())
        owner->enterMyPage(member);
}

void XQThrendsCell::clockInTaped()
{
    auto trend = model();
    if (auto owner = delegate_.lock(); owner && trend)
        owner->enterClockInMainPage(trend->clockIn);
}

void XQThrendsCell::deleteButtonHidden(bool hidden)
{
    deleteButton_->setHidden(hidden);
}

void XQThrendsCell::updateFollowStatus(int64_t isFollow)
{
    auto trend = model();
    if (type_ == 1 || !isLogin() || !trend || loginUserId() == trend->userInfo.userId)
        return;
    followButtonController_->followButtonView()->setHidden(isFollow != 0);
    followButtonController_->updateFollow(static_cast<uint64_t>(isFollow), trend->userInfo.userId,
                                          kit::sharedFrom(this));
}

void XQThrendsCell::deleteButtonTaped()
{
    auto trend = model();
    if (!trend || !isLogin() || loginUserId() != trend->userInfo.userId)
        return;
    if (auto owner = delegate_.lock())
        owner->deleteTrends(trend);
}

void XQThrendsCell::tagTaped(const ATTagModel& tag)
{
    if (auto owner = delegate_.lock())
        owner->enterTagsPage(tag);
}

void XQThrendsCell::tagsTaped(const ATTagModel& tag)
{
    tagTaped(tag);
}

void XQThrendsCell::goodsTaped(size_t index)
{
    if (!isLogin() || index >= goods_.size())
        return;
    if (auto owner = delegate_.lock())
        owner->enterGoodsDetail(goods_[index]);
}

void XQThrendsCell::favTaped()
{
    auto trend = model();
    if (!trend || !isLogin() || hasVote(*trend))
        return;
    bool liked = trend->isFav == 0;
    trend->isFav = liked ? 1 : 0;
    trend->fav = std::max(0, trend->fav + (liked ? 1 : -1));
    showFavState();
    KQUtil::animateScala(favOutside_ ? favOutsideView_ : favButton_);
    if (auto owner = delegate_.lock())
        owner->fav(trend);
}

void XQThrendsCell::commentTaped()
{
    if (isDetail())
        return;
    auto trend = model();
    if (auto owner = delegate_.lock(); owner && trend)
        owner->showKeyboard(trend);
}

std::shared_ptr<kit::Image> XQThrendsCell::coverImage() const
{
    if (pagerView_ && !pagerView_->isHidden())
        return pagerView_->coverImage();
    return midView_->image();
}

std::vector<std::shared_ptr<kit::Image>> XQThrendsCell::sharedImageArray() const
{
    if (pagerView_ && !pagerView_->isHidden())
        return pagerView_->getBigTagImageArray();
    auto cover = midView_->image();
    return cover ? std::vector<std::shared_ptr<kit::Image>>{cover} : std::vector<std::shared_ptr<kit::Image>>{};
}

void XQThrendsCell::wechatMomentTaped()
{
    quickShareWithType(2);
    XQAnalytics::recordEvent(eventName(type_ == 1), {{"version_1", "wechatMoment"}});
}

void XQThrendsCell::weiboTaped()
{
    quickShareWithType(4);
    XQAnalytics::recordEvent(eventName(type_ == 1), {{"version_1", "weibo"}});
}

void XQThrendsCell::moreTaped()
{
    XQAnalytics::recordEvent(eventName(type_ == 1), {{"version_1", "share"}});
    auto trend = model();
    auto share = XQTrendShareService::shared();
    if (!trend || !share)
        return;
    std::string trendsId = std::to_string(trend->trendId);
    if (hasVote(*trend)) {
        share->configShareWithVote(coverImage(), trendsId);
        return;
    }
    if (trend->isClockIn > 0 && trend->images.empty()) {
        share->configShareWithClockInId(trend->clockIn.clockInId, trend->clockIn.title, trend->clockIn.about,
                                        KQUtil::matchUrl(trend->clockIn.cover, {45, 45}), trend->userInfo.userId);
        return;
    }
    share->setShowReport(true);
    if (type_ == 1) {
        auto head = KQUtil::roundImage(headerImageView_->image(), {kAvatarSide, kAvatarSide}, XQTheme::theme);
        share->setIsTrendDetail(true);
        share->configShareWithTrendsId(trendsId, trend->userInfo.userName, sharedImageArray(), head,
                                       userNameLabel_->text(), coverImage());
    } else if (type_ == 0) {
        share->configShareWithTrendModel(*trend, coverImage());
    } else {
        share->configShareWithVideoId(trendsId, trend->content, coverImage());
    }
}

void XQThrendsCell::quickShareWithType(int64_t target)
{
    auto trend = model();
    auto share = XQTrendShareService::shared();
    if (!trend || !share)
        return;
    std::string trendsId = std::to_string(trend->trendId);
    if (hasVote(*trend)) {
        share->shareVoteWithTarget(target, coverImage(), trendsId);
        return;
    }
    if (trend->isClockIn > 0 && trend->images.empty()) {
        std::string icon = trend->clockIn.cover.empty() ? "" : KQUtil::matchUrl(trend->clockIn.cover, {45, 45});
        share->shareClockWithTarget(target, trend->clockIn.clockInId, trend->clockIn.title, trend->clockIn.about, icon,
                                    trend->userInfo.userId);
        return;
    }
    if (type_ == 1) {
        auto pictures = sharedImageArray();
        auto cover = coverImage();
        std::string name = trend->userInfo.userName;
        kit::dispatch::async([pictures, cover, name, trendsId, target, share] {
            auto composed = KQUtil::genSharedImageWithTagImages(pictures, nullptr, "");
            kit::dispatch::main([composed, cover, name, trendsId, target, share] {
                share->shareTrendsWithTarget(target, trendsId, name, composed, cover);
            });
        });
    } else if (type_ == 0) {
        share->shareTrendsWithTarget(target, *trend, coverImage());
    } else {
        share->shareVideoWithTarget(target, trendsId, trend->content, coverImage());
    }
}

void XQThrendsCell::reportUp()
{
    auto trend = model();
    if (!trend)
        return;
    std::string content = "userId:" + std::to_string(loginUserId()) + ",trendsId:" + std::to_string(trend->trendId);
    std::weak_ptr<View> weak = weak_from_this();
    // The toast waits for the answer: a refused or failed report is not shown as sent.
    ATUsersAddFeedbackFacade().addFeedbackcontent(content, [weak](std::shared_ptr<ATUsersAddFeedbackResult> result,
                                                                  std::optional<kit::Error> error,
                                                                  std::shared_ptr<const kit::Json>) {
        auto cell = weak.lock();
        if (!cell)
            return;
        if (result && result->status == 200)
            KQUtil::showText("举报成功", cell);
        else if (result)
            KQUtil::showText(result->msg, cell);
        else if (error)
            KQUtil::showText(error->description, cell);
    });
}
