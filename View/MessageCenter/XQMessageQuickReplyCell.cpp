/*
 * Shows a notice as a row with avatar, name, time, up to five lines of text, a reply button and at
 * most one picture. setup creates and constrains the views, and both fill methods end in
 * fillViews, which writes the texts, hides both picture views and lets choosePicture show one
 * according to the notice's type. fillModel also keeps a copy of the notice for the reply button.
 * Taps are passed to a weakly held delegate and come to nothing once it is gone.
 */
#include "View/MessageCenter/XQMessageQuickReplyCell.h"

#include "View/MessageCenter/XQMessageText.h"
#include "View/Base/XQClockInTextView.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {
constexpr kit::Color kQuickNameColor = kit::Color::fromHex(0x5A5F6D);
constexpr kit::Color kQuickTimeColor = kit::Color::fromHex(0xB2B2C1);
constexpr double kQuickAvatarSide = 45;

double quickCellWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}
} // namespace

std::shared_ptr<XQMessageQuickReplyCell> XQMessageQuickReplyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                std::string reuseIdentifier)
{
    return kit::create<XQMessageQuickReplyCell>(style, std::move(reuseIdentifier));
}

XQMessageQuickReplyCell::XQMessageQuickReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
}

void XQMessageQuickReplyCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setupConstraints();
}

// Makes the views as well as placing them, so the fill methods depend on it having run. A second
// run would add another set of views to the row.
void XQMessageQuickReplyCell::setupConstraints()
{
    usernameLabel_ = kit::Label::create();
    usernameLabel_->setNumberOfLines(1);
    usernameLabel_->setFont(XQTheme::fontRegular(15));
    usernameLabel_->setTextColor(kQuickNameColor);
    usernameLabel_->setClipsToBounds(true);
    titleLabel_ = kit::Label::create();
    titleLabel_->setNumberOfLines(5);
    titleLabel_->setFont(XQTheme::fontRegular(15));
    titleLabel_->setTextAlignment(kit::TextAlignment::left);
    titleLabel_->setClipsToBounds(true);
    titleLabel_->setPreferredMaxLayoutWidth(quickCellWidth() - 100);
    timeLabel_ = kit::Label::create();
    timeLabel_->setFont(XQTheme::fontRegular(12));
    timeLabel_->setTextColor(kQuickTimeColor);
    headerView_ = XQUserAvatorView::create();
    // shared_from_this needs a shared_ptr that already owns the cell, so this can't be done in the
    // constructor.
    headerView_->setDelegate(std::dynamic_pointer_cast<XQUserAvatorViewDelegate>(shared_from_this()));
    headerView_->setContentMode(kit::ContentMode::scaleAspectFill);
    replyButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    replyButton_->setTitle("回复", kit::ControlState::normal);
    replyButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
    replyButton_->titleLabel()->setFont(XQTheme::fontRegular(12));
    replyButton_->layer().setCornerRadius(1.5);
    replyButton_->layer().setBorderWidth(0.5);
    replyButton_->layer().setBorderColor(XQTheme::lightGrayText);
    // The cell owns the button, so the button's action holds the cell weakly to avoid an ownership
    // cycle.
    std::weak_ptr<kit::View> weak = weak_from_this();
    replyButton_->addTarget(kit::weakAction(weak, &XQMessageQuickReplyCell::replyTaped),
                            kit::ControlEvents::touchUpInside);
    rightImgView_ = kit::ImageView::create();
    rightImgView_->setContentMode(kit::ContentMode::scaleAspectFill);
    rightImgView_->setClipsToBounds(true);
    rightImgViewClockin_ = XQClockInTextView::initWithSmall(true);
    rightImgViewClockin_->setContentMode(kit::ContentMode::scaleAspectFill);
    rightImgViewClockin_->setClipsToBounds(true);
    rightImgViewClockin_->setHidden(true);
    bottomLine_ = kit::View::create();
    bottomLine_->setBackgroundColor(XQTheme::line);

    auto cv = contentView();
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             usernameLabel_, titleLabel_, timeLabel_, headerView_, replyButton_, rightImgView_, rightImgViewClockin_,
             bottomLine_})
        cv->addSubview(view);
    auto avatar = std::static_pointer_cast<kit::View>(headerView_);
    kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(cv).offset(10);
        make.left().equalTo(cv).offset(15);
        make.width().equalTo(kQuickAvatarSide);
        make.height().equalTo(kQuickAvatarSide);
    });
    kit::makeConstraints(usernameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::topAnchor(avatar));
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
    });
    kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(usernameLabel_));
        make.bottom().equalTo(kit::bottomAnchor(avatar)).offset(-1);
    });
    auto button = std::static_pointer_cast<kit::View>(replyButton_);
    kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(60.0);
        make.height().equalTo(20.0);
        make.top().equalTo(kit::topAnchor(avatar));
        make.right().equalTo(cv).offset(-15);
    });
    // The button spans 10 to 30 down the row, so the picture starts at 40, 10 below it, with their
    // right edges in line.
    kit::makeConstraints(rightImgView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::topAnchor(avatar)).offset(30);
        make.right().equalTo(kit::rightAnchor(button));
        make.width().equalTo(kPictureSide);
        make.height().equalTo(kPictureSide);
    });
    kit::makeConstraints(rightImgViewClockin_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::topAnchor(rightImgView_)).offset(30);
        make.right().equalTo(kit::rightAnchor(button));
        make.width().equalTo(kPictureSide);
        make.height().equalTo(kPictureSide);
    });
    // The text starts at 59, 4 below the avatar, and stops 10 short of the picture's slot. The tie
    // to rightImgView_ stays when that view is hidden, so the wrapping does not depend on whether
    // there is a picture.
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(avatar)).offset(4);
        make.left().equalTo(kit::leftAnchor(avatar));
        make.right().equalTo(kit::leftAnchor(rightImgView_)).offset(-10);
    });
    // Two lower bounds, so the line clears whichever ends lower. A 105-point text ends at 164 and
    // needs the line at 174 or below; the picture's frame ends at 40 + kPictureSide, hidden or
    // not, which gives short texts a minimum row height.
    kit::makeConstraints(bottomLine_, [&](kit::ConstraintMaker& make) {
        make.top().greaterThanOrEqualTo(kit::bottomAnchor(titleLabel_)).offset(10);
        make.top().greaterThanOrEqualTo(kit::bottomAnchor(rightImgView_)).offset(10);
        make.right().equalTo(cv);
        make.bottom().equalTo(cv);
        make.width().equalTo(quickCellWidth() - 15);
        make.height().equalTo(0.5);
    });
}

void XQMessageQuickReplyCell::fillModel(const kit::Object& model)
{
    auto notice = model.as<ATNoticeTrendsModel>();
    if (!notice)
        return;
    noticeModel_ = *notice;
    fillViews(*notice);
}

// Leaves noticeModel_ alone, so measuring with a row does not change which notice its reply button
// reports. The views are filled the same way, picture included.
void XQMessageQuickReplyCell::fillModelForHeight(const kit::Object& model)
{
    if (auto notice = model.as<ATNoticeTrendsModel>())
        fillViews(*notice);
}

void XQMessageQuickReplyCell::fillViews(const ATNoticeTrendsModel& notice)
{
    titleLabel_->setText(XQMessageText::replyText(notice, kQuickNameColor));
    timeLabel_->setText(notice.formatTime);
    usernameLabel_->setText(notice.userInfo.userName);
    headerView_->fillModel(kQuickAvatarSide, 1, notice.userInfo);
    // choosePicture shows views but never hides one, and may return without choosing. Without this
    // reset a reused row could keep the previous notice's picture.
    rightImgView_->setHidden(true);
    rightImgViewClockin_->setHidden(true);
    pictureUrl_.clear();
    choosePicture(notice);
}

void XQMessageQuickReplyCell::showPicture(const std::string& url)
{
    rightImgView_->setHidden(false);
    // Keeps the address as given; the picture size is applied for the load alone.
    pictureUrl_ = url;
    if (!url.empty())
        KQUtil::loadImage(rightImgView_, KQUtil::matchUrl(url, {kPictureSide, kPictureSide}), nullptr);
}

void XQMessageQuickReplyCell::showFirstPicture(const std::vector<ATImageModel>& images)
{
    if (!images.empty())
        showPicture(images.front().url);
}

void XQMessageQuickReplyCell::choosePicture(const ATNoticeTrendsModel& notice)
{
    // The type picks the detail to read: type 12 with two sell images shows the first, type 14
    // reads postsDetail, and type 3 falls to the default and shows nothing. An empty list shows
    // nothing either.
    switch (notice.type) {
    case 0:
    case 4: {
        const auto& trend = notice.trendsDetail;
        if (trend.trendId <= 0)
            return;
        // videoCoverUrl is given the size itself, so this branch bypasses showPicture, which would
        // put the address through matchUrl as well.
        if (trend.type == 1) {
            rightImgView_->setHidden(false);
            pictureUrl_ = KQUtil::videoCoverUrl(trend.videoUrl, {kPictureSide, kPictureSide});
            KQUtil::loadImage(rightImgView_, pictureUrl_, nullptr);
        } else if (trend.type == 0) {
            // A clock-in without pictures shows the clock-in view, filled from the trend, and
            // pictureUrl_ stays empty. With pictures it is treated like an ordinary trend and
            // shows the first one.
            if (trend.isClockIn == 1 && trend.images.empty()) {
                rightImgViewClockin_->setHidden(false);
                rightImgViewClockin_->fillPosts(trend);
            } else {
                showFirstPicture(trend.images);
            }
        }
        return;
    }
    case 11: showFirstPicture(notice.newsDetail.images); return;
    case 12:
        if (!notice.sellDetail.image.empty())
            showPicture(notice.sellDetail.image.front());
        return;
    case 6:
    case 7: showFirstPicture(notice.identifyDetail.images); return;
    case 14:
    case 15: showFirstPicture(notice.postsDetail.images); return;
    default: return;
    }
}

void XQMessageQuickReplyCell::replyTaped()
{
    // Sends the copy fillModel kept, so the reply is for the notice on display even if the
    // caller's object has changed since. Before a first fill the tap does nothing.
    auto owner = delegate_.lock();
    if (owner && noticeModel_)
        owner->enterQuikReply(*noticeModel_);
}

void XQMessageQuickReplyCell::enterMyPage(const ATUsersModel& userInfo)
{
    // The locked pointer keeps the delegate alive for the length of the call.
    if (auto owner = delegate_.lock())
        owner->enterMyPage(userInfo);
}
