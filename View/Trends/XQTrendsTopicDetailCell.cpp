/*
 * Shows a trend as a table row with its author, text, a row of pictures, its counts and its first
 * few replies. setup takes sizes from the screen width, builds the views once and then constrains
 * them. fillModel writes the whole row and ends in fillModelForHeight, which sets just the text
 * and reply lines that decide the height, so that part can also run alone. Taps go back through a
 * weak link to the last filled item. Likes and visits to a member are handed to a weakly held
 * delegate, while the photo browser is presented from here.
 */
#include "View/Trends/XQTrendsTopicDetailCell.h"

#include <algorithm>

#include "Model/Routes/BrowserRoutes.h"
#include "Util/VexorConstants.h"
#include "View/Base/XQMentionText.h"
#include "core/KQMemberId.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilLayout.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

constexpr double kTopicCellAvatarSide = 30;
constexpr double kTopicCellReplyLineHeight = 20;
// Upper limit for the reply lines. layoutReplyLines and the loop in fillModelForHeight both take
// the smaller of this and the number of replies, and replyViewArray_ needs at least this many
// labels.
constexpr size_t kTopicCellReplyLines = 3;

double topicCellScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

std::shared_ptr<XQTrendsTopicDetailCell> XQTrendsTopicDetailCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                std::string reuseIdentifier)
{
    return kit::create<XQTrendsTopicDetailCell>(style, std::move(reuseIdentifier));
}

XQTrendsTopicDetailCell::XQTrendsTopicDetailCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQTrendsTopicDetailCell::setup()
{
    XQTableViewCell::setup();
    // Both sizes must be set before makeViews, which uses them for the picture frames, the reply
    // frames and the labels' widths.
    trendsImageGroupW_ = imageGroupWidthForScreenWidth(topicCellScreenWidth());
    trendsImageGroupH_ = imageSideForScreenWidth(topicCellScreenWidth());
    paragraphStyle_.lineSpacing = 4;
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    makeViews();
    setupConstraints();
}

void XQTrendsTopicDetailCell::makeViews()
{
    // The tap and button closures stay with views that the cell owns, so they capture a weak
    // pointer: a strong one would form a cycle. cellOf turns it back into a cell for the length of
    // one call and gives null once the cell is gone.
    std::weak_ptr<kit::View> weak = weak_from_this();
    auto cellOf = [weak] { return std::dynamic_pointer_cast<XQTrendsTopicDetailCell>(weak.lock()); };

    headerImageView_ = genImageView();
    headerImageView_->setImage(kit::Image::named("icon_header"));
    headerImageView_->setUserInteractionEnabled(true);
    headerImageView_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([cellOf](kit::GestureRecognizer&) {
            if (auto cell = cellOf())
                cell->headerImageViewTaped();
        }));
    userNameLabel_ = genLabel();
    userNameLabel_->setFont(kit::Font::systemFont(13));
    userNameLabel_->setTextColor(XQTheme::grayText);
    userNameLabel_->setPreferredMaxLayoutWidth(trendsImageGroupW_);

    contentLabel_ = kit::AttributedLabel::create();
    contentLabel_->setTextColor(kit::Color::blackColor());
    // At most three lines of text, wrapped at the width of the picture row, so the label's height
    // has an upper bound however long the trend is.
    contentLabel_->setNumberOfLines(3);
    contentLabel_->setPreferredMaxLayoutWidth(trendsImageGroupW_);
    contentLabel_->setUserInteractionEnabled(true);
    // Tapped member links in the text come back through didSelectLinkWithPhoneNumber.
    contentLabel_->setDelegate(kit::sharedFrom(this));

    imageGroupView_ = kit::View::create();
    for (size_t i = 0; i < imageViews_.size(); ++i) {
        auto picture = genImageView();
        picture->setTag(static_cast<int64_t>(i));
        picture->setHidden(true);
        picture->setUserInteractionEnabled(true);
        // Pictures stand side by side at fixed frames: picture i starts at i x (side +
        // kImageMargin), so the first is at 0 and the third two steps along.
        picture->setFrame(
            {static_cast<double>(i) * (trendsImageGroupH_ + kImageMargin), 0, trendsImageGroupH_, trendsImageGroupH_});
        picture->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([cellOf, i](kit::GestureRecognizer&) {
            if (auto cell = cellOf())
                cell->trendImageViewTaped(static_cast<int64_t>(i));
        }));
        imageGroupView_->addSubview(picture);
        imageViews_[i] = picture;
    }
    imageCountLabel_ = genLabel();
    imageCountLabel_->setFont(kit::Font::systemFont(12));
    imageCountLabel_->setTextColor(kit::Color::whiteColor());
    imageCountLabel_->setTextAlignment(kit::TextAlignment::center);
    imageCountLabel_->setBackgroundColor(XQTheme::imageBadge);
    imageCountLabel_->layer().setCornerRadius(2);
    imageCountLabel_->setHidden(true);
    // The count badge sits inside the third picture, 5 from its right and bottom edges. With a
    // side of 100, it runs from 75 to 95 down and begins 50 left of that picture's right edge. It
    // is added after the pictures so that it is drawn over them.
    kit::Rect third = imageViews_[2]->frame();
    imageCountLabel_->setFrame({third.maxX() - 5 - 45, third.maxY() - 5 - 20, 45, 20});
    imageGroupView_->addSubview(imageCountLabel_);

    favReplyGroupView_ = kit::View::create();
    timeLabel_ = genLabel();
    timeLabel_->setFont(kit::Font::systemFont(10));
    timeLabel_->setTextColor(XQTheme::faintText);
    auto replyButton = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    replyButton->setImage(kit::Image::named("trends_reply"), kit::ControlState::normal);
    replyButton->setEnlargeEdge(20);
    replyButton->setUserInteractionEnabled(false);
    replyButton_ = replyButton;
    replyNumLabel_ = genLabel();
    replyNumLabel_->setFont(kit::Font::systemFont(13));
    replyNumLabel_->setTextColor(XQTheme::lightGrayText);
    auto favButton = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    favButton->setImage(kit::Image::named("trends_faved"), kit::ControlState::normal);
    favButton->setImage(kit::Image::named("trends_faved_sel"), kit::ControlState::selected);
    favButton->setEnlargeEdge(20);
    favButton->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->favTaped();
        },
        kit::ControlEvents::touchUpInside);
    favButton_ = favButton;
    favNumLabel_ = kit::Label::create();
    favNumLabel_->setFont(kit::Font::systemFont(13));
    favNumLabel_->setTextColor(XQTheme::lightGrayText);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{timeLabel_, replyButton_, replyNumLabel_,
                                                                              favButton_, favNumLabel_})
        favReplyGroupView_->addSubview(view);

    replyGroupView_ = kit::View::create();
    replyGroupView_->setClipsToBounds(true);
    // The lines get their frames here, the first three at 0, 20 and 40, but aren't attached;
    // layoutReplyLines attaches those in use.
    for (size_t i = 0; i < replyViewArray_.size(); ++i) {
        auto line = genLabel();
        line->setFont(kit::Font::systemFont(13));
        line->setTextColor(XQTheme::grayText);
        line->setNumberOfLines(1);
        line->setFrame(
            {0, static_cast<double>(i) * kTopicCellReplyLineHeight, trendsImageGroupW_, kTopicCellReplyLineHeight});
        replyViewArray_[i] = line;
    }
    separatorLine_ = kit::View::create();
    separatorLine_->setBackgroundColor(XQTheme::line);

    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView_, userNameLabel_, contentLabel_, imageGroupView_, favReplyGroupView_, replyGroupView_,
             separatorLine_})
        contentView()->addSubview(view);
}

void XQTrendsTopicDetailCell::setupConstraints()
{
    if (!headerImageView_)
        return; // set-up builds the views first, then calls this
    auto content = contentView();
    double w = topicCellScreenWidth();
    kit::makeConstraints(headerImageView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kTopicCellAvatarSide, kTopicCellAvatarSide});
        make.left().equalTo(content).offset(10);
        make.top().equalTo(content).offset(15);
    });
    // The avatar's offset of 10, its width of 30 and a gap of 10 put the name at 50, the same left
    // edge that imageGroupView_ is given directly; change one and the other must follow.
    kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(headerImageView_)).offset(10);
        make.right().equalTo(content).offset(-20);
        make.top().equalTo(content).offset(10);
        make.height().equalTo(20.0);
    });
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(userNameLabel_);
        make.right().equalTo(userNameLabel_);
        make.top().equalTo(kit::bottomAnchor(userNameLabel_)).offset(2);
    });
    kit::makeConstraints(imageGroupView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(contentLabel_)).offset(7);
        make.left().equalTo(content).offset(50);
        make.width().equalTo(trendsImageGroupW_);
        make.height().equalTo(trendsImageGroupH_);
    });
    kit::makeConstraints(favReplyGroupView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(imageGroupView_)).offset(15);
        make.left().equalTo(imageGroupView_);
        make.width().equalTo(trendsImageGroupW_);
        make.height().equalTo(25.0);
    });
    kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(favReplyGroupView_);
        make.centerY().equalTo(favReplyGroupView_);
    });
    // The counts row is laid out from the right: 26 is left after the reply icon and 42 between
    // the two icons, and each count starts 5 into that room.
    kit::makeConstraints(replyButton_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(favReplyGroupView_).offset(-26);
        make.centerY().equalTo(favButton_);
    });
    kit::makeConstraints(replyNumLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(replyButton_)).offset(5);
        make.centerY().equalTo(favButton_);
    });
    kit::makeConstraints(favButton_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::leftAnchor(replyButton_)).offset(-42);
        make.centerY().equalTo(timeLabel_);
    });
    kit::makeConstraints(favNumLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(favButton_)).offset(5);
        make.centerY().equalTo(favButton_);
    });
    auto built = kit::makeConstraints(replyGroupView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(imageGroupView_);
        make.width().equalTo(trendsImageGroupW_);
        make.top().equalTo(kit::bottomAnchor(favReplyGroupView_)).offset(0);
        make.height().equalTo(0.0);
    });
    // The indexes follow the order of the statements above: left 0, width 1, top 2, height 3.
    // Moving them or adding one earlier would make layoutReplyLines change the wrong constraint.
    replyGroupTopConstraint_ = built.at(2);
    replyGroupHeightConstraint_ = built.at(3);
    // Pinning the bottom closes the chain from the top of the content to its end, so the height
    // follows the text and replies. Apart from text and pictures it adds up to 10 + 20 + 2 + 7 +
    // 15 + 25 + 15 + 0.5 = 94.5, and three replies add 10 + 60.
    kit::makeConstraints(separatorLine_, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(w);
        make.height().equalTo(0.5);
        make.left().equalTo(content);
        make.top().equalTo(kit::bottomAnchor(replyGroupView_)).offset(15);
        make.bottom().equalTo(content);
    });
}

std::vector<std::shared_ptr<kit::Label>> XQTrendsTopicDetailCell::shownReplyLines() const
{
    std::vector<std::shared_ptr<kit::Label>> shown;
    for (const auto& line : replyViewArray_) {
        // A line counts as shown when it is attached to the group, so no separate counter has to
        // be kept in step with layoutReplyLines.
        if (line->superview() == replyGroupView_)
            shown.push_back(line);
    }
    return shown;
}

// --- Filling -----------------------------------------------------------------------------------------

void XQTrendsTopicDetailCell::fillModel(const kit::Object& model)
{
    fillModel(model.as<ATTrendDetailReplyModel>());
}

void XQTrendsTopicDetailCell::fillModelForHeight(const kit::Object& model)
{
    fillModelForHeight(model.as<ATTrendDetailReplyModel>());
}

void XQTrendsTopicDetailCell::fillModel(const std::shared_ptr<ATTrendDetailReplyModel>& item)
{
    // Set before the pictures are loaded, because getImageUrlWithIndex reads the trend from here.
    // A null item clears the link, so later taps on the avatar, pictures or like button do
    // nothing, and the views stay as they were.
    model_ = item;
    if (!item)
        return;
    const ATTrendModel& trend = item->detail;
    KQUtil::ImageLoadOptions avatar;
    avatar.defaultImage = kit::Image::named("icon_header");
    avatar.placeHolderContentMode = 2;
    KQUtil::loadImage(headerImageView_,
                      KQUtil::matchUrl(trend.userInfo.icon, {kTopicCellAvatarSide, kTopicCellAvatarSide}), avatar);
    userNameLabel_->setText(trend.userInfo.userName);

    size_t n = trend.images.size();
    auto placeholder = KQUtil::createImageWithColor(XQTheme::line);
    for (size_t i = 0; i < imageViews_.size(); ++i) {
        // Views past the last picture are hidden, so a reused row doesn't show pictures of the
        // trend before it.
        imageViews_[i]->setHidden(i >= n);
        if (i < n)
            KQUtil::loadImage(imageViews_[i], getImageUrlWithIndex(i), placeholder);
    }
    // Appears from four pictures on and gives the total, not the number left over: 5 pictures read
    // 共 5 张.
    imageCountLabel_->setHidden(n < 4);
    imageCountLabel_->setText("共 " + std::to_string(n) + " 张");

    favNumLabel_->setText(trend.fav != 0 ? std::to_string(trend.fav) : "");
    favButton_->setSelected(trend.isFav != 0);
    replyNumLabel_->setText(std::to_string(trend.reply));
    // With replies, the time is that of the first one in the list, marked as a reply; without any,
    // it is the trend's own time, marked as published.
    if (!item->reply.empty())
        timeLabel_->setText(item->reply.front().formatTime + "回复");
    else
        timeLabel_->setText(trend.formatTime + "发布");
    fillModelForHeight(item);
}

// Leaves model_ untouched, so a cell filled only this way isn't linked to this item for taps.
// Whatever changes the row's height from trend to trend belongs here and not in fillModel alone,
// or the two would give different heights.
void XQTrendsTopicDetailCell::fillModelForHeight(const std::shared_ptr<ATTrendDetailReplyModel>& item)
{
    if (!item)
        return;
    const ATTrendModel& trend = item->detail;
    XQMentionText text = XQMentionText::make({}, trend.atUserIds, trend.content, kit::Font::systemFont(15),
                                             kit::Color::blackColor());
    kit::TextAttributes whole;
    whole.kern = 0.3;
    whole.paragraphStyle = paragraphStyle_;
    text.text.addAttributes(whole);
    text.applyTo(*contentLabel_);
    layoutReplyLines(item->reply.size());
    for (size_t i = 0; i < std::min(item->reply.size(), kTopicCellReplyLines); ++i)
        replyViewArray_[i]->setAttributedText(genReplyContentWithReplyModel(item->reply[i]));
}

// Detaches every line, then attaches one per shown reply and sizes the group (no gap without one).
void XQTrendsTopicDetailCell::layoutReplyLines(size_t replies)
{
    // Without this, a row going from three replies to one would keep two lines of the earlier
    // trend.
    for (const auto& line : replyViewArray_)
        line->removeFromSuperview();
    size_t shown = std::min(replies, kTopicCellReplyLines);
    // For example, 5 replies show 3 lines, with offset 10 and height 60; 1 reply gives 10 and 20;
    // none gives 0 and 0.
    replyGroupTopConstraint_->offset(shown > 0 ? 10 : 0);
    replyGroupHeightConstraint_->offset(static_cast<double>(shown) * kTopicCellReplyLineHeight);
    for (size_t i = 0; i < shown; ++i)
        replyGroupView_->addSubview(replyViewArray_[i]);
    setNeedsLayout();
}

kit::AttributedString XQTrendsTopicDetailCell::genReplyContentWithReplyModel(const ATTrendReplyModel& reply)
{
    kit::AttributedString lead(reply.userInfo.userName + ": ");
    kit::AttributedString line;
    // A reply with neither text nor mentions has nothing to print, so the line becomes the name, a
    // colon and [图].
    if (reply.content.empty() && reply.atUserIds.empty()) {
        line = lead;
        line.append(kit::AttributedString("[图]"));
    } else {
        line = XQMentionText::make(lead, reply.atUserIds, reply.content, kit::Font::systemFont(13), XQTheme::grayText)
                   .text;
    }
    kit::TextAttributes whole;
    whole.font = kit::Font::systemFont(13);
    whole.foregroundColor = XQTheme::grayText;
    whole.kern = 0.3;
    line.addAttributes(whole);
    return line;
}

std::string XQTrendsTopicDetailCell::getImageUrlWithIndex(size_t index) const
{
    auto item = model_.lock();
    if (!item || index >= item->detail.images.size())
        return {};
    return KQUtil::matchUrl(item->detail.images[index].url, {trendsImageGroupH_, trendsImageGroupH_});
}

// --- Actions -----------------------------------------------------------------------------------------

void XQTrendsTopicDetailCell::favTaped()
{
    auto item = model_.lock();
    if (!item || !isLogin())
        return;
    ATTrendModel& trend = item->detail;
    // A tap flips the trend's state and moves the count by one, but not below 0: unliking at 0
    // gives max(0, -1) = 0.
    bool liked = trend.isFav == 0;
    trend.isFav = liked ? 1 : 0;
    trend.fav = std::max(0, trend.fav + (liked ? 1 : -1));
    favButton_->setSelected(liked);
    favNumLabel_->setText(std::to_string(trend.fav));
    KQUtil::animateScala(favButton_);
    // The owner is called last and so receives the trend with its new state.
    if (auto owner = delegate_.lock())
        owner->fav(trend);
}

void XQTrendsTopicDetailCell::headerImageViewTaped()
{
    auto item = model_.lock();
    if (!item)
        return;
    if (auto owner = delegate_.lock())
        owner->enterMyPage(item->detail.userInfo);
}

void XQTrendsTopicDetailCell::didSelectLinkWithPhoneNumber(kit::AttributedLabel&, const std::string& phoneNumber)
{
    // The link carries the member's id as decimal text; a text that names no member opens nothing.
    auto id = exactMemberId(phoneNumber);
    if (!id)
        return;
    ATUsersModel member;
    // Only the id is filled in, so the delegate can't count on a name or icon here, unlike in
    // headerImageViewTaped, where the trend's own user is passed.
    member.userId = *id;
    if (auto owner = delegate_.lock())
        owner->enterMyPage(member);
}

void XQTrendsTopicDetailCell::trendImageViewTaped(int64_t index)
{
    auto item = model_.lock();
    // A tag at or past the number of pictures names no picture.
    if (!item || index < 0 || static_cast<size_t>(index) >= item->detail.images.size())
        return;
    // The browser gets every picture, not just those in the row, and in the same order, so the
    // tapped index is also the right first page. The URLs go in as stored, without the sizing that
    // getImageUrlWithIndex applies.
    std::vector<std::string> urls;
    for (const auto& image : item->detail.images)
        urls.push_back(image.url);
    // The host hears of the browser before it is presented, and also when no presenter is found.
    if (auto owner = delegate_.lock())
        owner->trendsTopicDetailCellShowPhotoBrowser();
    XQPhotoBrowserRoute route{.photoURLs = urls,
                              .sizeFixed = 1,
                              .imageModelArray = item->detail.images,
                              .displayDoneButton = false,
                              .displayActionButton = true,
                              .displayCounterLabel = true,
                              .displayArrowButton = false,
                              .usePopAnimation = true,
                              .initialPageIndex = index};
    auto browser = ScreenRouter::shared().make(route);
    auto navigation = rootNavController();
    // Without a navigation controller there is no presenter, and the tap ends with nothing shown.
    auto presenter = navigation ? navigation->visibleViewController() : nullptr;
    if (presenter && browser)
        presenter->presentViewController(browser, true);
}
