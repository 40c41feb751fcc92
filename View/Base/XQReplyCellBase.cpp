/*
 * Draws one reply row and turns its taps into host calls. setup creates the subviews, so it must
 * run before a fill. A fill writes the record's values into them and measures with
 * layoutRows(false); layoutSubviews later runs the same chain with true to place the frames, which
 * keeps measured height and drawn row in step. shownReply points into the record itself, so a
 * change to its light or count is seen by whoever shares that record. Tap handlers fetch those
 * fields afresh and stop when there is no reply.
 */
#include "View/Base/XQReplyCellBase.h"

#include <algorithm>
#include <cmath>

#include "Model/Routes/BrowserRoutes.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "View/Base/XQMentionText.h"
#include "api/trend/ATImageModel.h"
#include "api/users/ATUsersAddRestrictionFacade.h"
#include "core/KQMemberId.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilTextStyle.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "core/XQTheme.h"

namespace {

// The avatar also fixes the text column: 15 of margin + 27 + 10 of space puts the name, grid and
// time at x = 52.
constexpr double kReplyCellAvatarSide = 27;
// Space between neighbouring pictures, across and down. The 77 in replyCellColumnSide counts two
// of these, so the two values must change together.
constexpr double kReplyCellGap = 5;
// The vertical chain of a row (layoutRows): the name's top, the name, the gaps around the text,
// the gap under the grid, the time line and the space under it, the separator.
constexpr double kReplyCellTop = 6;
constexpr double kReplyCellName = 15;
constexpr double kReplyCellTextGap = 5;
constexpr double kReplyCellGridGap = 8;
constexpr double kReplyCellTime = 14;
constexpr double kReplyCellBottom = 10;
constexpr double kReplyCellLine = 0.5;
// The report sheet shows after the reply sheet has gone.
constexpr double kReplyCellReportDelay = 0.25;

// Measuring and placing both start from the screen's width and not from the cell's bounds, so a
// row can be measured before it has been given a size.
double replyCellScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// The side of a grid column: the width left of the avatar column and margins, in three.
double replyCellColumnSide(double width)
{
    // 77 is the 52 left of the grid, the 15 right of it and two gaps of 5. On a screen 377 wide a
    // column is (377 - 77) / 3 = 100, and 3 * 100 + 10 fills the container's width of 377 - 67 =
    // 310.
    return (width - 77) / 3;
}

} // namespace

XQReplyCellBase::XQReplyCellBase(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

// One picture is drawn as a square two columns wide, so it needs the same height as two rows. With
// columns of 100: none gives 0, one gives 205, two or three give 100, four or more give 205. The
// count is not capped here; callers limit it to kMaxPictures first.
double XQReplyCellBase::gridHeight(size_t count, double width)
{
    double s = replyCellColumnSide(width);
    if (count == 0)
        return 0;
    if (count == 2 || count == 3)
        return s;
    return 2 * s + kReplyCellGap;
}

// Adds the same steps as layoutRows with a text height of 0, so a change to the chain there must
// be made here too. The fixed parts come to 63.5; at width 377 a reply with two pictures gives
// 163.5 and one with four gives 268.5.
double XQReplyCellBase::heightWithoutText(size_t pictureCount, double width)
{
    return kReplyCellTop + kReplyCellName + kReplyCellTextGap + kReplyCellTextGap +
           gridHeight(std::min<size_t>(pictureCount, kMaxPictures), width) + kReplyCellGridGap + kReplyCellTime +
           kReplyCellBottom + kReplyCellLine;
}

// Zero and negative counts show nothing; 999 is still written out and 1000 becomes "999+".
std::string XQReplyCellBase::lightText(int32_t light)
{
    if (light <= 0)
        return "";
    return light < 1000 ? std::to_string(light) : "999+";
}

std::shared_ptr<kit::Button> XQReplyCellBase::moreButton() const
{
    return moreButton_;
}

// Runs on a finished object and not in the constructor, because weak_from_this yields nothing
// until a shared_ptr owns the cell.
void XQReplyCellBase::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    auto content = contentView();
    content->setBackgroundColor(kit::Color::whiteColor());
    // The handlers hold the cell weakly: they are stored in views the cell owns, and a strong
    // pointer there would keep the cell alive through its own children. Each handler locks the
    // pointer and does nothing once the cell is gone.
    std::weak_ptr<View> weak = weak_from_this();
    auto cellOf = [weak] { return std::static_pointer_cast<XQReplyCellBase>(weak.lock()); };

    headerImageView_ = genImageView();
    headerImageView_->setImage(kit::Image::named("icon_header"));
    headerImageView_->setUserInteractionEnabled(true);
    headerImageView_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([cellOf](kit::GestureRecognizer&) {
            if (auto cell = cellOf())
                cell->headerImageViewTaped();
        }));
    vipImageView_ = genImageView();
    vipImageView_->setUserInteractionEnabled(true);
    // The badge stays hidden until a fill finds a member with a group.
    vipImageView_->setHidden(true);
    userNameLabel_ = genLabel();
    userNameLabel_->setFont(kit::Font::systemFont(12));
    userNameLabel_->setTextColor(XQTheme::lightGrayText);
    timeLabel_ = genLabel();
    timeLabel_->setFont(kit::Font::systemFont(11));
    timeLabel_->setTextColor(XQTheme::lightGrayText);
    contentLabel_ = kit::AttributedLabel::create();
    contentLabel_->setBackgroundColor(kit::Color::whiteColor());
    contentLabel_->setFont(kit::Font::systemFont(14));
    contentLabel_->setTextColor(XQTheme::black);
    // Zero means no line limit, so the text wraps freely and the row's height follows it.
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setUserInteractionEnabled(true);
    contentLabel_->setDelegate(kit::sharedFrom(this));

    lightButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    lightButton_->setImage(kit::Image::named("trendsReply_dislight"), kit::ControlState::normal);
    lightButton_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->replyClickLighten();
        },
        kit::ControlEvents::touchUpInside);
    lightNumLabel_ = genLabel();
    lightNumLabel_->setFont(kit::Font::systemFont(12));
    lightNumLabel_->setTextColor(XQTheme::lightGrayText);
    moreButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    moreButton_->setImage(kit::Image::named("18_replyMore"), kit::ControlState::normal);
    moreButton_->setEnlargeEdge(20);
    moreButton_->addTarget(
        [cellOf] {
            if (auto cell = cellOf())
                cell->replyClickMore();
        },
        kit::ControlEvents::touchUpInside);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    imageContainerView_ = kit::View::create();

    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView_, vipImageView_, userNameLabel_, timeLabel_, contentLabel_, lightButton_, lightNumLabel_,
             moreButton_, line_, imageContainerView_})
        content->addSubview(view);
}

// Fills the whole row from the held record. The pictures go in before fillForHeight, which sets
// the text and measures the result.
void XQReplyCellBase::fillShown()
{
    XQReplyCellFields reply = shownReply();
    if (!reply)
        return;
    const auto& user = *reply.userInfo;
    // Set on each fill in both directions, since a reused row may still show the badge of the
    // member before.
    vipImageView_->setHidden(user.group.empty());
    if (!user.group.empty())
        KQUtil::groupsIconUrl(user, 10, vipImageView_);
    KQUtil::ImageLoadOptions avatar;
    avatar.defaultImage = kit::Image::named("icon_header");
    avatar.placeHolderContentMode = 2;
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(user.icon, {kReplyCellAvatarSide, kReplyCellAvatarSide}),
                      avatar);
    fillImages(*reply.images);
    setDidLighten(*reply.isLight == 1);
    showLightCount();
    fillForHeight(reply);
    // The address list takes all the record's pictures, also those beyond the six in the grid, so
    // the browser can page through the full set.
    replyImageUrlArray_.clear();
    for (const auto& image : *reply.images)
        replyImageUrlArray_.push_back(image.url);
}

// Sets what the height depends on and then measures. It works from the record passed in and leaves
// the held one alone, so a row can measure a reply it does not show. Light state, avatar and the
// picture views are untouched because they do not change the height.
void XQReplyCellBase::fillForHeight(const XQReplyCellFields& reply)
{
    if (!reply)
        return;
    userNameLabel_->setText(reply.userInfo->userName);
    kit::AttributedString lead;
    // Without a reply-to lead, or when its markup cannot be parsed, lead stays empty and the text
    // starts with the mentions.
    if (!reply.prefix->empty()) {
        if (auto parsed = KQUtil::parseAtString(*reply.prefix, XQTheme::black, XQTheme::linkText))
            lead = *parsed;
    }
    XQMentionText::make(lead, *reply.atUserIds, *reply.content, kit::Font::systemFont(14), XQTheme::black)
        .applyTo(*contentLabel_);
    timeLabel_->setText(*reply.formatTime);
    // Must be set before layoutRows, which takes the grid's height from it and not from the
    // record.
    pictureCount_ = std::min<size_t>(reply.images->size(), kMaxPictures);
    height_ = layoutRows(false);
    // The measuring pass sets no frames, so a layout pass is requested to place the views for the
    // new content.
    setNeedsLayout();
}

// Picture views are made on first need and kept for later fills. Going from six pictures to two
// leaves six views in the array but two in the container, so pictureCount_ and not the array's
// size tells how many are in use.
void XQReplyCellBase::fillImages(const std::vector<ATImageModel>& images)
{
    // A copy: removing a view changes the container's list.
    auto shown = imageContainerView_->subviews();
    for (const auto& view : shown)
        view->removeFromSuperview();
    size_t n = std::min<size_t>(images.size(), kMaxPictures);
    double s = replyCellColumnSide(replyCellScreenWidth());
    // A lone picture is requested at the size it is drawn, two columns and the gap between them:
    // 205 instead of 100 at width 377.
    double side = n == 1 ? 2 * s + kReplyCellGap : s;
    for (size_t i = 0; i < n; ++i) {
        // The array grows one view at a time, so a view's tag always equals its place in the array
        // and its picture's index in the record.
        if (replyImageViewArray_.size() < i + 1)
            replyImageViewArray_.push_back(genReplyImageViewWithTag(static_cast<int64_t>(i)));
        auto view = replyImageViewArray_[i];
        imageContainerView_->addSubview(view);
        KQUtil::loadImage(view, KQUtil::matchUrl(images[i].url, {side, side}),
                          KQUtil::createImageWithColor(XQTheme::line));
    }
    pictureCount_ = n;
}

// The tag is captured when the view is made and stays right on reuse, because a view keeps its
// place in the grid array.
std::shared_ptr<kit::ImageView> XQReplyCellBase::genReplyImageViewWithTag(int64_t tag)
{
    auto view = genImageView();
    view->setUserInteractionEnabled(true);
    view->setTag(tag);
    std::weak_ptr<View> weak = weak_from_this();
    view->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, tag](kit::GestureRecognizer&) {
        if (auto cell = std::static_pointer_cast<XQReplyCellBase>(weak.lock()))
            cell->replyImageViewTaped(tag);
    }));
    return view;
}

// Only the frames matter here; the returned height is dropped and cellHeight keeps the value of
// the last fill.
void XQReplyCellBase::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    layoutRows(true);
}

// The chain from the name down to the separator; answers the row's height. With `apply` the frames
// are set, the grid's pictures included.
double XQReplyCellBase::layoutRows(bool apply)
{
    // y runs down the row and must advance the same way whether or not apply is set; each step
    // outside the apply blocks is part of the height.
    double w = replyCellScreenWidth();
    double nameX = 15 + kReplyCellAvatarSide + 10;
    double y = kReplyCellTop;
    if (apply) {
        headerImageView_->setFrame({15, 9, kReplyCellAvatarSide, kReplyCellAvatarSide});
        // The badge is 10 by 10 and sticks out 2.5 past the avatar's lower right corner: its right
        // edge is at 44.5 where the avatar ends at 42.
        vipImageView_->setFrame({15 + kReplyCellAvatarSide + 2.5 - 10, 9 + kReplyCellAvatarSide + 2.5 - 10, 10, 10});
        userNameLabel_->setFrame({nameX, y, w - nameX - 15, kReplyCellName});
    }
    y += kReplyCellName + kReplyCellTextGap;
    double textWidth = w - 82;
    kit::Size text = contentLabel_->sizeThatFits({textWidth, 0});
    // An empty text counts as 0 whatever the label answers, which matches heightWithoutText. Other
    // heights are rounded up so that the last line is not cut.
    double textHeight = contentLabel_->attributedText() && !contentLabel_->attributedText()->empty()
                            ? std::ceil(text.height)
                            : 0;
    if (apply)
        contentLabel_->setFrame({nameX - 1, y, textWidth, textHeight});
    y += textHeight + kReplyCellTextGap;
    double grid = gridHeight(pictureCount_, w);
    if (apply) {
        imageContainerView_->setFrame({nameX, y, w - 67, grid});
        double s = replyCellColumnSide(w);
        // Both limits are needed: the array may hold more views than this reply uses, or fewer
        // when the row was filled just for its height.
        for (size_t i = 0; i < pictureCount_ && i < replyImageViewArray_.size(); ++i) {
            auto& view = replyImageViewArray_[i];
            if (pictureCount_ == 1) {
                view->setFrame({0, 0, 2 * s + kReplyCellGap, 2 * s + kReplyCellGap});
                continue;
            }
            // Four pictures form a two by two square. The third and fourth skip the last cell of
            // the first row: i = 2 becomes 3 (column 0, row 1) and i = 3 becomes 4 (column 1, row
            // 1). Other counts fill row by row, three across.
            size_t j = pictureCount_ == 4 && i >= 2 ? i + 1 : i;
            double column = static_cast<double>(j % 3);
            double row = pictureCount_ <= 3 ? 0 : static_cast<double>(j / 3);
            view->setFrame({column * (s + kReplyCellGap), row * (s + kReplyCellGap), s, s});
        }
    }
    y += grid + kReplyCellGridGap;
    if (apply) {
        timeLabel_->setFrame({nameX, y, 150, kReplyCellTime});
        // The button, count and "more" icon are taller than the time line or differ from it in
        // height, so they are centred on its middle and do not add to the row's height.
        double timeCentre = y + kReplyCellTime / 2;
        lightButton_->setFrame({w - 80 - 30, timeCentre - 15, 30, 30});
        lightNumLabel_->setFrame({w - 80 + 5, timeCentre - 8, 40, 16});
        kit::Size more = moreButton_->sizeThatFits({0, 0});
        moreButton_->setFrame({w - 15 - more.width, timeCentre - more.height / 2, more.width, more.height});
    }
    y += kReplyCellTime + kReplyCellBottom;
    if (apply)
        line_->setFrame({0, y, w, kReplyCellLine});
    return y + kReplyCellLine;
}

// Changes the row's look and flag but not the record; lighten and unlighten do both. A lit button
// takes no touches until the light is taken back.
void XQReplyCellBase::setDidLighten(bool lit)
{
    didLighten_ = lit;
    lightButton_->setImage(kit::Image::named(lit ? "trendsReply_light" : "trendsReply_dislight"),
                           kit::ControlState::normal);
    lightButton_->setUserInteractionEnabled(!lit);
}

void XQReplyCellBase::showLightCount()
{
    XQReplyCellFields reply = shownReply();
    lightNumLabel_->setText(reply ? lightText(*reply.light) : "");
}

// Raises the count in the record and then redraws from it, so 999 turns into "999+". It does not
// test for an earlier light; replyClickLighten does that before calling.
void XQReplyCellBase::lighten()
{
    XQReplyCellFields reply = shownReply();
    if (!reply)
        return;
    *reply.isLight = 1;
    *reply.light += 1;
    setDidLighten(true);
    showLightCount();
}

// takeBackLight answers false for a missing or unlit reply, so a second call does not lower the
// count again. It acts on the reply the row shows at the time of the call.
void XQReplyCellBase::unlighten()
{
    if (!shownReply().takeBackLight())
        return;
    setDidLighten(false);
    showLightCount();
}

void XQReplyCellBase::replyClickLighten()
{
    // A reply is lit once: the button is off once lit, and a tap that still arrives is ignored.
    XQReplyCellFields reply = shownReply();
    if (!isLogin() || !reply || didLighten_ || *reply.isLight != 0)
        return;
    // Recorded before the host is looked for, so a tap on a row without a host is counted too.
    XQAnalytics::recordEventValue("trendsDetail", "praise");
    if (!hasHost())
        return;
    // The row shows the light before the host is told, so it does not wait for an answer;
    // unlighten is the way back.
    lighten();
    hostLighten();
}

// Builds a new sheet on each tap, so no button choice or member id carries over from an earlier
// reply.
void XQReplyCellBase::replyClickMore()
{
    XQReplyCellFields reply = shownReply();
    if (!isLogin() || !reply)
        return;
    XQAnalytics::recordEventValue("trendsDetail", "more");
    actionSheetView_ = kit::create<XQActionSheetView>();
    actionSheetView_->delegate = kit::sharedFrom(this);
    actionSheetView_->showDelButton = *reply.isDel != 0;
    int32_t authorId = reply.userInfo->userId;
    // Blacklisting is offered when the host answers that it is the owner, and not for the member's
    // own reply.
    bool restrict = hostIsOwner() && authorId != loginMemberId();
    actionSheetView_->showRestrictButton = restrict;
    if (restrict)
        actionSheetView_->restrictUserId = authorId;
    actionSheetView_->configShareWithStyle(XQActionSheetStyle::replyMenu, nullptr);
}

void XQReplyCellBase::replyTaped()
{
    hostReplyToAuthor();
}

// Copies the reply's own text, without the reply-to lead and the mentions that stand before it in
// the row.
void XQReplyCellBase::copyTrendReply()
{
    XQReplyCellFields reply = shownReply();
    kit::Pasteboard::generalPasteboard().setString(reply ? *reply.content : "");
    KQUtil::showText("复制成功", containerView_.lock());
}

// Tests the record again, since it may have changed while the sheet was open. The removal itself
// is left to the host.
void XQReplyCellBase::deleteTrendReply()
{
    XQReplyCellFields reply = shownReply();
    if (!reply || *reply.isDel == 0)
        return;
    hostDelete();
}

void XQReplyCellBase::reportTrendReply()
{
    XQAnalytics::recordEventValue("trendsDetail", "deleteComment");
    // This sheet is made once and reused, apart from the reply sheet in actionSheetView_, which is
    // still closing when the report is chosen.
    if (!actionSheetView2_) {
        actionSheetView2_ = kit::create<XQActionSheetView>();
        actionSheetView2_->delegate = kit::sharedFrom(this);
    }
    std::weak_ptr<View> weak = weak_from_this();
    kit::dispatch::after(kReplyCellReportDelay, [weak] {
        auto cell = std::static_pointer_cast<XQReplyCellBase>(weak.lock());
        // Looked up after the delay: by then the row may be gone or show no reply. The sheet is
        // pointed at whatever reply the row shows at that moment.
        if (!cell || !cell->shownReply())
            return;
        cell->openReportSheet(*cell->actionSheetView2_);
    });
}

// The request starts when the second button is chosen; the first does nothing. The handlers
// capture the id and not the cell, so the request and its message work even if the row has gone,
// which is why the message goes to the key window.
void XQReplyCellBase::restrictUser(int32_t userId)
{
    willRestrictAuthor();
    alert_ = XQAlertWindow::makeWithTitle(
        "加入黑名单", std::string("Ta将不能回复我的私信、动态、话题\n在\"我-设置\"可以取消"), "再忍忍Ta", "拉黑Ta",
        [] {},
        [userId] {
            ATUsersAddRestrictionFacade().addRestrictionuserId(
                userId, [](std::shared_ptr<ATUsersAddRestrictionResult> result, std::optional<kit::Error> error,
                           std::shared_ptr<const kit::Json>) {
                    auto window = kit::Application::sharedApplication().keyWindow();
                    if (result)
                        KQUtil::showText(result->msg, window);
                    else if (error)
                        KQUtil::showText(error->description, window);
                });
        });
    alert_->showWindow();
}

void XQReplyCellBase::headerImageViewTaped()
{
    XQReplyCellFields reply = shownReply();
    if (!isLogin() || !reply)
        return;
    hostEnterMember(*reply.userInfo);
}

void XQReplyCellBase::didSelectLinkWithPhoneNumber(kit::AttributedLabel&, const std::string& phoneNumber)
{
    // The link carries the member's id as decimal text; a text that names no member opens nothing.
    auto id = exactMemberId(phoneNumber);
    if (!id)
        return;
    // The link gives no more than an id, so the host receives a member whose other fields are at
    // their defaults.
    ATUsersModel member;
    member.userId = *id;
    hostEnterMember(member);
}

// The index comes from a grid view's tag, so it is at most 5, yet it is valid for the full list
// because the grid shows the first pictures in order.
void XQReplyCellBase::replyImageViewTaped(int64_t index)
{
    XQReplyCellFields reply = shownReply();
    if (!reply)
        return;
    XQPhotoBrowserRoute route{.photoURLs = replyImageUrlArray_,
                              .sizeFixed = 1,
                              .imageModelArray = *reply.images,
                              .displayDoneButton = false,
                              .displayActionButton = true,
                              .displayCounterLabel = true,
                              .displayArrowButton = false,
                              .usePopAnimation = true,
                              .initialPageIndex = index};
    // The browser opens nothing without pictures (the router then answers none).
    auto browser = ScreenRouter::shared().make(route);
    auto navigation = rootNavController();
    // Presents from the screen now on view, not from the navigation controller's first one.
    // Without a navigation controller the tap has no effect.
    auto presenter = navigation ? navigation->visibleViewController() : nullptr;
    if (presenter && browser)
        presenter->presentViewController(browser, true);
}
