/*
 * Shows one trend as a list row or as the head of a detail screen, the variant being chosen by a
 * type number given at construction. The fill methods store the trend and pass it to one common
 * step, which turns it into texts and flags and then measures the rows. The same row arithmetic
 * runs again in the layout pass to set the frames, so the measured height and the drawn row agree.
 * Taps go to a weakly held delegate or to the share service, with the trend read back from the
 * model that was last filled in.
 */
#include "View/Trends/XQThrendsCell.h"

#include <algorithm>
#include <cmath>

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQMentionText.h"
#include "View/Base/XQTrendShareService.h"
#include "View/Trends/XQTrendsCellMidView.h"
#include "View/Trends/XQTrendsImageView.h"
#include "api/users/ATUsersAddFeedbackFacade.h"
#include "core/KQMemberId.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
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

constexpr double kThrendsCellAvatarSide = 38;
constexpr double kThrendsCellBarHeight = 40;
constexpr double kReplyLineHeight = 20;
constexpr double kVoteRowHeight = 42.5;
constexpr double kContentFontSize = 16;
// The limit holds until contentMutilLine(true) lifts it for the cell.
constexpr int kContentLines = 3;
constexpr size_t kMaxGoods = 6;
constexpr double kFavOutsideHeight = 33;

double threndsCellScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

kit::TextAttributes styled(const kit::Font& font, const kit::Color& color)
{
    kit::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    return attributes;
}

// A trend counts as a vote by its options alone. This decides the bar's icon and count, whether a
// like is accepted, which event name is recorded and which share path is taken.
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

// The type has to be known at construction, because setup() builds the media view from it and adds
// the grid's tap only for type 0.
XQThrendsCell::XQThrendsCell(kit::TableViewCellStyle style, std::string reuseIdentifier, uint64_t type)
    : XQTableViewCell(style, std::move(reuseIdentifier)), type_(type)
{}

// Height of a picture grid with gaps of 2. At width 375 the half side is 186.5 and the third side
// about 123.67, so two pictures give 187 and five give 186.5 + 2 + 123.67, rounded up to 313. A
// count of zero or above six gives 0.
double XQThrendsCell::gridHeight(size_t count, double firstWidth, double firstHeight, double width)
{
    const double g = 2;
    double s = (width - g) / 2;
    double t = (width - 2 * g) / 3;
    double h = 0;
    switch (count) {
    // Only a picture wider than it is high keeps its proportions: 400 by 300 at width 375 gives
    // 281.25, rounded up to 282. A portrait picture or one of unknown size gets a square, and the
    // width test keeps the division away from zero.
    case 1: h = firstHeight < firstWidth && firstWidth > 0 ? width * firstHeight / firstWidth : width; break;
    case 2: h = s; break;
    case 5: h = s + g + t; break;
    case 3:
    case 4:
    case 6: h = width; break;
    default: return 0;
    }
    // Rounding up keeps a fractional side from cutting off the last row of pictures.
    return std::ceil(h);
}

double XQThrendsCell::mediaHeight(const ATTrendModel& trend, uint64_t type, double width)
{
    // The video test must come first: a type 1 video without pictures would otherwise fall into
    // the next test and get no height.
    if (trend.type == 1)
        return width; // a square video in every variant
    if (type == 1 && trend.images.empty())
        return 0;
    return XQTrendsCellMidView::heightFor(trend, type, width);
}

// With the title 跑步, num 5 and usersTotal 12 this gives "坚持 [跑步] 5天 累计12天".
std::string XQThrendsCell::clockInExternalText(const ATClockInModel& clockIn)
{
    return "坚持 [" + clockIn.title + "] " + std::to_string(clockIn.num) + "天 累计" +
           std::to_string(clockIn.usersTotal) + "天";
}

std::string XQThrendsCell::clockInInternalText(const ATClockInModel& clockIn)
{
    return "坚持 [" + clockIn.title + "] " + std::to_string(clockIn.num) + "天";
}

// Builds one preview line, the author's name in bold and the body in regular weight. Mentions come
// before the text with no separator added, so members A and B with the text "hi" read "@A@Bhi".
kit::AttributedString XQThrendsCell::getReplyContent(const ATTrendReplyModel& reply)
{
    std::string body;
    // A reply with neither text nor mentions gets the picture placeholder, so the line does not
    // end after the name.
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
    // The handlers below are held by the cell's own subviews. Capturing the cell strongly would
    // make a cycle that keeps it alive, so they hold it weakly and do nothing once it is gone.
    std::weak_ptr<View> weak = weak_from_this();
    auto cellOf = [weak] { return std::static_pointer_cast<XQThrendsCell>(weak.lock()); };

    headerImageView_ = genImageView();
    headerImageView_->setImage(kit::Image::named("icon_header"));
    headerImageView_->layer().setCornerRadius(kThrendsCellAvatarSide / 2);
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
    // Makes a new recognizer on each call, so that the two clock-in labels have one each with the
    // same action.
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
    // Stays hidden until the owner calls deleteButtonHidden(false).
    deleteButton_->setHidden(true);
    deleteButton_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->deleteButtonTaped();
        },
        kit::ControlEvents::touchUpInside);

    followButtonController_ = XQFollowButtonController::create();
    followButtonController_->setType(1);
    // Shown later by updateFollowStatus(), and only for a member who is not followed yet.
    followButtonController_->followButtonView()->setHidden(true);

    midView_ = XQTrendsCellMidView::initWithStyle(type_);
    midView_->setDelegate(kit::sharedFrom(this));
    midView_->setClipsToBounds(true);
    // A list row's picture grid opens the trend; the video's own button plays it.
    if (type_ == 0) {
        // Both the cell and its delegate may be gone by the time of the tap, so a missing cell is
        // treated like a missing delegate.
        midView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([cellOf](kit::GestureRecognizer&) {
            auto cell = cellOf();
            if (auto owner = cell ? cell->delegate_.lock() : nullptr)
                owner->enterDetail(*cell);
        }));
    }

    contentLabel_ = kit::AttributedLabel::create();
    contentLabel_->setBackgroundColor(kit::Color::whiteColor());
    contentLabel_->setClipsToBounds(true);
    contentLabel_->setFont(kit::Font::systemFont(kContentFontSize));
    contentLabel_->setTextColor(XQTheme::black);
    contentLabel_->setNumberOfLines(kContentLines);
    contentLabel_->setUserInteractionEnabled(true);
    contentLabel_->setDelegate(kit::sharedFrom(this));

    favAndShareContainerView_ = XQFavAndShareContainerView::create();
    favAndShareContainerView_->setBackgroundColor(content->backgroundColor());
    favAndShareContainerView_->setDelegate(kit::sharedFrom(this));
    goodsGroupView_ = XQGoodsButtonGroupView::initWithMaxNum(static_cast<int64_t>(kMaxGoods), true);
    goodsGroupView_->setDelegate(kit::sharedFrom(this));
    goodsGroupView_->setHidden(true);
    midLine_ = kit::View::create();
    midLine_->setBackgroundColor(XQTheme::background);
    replyContainerView_ = kit::View::create();
    // The preview labels are made once and reused. fillList() sets and hides them, and
    // layoutRows() places them inside the container.
    for (auto& label : replyArr_) {
        label = genLabel();
        label->setNumberOfLines(1);
        replyContainerView_->addSubview(label);
    }
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);

    // The order of adding is the stacking order. The badge follows the avatar because it overlaps
    // the avatar's lower right corner.
    std::vector<std::shared_ptr<kit::View>> order = {headerImageView_,
                                                     vipImageView_,
                                                     userNameLabel_,
                                                     timeLabel_,
                                                     clockInExternalLabel_,
                                                     clockInInternalLabel_,
                                                     deleteButton_,
                                                     followButtonController_->followButtonView(),
                                                     midView_};
    for (const auto& view :
         {std::shared_ptr<kit::View>(goodsGroupView_), std::shared_ptr<kit::View>(contentLabel_),
          std::shared_ptr<kit::View>(favAndShareContainerView_), midLine_, replyContainerView_, line_})
        order.push_back(view);
    for (const auto& view : order)
        content->addSubview(view);
    // The outside like button lives in the media view, so its frame is in that view's coordinates
    // and it disappears together with the hidden media.
    midView_->addSubview(favAndShareContainerView_->favOutsideView());

    // The detail variants show no header. layoutRows() tests the same condition and neither places
    // these views nor reserves room for them.
    bool detail = isDetail();
    for (const auto& view : {std::shared_ptr<kit::View>(headerImageView_), std::shared_ptr<kit::View>(vipImageView_),
                             std::shared_ptr<kit::View>(userNameLabel_), std::shared_ptr<kit::View>(timeLabel_)})
        view->setHidden(detail);
}

// Zero lines means no limit. The height is not measured again here, so call this before filling
// the cell if height() is to include the whole text.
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

// Takes the same path as the visible fill but loads no pictures, which makes measuring a row cheap
// while giving the same height.
void XQThrendsCell::fillModelForHeightInList(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    fillList(row, false);
}

void XQThrendsCell::fillList(const std::shared_ptr<ATTrendCoterieModel>& row, bool pictures)
{
    // A null row leaves the previous content and height in place.
    if (!row)
        return;
    // This pointer shares ownership with the row while pointing at the trend inside it, so holding
    // the trend keeps the whole row alive.
    auto trend = std::shared_ptr<ATTrendModel>(row, &row->trends);
    // Must be set before loadPictures(), which hands the media view the trend from model_ and not
    // from its argument.
    model_ = trend;
    if (pictures)
        loadPictures(*trend);
    // At most as many replies as there are labels are previewed. The labels beyond that are
    // hidden, so a reused row shows no reply of an earlier trend.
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

// Fills the cell from a trend without its row, so there is no reply preview even when the trend
// has replies.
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

// The limit must be lifted before the fill, since the fill measures the text. It stays lifted on
// this cell for later fills.
void XQThrendsCell::fillModelForHeight2(const std::shared_ptr<ATTrendModel>& trend)
{
    contentMutilLine(true);
    fillModelForHeight(trend);
}

// Measures without loading pictures. A null trend still clears the reply preview, but commenFill()
// then returns early and height_ keeps its former value.
void XQThrendsCell::fillModelForHeight(const std::shared_ptr<ATTrendModel>& trend)
{
    replyCount_ = 0;
    replyContainerView_->setHidden(true);
    midLine_->setHidden(true);
    commenFill(trend);
}

void XQThrendsCell::loadPictures(const ATTrendModel& trend)
{
    // The detail variants hide the badge in setup(), and this test keeps a fill from showing it
    // again.
    bool badge = !isDetail() && !trend.userInfo.group.empty();
    vipImageView_->setHidden(!badge);
    if (badge)
        KQUtil::groupsIconUrl(trend.userInfo, 10, vipImageView_);
    KQUtil::ImageLoadOptions avatar;
    avatar.defaultImage = kit::Image::named("icon_header");
    avatar.placeHolderContentMode = 2;
    KQUtil::loadImage(headerImageView_,
                      KQUtil::matchUrl(trend.userInfo.icon, {kThrendsCellAvatarSide, kThrendsCellAvatarSide}), avatar);

    (void)trend;
    // Reads model_, so the callers have to store the trend first.
    midView_->updateUrl(model_.lock());
}

// The step shared by the visible and the measuring fills. It sets the flags and counts that
// layoutRows() reads, so a new element that takes up height needs its state set here before the
// measuring at the end.
void XQThrendsCell::commenFill(const std::shared_ptr<ATTrendModel>& trend)
{
    if (!trend)
        return;
    model_ = trend;
    userNameLabel_->setText(trend->userInfo.userName);
    timeLabel_->setText(trend->formatTime);
    clockIn_ = trend->isClockIn > 0;
    // The external line stands beside the time in a type 0 row and the internal line above the
    // media in type 1. The other types show neither.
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
        // The number has its own font and colour, so it is inserted as a separate run before the
        // closing 天: "坚持 [跑步] 天" with 5 becomes "坚持 [跑步] 5天".
        line.insert(number, line.length() - 1);
        clockInInternalLabel_->setAttributedText(line);
    }

    // Mentions alone count as text, so a trend that only names members still shows the label.
    hasText_ = !trend->content.empty() || !trend->atUserIds.empty();
    XQMentionText::make({}, trend->atUserIds, trend->content, kit::Font::systemFont(kContentFontSize), XQTheme::black)
        .applyTo(*contentLabel_);
    contentLabel_->setHidden(!hasText_);

    bool video = trend->type == 1;
    hasMedia_ = video || !trend->images.empty();
    // The media view has to take in the trend before its contentHeight() is read on the next line.
    midView_->updateHeight(*trend);
    mediaHeight_ = hasMedia_ ? midView_->contentHeight() : 0;
    midView_->setHidden(!hasMedia_);

    // The like button sits on the picture only in a type 0 row that has pictures and no vote.
    // Otherwise the one in the bar is used, and favTaped() reads this flag to animate the right
    // one.
    favOutside_ = type_ == 0 && !hasVote(*trend) && !trend->images.empty();
    favAndShareContainerView_->ajustFavPostion(favOutside_);
    trendReplyCount_ = trend->reply;
    favAndShareContainerView_->setCommentNum(trend->reply);
    fillGoods(*trend);
    fillVote(*trend);
    showFavState();
    // Measures only. The frames follow in the layout pass requested below, which repeats the same
    // calculation with apply set.
    height_ = layoutRows(false);
    setNeedsLayout();
}

void XQThrendsCell::fillGoods(const ATTrendModel& trend)
{
    // Keeps a copy of at most six goods. goodsTaped() indexes this copy, so the indexes match what
    // the group view was given.
    goods_.assign(trend.goods.begin(),
                  trend.goods.begin() + static_cast<long>(std::min(trend.goods.size(), kMaxGoods)));
    goodsCount_ = goods_.size();
    goodsGroupView_->setHidden(goodsCount_ == 0);
    goodsGroupView_->update(goods_);
}

void XQThrendsCell::fillVote(const ATTrendModel& trend)
{
    voteOptions_ = std::min(trend.vote.option.size(), XQVoteView::kRows);
    if (voteOptions_ == 0) {
        // Puts the like icons back, because a reused cell may have shown a vote before.
        favAndShareContainerView_->setFavImage("231_fav_un", "231_fav", true);
        if (voteView_)
            voteView_->setHidden(true);
        return;
    }
    // Created at the first trend with a vote, since many cells may not need it. layoutRows()
    // touches the view only when voteOptions_ is above zero, which implies that it has been made
    // here.
    if (!voteView_) {
        voteView_ = XQVoteView::init();
        voteView_->setDelegate(kit::sharedFrom(this));
        contentView()->addSubview(voteView_);
    }
    // The widget holds the vote weakly; the trend the cell shows owns it.
    auto owner = model_.lock();
    // Points at the vote inside the trend while sharing the trend's ownership, so a strong
    // reference to the vote also keeps the trend alive.
    voteView_->updateVoteModel(owner ? std::shared_ptr<ATVoteModel>(owner, &owner->vote) : nullptr);
    favAndShareContainerView_->setFavImage("18_vote", "18_vote", false);
}

void XQThrendsCell::voteSelected(const std::shared_ptr<ATVoteModel>&)
{
    // The vote handed in is ignored. The count is read again from the trend that the cell shows.
    showFavState();
}

void XQThrendsCell::goodsButtonGroupViewEnterGoodsDetail(const ATGoodsModel& goods)
{
    if (!isLogin())
        return;
    if (auto owner = delegate_.lock())
        owner->enterGoodsDetail(goods);
}

// Sets the bar from the model, which also undoes a change the bar made on its own. A vote shows
// its count, other trends their likes and whether the member likes them.
void XQThrendsCell::showFavState()
{
    auto trend = model();
    if (!trend)
        return;
    if (hasVote(*trend)) {
        favAndShareContainerView_->setFavState(trend->vote.count, true, "");
        return;
    }
    favAndShareContainerView_->setFavState(trend->fav, trend->isFav != 0);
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
    double w = threndsCellScreenWidth();
    double y = 0;
    // Used only to place the outside like button. The media view itself spans the full screen
    // width.
    double mediaWidth = isDetail() ? w : kMarginManager().followTrendsWidth;
    if (!isDetail()) {
        if (apply) {
            headerImageView_->setFrame({10, 10, kThrendsCellAvatarSide, kThrendsCellAvatarSide});
            // The badge starts at 40.5 and ends at 50.5 on both axes, 2.5 past the avatar's edge
            // at 48.
            vipImageView_->setFrame(
                {10 + kThrendsCellAvatarSide + 2.5 - 10, 10 + kThrendsCellAvatarSide + 2.5 - 10, 10, 10});
            userNameLabel_->setFrame({10 + kThrendsCellAvatarSide + 8, 9, w - 80 - kThrendsCellAvatarSide, 20});
            kit::Size time = timeLabel_->sizeThatFits({w, 16});
            timeLabel_->setFrame(
                {10 + kThrendsCellAvatarSide + 8, 10 + kThrendsCellAvatarSide + 1 - 16, std::ceil(time.width), 16});
            // Starts 10 after the time text and stops short of the follow button. At width 375
            // with a time 60 wide it runs from 126 to 293, and the button begins at 300.
            clockInExternalLabel_->setFrame({10 + kThrendsCellAvatarSide + 8 + std::ceil(time.width) + 10,
                                             10 + kThrendsCellAvatarSide + 1 - 16,
                                             w - 110 - kThrendsCellAvatarSide - std::ceil(time.width), 16});
            // The delete and follow buttons share the right edge, both centred on the avatar. One
            // serves the author and the other the remaining members.
            deleteButton_->setFrame({w - 15 - 20, 10 + kThrendsCellAvatarSide / 2 - 10, 20, 20});
            followButtonController_->followButtonView()->setFrame(
                {w - 15 - 60, 10 + kThrendsCellAvatarSide / 2 - 12.5, 60, 25});
        }
        y = 10 + kThrendsCellAvatarSide;
    }
    if (apply && showInternalClockIn_)
        clockInInternalLabel_->setFrame({15, 17, w, 20});
    // The media area.
    double mediaTop = y + 10;
    // Type 1 has no header, so its media starts at 10, or at 50 to leave room for the clock-in
    // line between 17 and 37. Type 3 starts at the very top, and a row with a header starts at 58.
    if (type_ == 1)
        mediaTop = clockIn_ ? 50 : 10;
    else if (type_ == 3)
        mediaTop = 0;
    if (apply) {
        midView_->setFrame({0, mediaTop, w, mediaHeight_});
        // Leaves 15 below the button: with media 313 high its top is 313 - 15 - 33 = 265.
        favOutsideView()->setFrame({mediaWidth - 74, mediaHeight_ - 15 - kFavOutsideHeight,
                                    favAndShareContainerView_->favOutsideFittingWidth(), kFavOutsideHeight});
    }
    // The bar's anchor without text or media: the avatar's bottom, also where the detail variants
    // hide it (10 + 38).
    double barTop = isDetail() ? 10 + kThrendsCellAvatarSide : y;
    if (hasMedia_)
        barTop = mediaTop + mediaHeight_;
    if (hasText_) {
        // The detail variants keep the text 10 below the media area, empty or not (below the
        // clock-in line for a clock-in trend).
        const double mediaBottom = mediaTop + (hasMedia_ ? mediaHeight_ : 0);
        // In a list row without media the text starts 10 below the avatar, at 58. In type 1
        // without media it starts at 20, or at 60 below a clock-in line.
        double textTop = (hasMedia_ || isDetail() ? mediaBottom : barTop) + 10;
        double textWidth = w - 20;
        // The label's line limit bounds this height, so the same text is higher after
        // contentMutilLine(true).
        kit::Size size = contentLabel_->sizeThatFits({textWidth, 0});
        if (apply)
            contentLabel_->setFrame({10, textTop, textWidth, std::ceil(size.height)});
        barTop = textTop + std::ceil(size.height);
    }
    if (apply) {
        favAndShareContainerView_->setFrame({10, barTop, w - 10, kThrendsCellBarHeight});
        favAndShareContainerView_->layoutIfNeeded();
    }
    double anchor = barTop + kThrendsCellBarHeight;
    // Remembers whether the bar is still the lowest element. Goods or a vote below it call for
    // wider gaps before the replies and the separator.
    bool anchorIsBar = true;
    if (goodsCount_ > 0) {
        kit::Size group = goodsGroupView_->groupSize();
        if (apply)
            goodsGroupView_->setFrame({10, anchor, group.width, group.height});
        anchor += group.height;
        anchorIsBar = false;
    }
    if (voteOptions_ > 0) {
        double voteTop = anchor + 5;
        // Two options give 42.5 * 2 + 5 = 90. With the gap of 5 above it, the vote moves the
        // anchor down by 95.
        double voteHeight = kVoteRowHeight * static_cast<double>(voteOptions_) + 5;
        if (apply)
            voteView_->setFrame({0, voteTop, w, voteHeight});
        anchor = voteTop + voteHeight;
        anchorIsBar = false;
    }
    // The reply preview of list rows.
    bool listRow = type_ == 0 || type_ == 2;
    // Directly under the bar the gap is 3, which puts the thin middle line exactly on the bar's
    // bottom edge.
    double replyTop = anchor + (anchorIsBar ? 3 : 10);
    double replyHeight = kReplyLineHeight * static_cast<double>(std::min<size_t>(replyCount_, 3));
    if (apply) {
        replyContainerView_->setFrame({10, replyTop, w - 20, replyHeight});
        midLine_->setFrame({10, replyTop - 3, w - 20, 0.5});
        for (size_t i = 0; i < replyArr_.size(); ++i)
            replyArr_[i]->setFrame({0, kReplyLineHeight * static_cast<double>(i), w - 20, kReplyLineHeight});
    }
    double lineTop = 0;
    // Tests the trend's own reply count, not the number of previewed lines. A list row with
    // replies but no preview therefore still keeps the gap and the 15 below it.
    if (listRow && trendReplyCount_ >= 1)
        lineTop = replyTop + replyHeight + 15;
    else
        lineTop = anchorIsBar ? anchor : anchor + 15;
    if (apply)
        line_->setFrame({0, lineTop, w, 0.5});
    // A list row with a header and bar only is 48 + 40 + 0.5 = 88.5 high. With square media 375
    // high it is 58 + 375 + 40 + 0.5 = 473.5.
    return lineTop + 0.5;
}

// --- Actions ------------------------------------------------------------------------------------------

std::string XQThrendsCell::eventName(bool detailAware) const
{
    // The detail name takes precedence, so a vote opened in detail is recorded as "trendsDetail"
    // and not as "trendVote".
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
    // The link carries the member's id as decimal text; a text that names no member opens nothing.
    auto id = exactMemberId(phoneNumber);
    if (!id)
        return;
    // Only the id is known from the link, so the delegate receives a member whose other fields are
    // unset.
    ATUsersModel member;
    member.userId = *id;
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

// Does nothing in type 1, for a logged-out user or for the member's own trend. Otherwise the
// button is shown when isFollow is 0, and the controller is given the author's id and this cell as
// its delegate.
void XQThrendsCell::updateFollowStatus(int64_t isFollow)
{
    auto trend = model();
    if (type_ == 1 || !isLogin() || !trend || loginMemberId() == trend->userInfo.userId)
        return;
    followButtonController_->followButtonView()->setHidden(isFollow != 0);
    followButtonController_->updateFollow(static_cast<uint64_t>(isFollow), trend->userInfo.userId,
                                          kit::sharedFrom(this));
}

void XQThrendsCell::deleteButtonTaped()
{
    auto trend = model();
    // Only the author gets past this test. A login without a member id compares unequal to the
    // author's id and is turned away as well.
    if (!trend || !isLogin() || loginMemberId() != trend->userInfo.userId)
        return;
    if (auto owner = delegate_.lock())
        owner->deleteTrends(trend);
}

// The tag callbacks of the different subviews all end here, so a change to opening a tag belongs
// in this method.
void XQThrendsCell::tagTaped(const ATTagModel& tag)
{
    if (auto owner = delegate_.lock())
        owner->enterTagsPage(tag);
}

void XQThrendsCell::tagsTaped(const ATTagModel& tag)
{
    tagTaped(tag);
}

void XQThrendsCell::trendsCellMidViewTagsTaped(const ATTagModel& tag)
{
    tagTaped(tag);
}

void XQThrendsCell::endDisplay()
{
    midView_->endDisplay();
}

std::shared_ptr<XQTrendsImageView> XQThrendsCell::pagerView() const
{
    return type_ == 1 ? midView_->imageDetailView() : nullptr;
}

void XQThrendsCell::goodsTaped(size_t index)
{
    // An index past the kept goods is ignored, for example a late tap after the cell was filled
    // with fewer.
    if (index < goods_.size())
        goodsButtonGroupViewEnterGoodsDetail(goods_[index]);
}

// Changes the model and the bar at once and then tells the delegate, without waiting for an
// answer. From isFav 0 and fav 7 a tap gives 1 and 8, and a second tap gives 0 and 7.
void XQThrendsCell::favTaped()
{
    auto trend = model();
    if (!trend || !isLogin() || hasVote(*trend)) {
        showFavState(); // the bar may have flipped its button already
        return;
    }
    bool liked = trend->isFav == 0;
    trend->isFav = liked ? 1 : 0;
    // The count stops at zero, so taking back a like on a trend with a count of 0 does not show
    // -1.
    trend->fav = std::max(0, trend->fav + (liked ? 1 : -1));
    showFavState();
    KQUtil::animateScala(favOutside_ ? favOutsideView() : favButton());
    if (auto owner = delegate_.lock())
        owner->fav(trend);
}

void XQThrendsCell::favAndShareContainerViewTapedFav(kit::Button&)
{
    favTaped();
}

void XQThrendsCell::favAndShareContainerViewTapedComment()
{
    commentTaped();
}

void XQThrendsCell::favAndShareContainerViewTapedWechatMoment()
{
    wechatMomentTaped();
}

void XQThrendsCell::favAndShareContainerViewTapedWeibo()
{
    weiboTaped();
}

void XQThrendsCell::favAndShareContainerViewTapedMore()
{
    moreTaped();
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
    return midView_->coverImage();
}

// Type 1 gives the pictures of its media view. The other types give the cover alone, or an empty
// list when there is no cover yet.
std::vector<std::shared_ptr<kit::Image>> XQThrendsCell::sharedImageArray() const
{
    if (type_ == 1)
        return midView_->sharedImageArray();
    auto cover = midView_->coverImage();
    return cover ? std::vector<std::shared_ptr<kit::Image>>{cover} : std::vector<std::shared_ptr<kit::Image>>{};
}

void XQThrendsCell::wechatMomentTaped()
{
    // Target 2 stands for WeChat Moments here, and weiboTaped() passes 4 for Weibo.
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
    // Recorded before the checks, so the tap counts even when there is no trend or share service
    // to go on with.
    XQAnalytics::recordEvent(eventName(type_ == 1), {{"version_1", "share"}});
    auto trend = model();
    auto share = XQTrendShareService::shared();
    if (!trend || !share)
        return;
    std::string trendsId = std::to_string(trend->trendId);
    // The order of the cases matters. A vote is shared as a vote even if it is also a clock-in,
    // and the type decides only when neither case applies.
    if (hasVote(*trend)) {
        share->configShareWithVote(coverImage(), trendsId);
        return;
    }
    // A clock-in that has pictures is shared as an ordinary trend. Without pictures the clock-in's
    // own title, text and cover are used.
    if (trend->isClockIn > 0 && trend->images.empty()) {
        share->configShareWithClockInId(trend->clockIn.clockInId, trend->clockIn.title, trend->clockIn.about,
                                        KQUtil::matchUrl(trend->clockIn.cover, {45, 45}), trend->userInfo.userId);
        return;
    }
    share->setShowReport(true);
    if (type_ == 1) {
        auto head = KQUtil::roundImage(headerImageView_->image(), {kThrendsCellAvatarSide, kThrendsCellAvatarSide},
                                       XQTheme::theme);
        share->setIsTrendDetail(true);
        share->configShareWithTrendsId(trendsId, trend->userInfo.userName, sharedImageArray(), head,
                                       userNameLabel_->text(), coverImage());
    } else if (type_ == 0) {
        share->configShareWithTrendModel(*trend, coverImage());
    } else {
        share->configShareWithVideoId(trendsId, trend->content, coverImage());
    }
}

// Chooses between vote, clock-in and type in the same order as moreTaped(), but shares straight to
// the given target. A new kind of trend needs its case in both methods.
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
        // An empty cover is passed on as an empty icon instead of being turned into a sized
        // address.
        std::string icon = trend->clockIn.cover.empty() ? "" : KQUtil::matchUrl(trend->clockIn.cover, {45, 45});
        share->shareClockWithTarget(target, trend->clockIn.clockInId, trend->clockIn.title, trend->clockIn.about, icon,
                                    trend->userInfo.userId);
        return;
    }
    if (type_ == 1) {
        // The pictures, cover and name are collected before the background work starts. The blocks
        // below then touch neither the cell nor its views, and a refill of the cell meanwhile does
        // not change what is shared.
        auto pictures = sharedImageArray();
        auto cover = coverImage();
        std::string name = trend->userInfo.userName;
        // The key window shows the progress indicator while the picture is composed.
        std::shared_ptr<kit::View> window = kit::Application::sharedApplication().keyWindow();
        if (window)
            KQUtil::showHud(window);
        // Composing runs in the background to keep the screen responsive. The window is captured
        // so that the indicator is removed from the same window that showed it, even if the key
        // window has changed by then.
        kit::dispatch::async([pictures, cover, name, trendsId, target, share, window] {
            auto composed = KQUtil::genSharedImageWithTagImages(pictures, nullptr, "");
            // Back to the main queue, because hiding the indicator and opening the share touch the
            // interface.
            kit::dispatch::main([composed, cover, name, trendsId, target, share, window] {
                if (window)
                    KQUtil::hideHud(window);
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
    // Member 42 reporting trend 1001 sends "userId:42,trendsId:1001". Without a login the member's
    // id is sent as 0.
    std::string content = "userId:" + std::to_string(loginMemberId().value_or(0)) +
                          ",trendsId:" + std::to_string(trend->trendId);
    // The request may outlast the cell, so the answer is dropped if the cell is gone.
    std::weak_ptr<View> weak = weak_from_this();
    // The toast waits for the answer: a refused or failed report is not shown as sent.
    ATUsersAddFeedbackFacade().addFeedbackcontent(content, [weak](std::shared_ptr<ATUsersAddFeedbackResult> result,
                                                                  std::optional<kit::Error> error,
                                                                  std::shared_ptr<const kit::Json>) {
        auto cell = weak.lock();
        if (!cell)
            return;
        // A result with another status shows the server's message. The error's description is used
        // only when there is no result, and with neither no toast appears.
        if (result && result->status == 200)
            KQUtil::showText("举报成功", cell);
        else if (result)
            KQUtil::showText(result->msg, cell);
        else if (error)
            KQUtil::showText(error->description, cell);
    });
}
