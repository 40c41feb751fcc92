/*
 * Builds the views of a notice row once and refills them for each notice. The set-up makes the
 * labels, the avatar and three right-hand views that share one column: thumbnail, clock-in summary
 * and arrow. A fill writes the common texts first, then picks the right-hand content from the
 * notice's type; reply and like fills use different tables for that. Taps on the right-hand views
 * end in arrowTaped, which hands the stored notice to the delegate, while avatar taps pass through
 * enterMyPage.
 */
#include "View/MessageCenter/XQMessageReplyCell.h"

#include "View/MessageCenter/XQMessageText.h"
#include "View/Base/XQClockInTextView.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {
constexpr kit::Color kReplyNameColor = kit::Color::fromHex(0x5A5F6D);
constexpr kit::Color kReplyTimeColor = kit::Color::fromHex(0xB2B2C1);
// Used for the avatar's constraints and for the side given to its fill, so the two agree.
constexpr double kReplyAvatarSide = 45;

double replyCellWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// Types whose item is read from trendsDetail. chooseReplyThumbnail tests this before its switch
// and returns, so a case added there for one of these numbers would not be reached.
bool isTrendKind(int32_t type)
{
    return type == 0 || type == 1 || type == 2 || type == 4 || type == 23;
}
} // namespace

std::shared_ptr<XQMessageReplyCell> XQMessageReplyCell::initWithStyle(kit::TableViewCellStyle style,
                                                                      std::string reuseIdentifier)
{
    return kit::create<XQMessageReplyCell>(style, std::move(reuseIdentifier));
}

// Builds no views: setupConstraints needs weak_from_this and shared_from_this, which work only
// once a shared_ptr owns the cell.
XQMessageReplyCell::XQMessageReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
}

void XQMessageReplyCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setupConstraints();
}

void XQMessageReplyCell::setupConstraints()
{
    // The cell owns the views, which hold the recognizers and their handlers; a strong pointer in
    // a handler would close that circle and keep the cell alive.
    std::weak_ptr<kit::View> weak = weak_from_this();
    auto tapToDetail = [weak] {
        return std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto self = std::static_pointer_cast<XQMessageReplyCell>(weak.lock()))
                self->arrowTaped();
        });
    };
    usernameLabel_ = kit::Label::create();
    usernameLabel_->setNumberOfLines(1);
    usernameLabel_->setFont(XQTheme::fontRegular(15));
    usernameLabel_->setTextColor(kReplyNameColor);
    titleLabel_ = kit::Label::create();
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setFont(XQTheme::fontRegular(16));
    // Follows from the constraints: 15 + 45 + 10 = 70 points on the left and 85 on the right make
    // 155, so a 375-point screen leaves 220. Change it together with them, or the text is wrapped
    // for a width it is not drawn at.
    titleLabel_->setPreferredMaxLayoutWidth(replyCellWidth() - 155);
    timeLabel_ = kit::Label::create();
    timeLabel_->setFont(XQTheme::fontRegular(12));
    timeLabel_->setTextColor(kReplyTimeColor);
    imgView_ = XQUserAvatorView::create();
    // The delegate interface is a second base of the cell, so the pointer has to be cast across to
    // it.
    imgView_->setDelegate(std::dynamic_pointer_cast<XQUserAvatorViewDelegate>(shared_from_this()));
    imgView_->setContentMode(kit::ContentMode::scaleAspectFill);
    rightImgView_ = kit::ImageView::create();
    rightImgView_->setContentMode(kit::ContentMode::scaleAspectFill);
    rightImgView_->setClipsToBounds(true);
    rightImgView_->setUserInteractionEnabled(true);
    rightImgView_->addGestureRecognizer(tapToDetail());
    rightImgViewClockin_ = XQClockInTextView::initWithSmall(true);
    rightImgViewClockin_->setContentMode(kit::ContentMode::scaleAspectFill);
    rightImgViewClockin_->setClipsToBounds(true);
    rightImgViewClockin_->setUserInteractionEnabled(true);
    rightImgViewClockin_->setHidden(true);
    rightImgViewClockin_->addGestureRecognizer(tapToDetail());
    bottomLine_ = kit::View::create();
    bottomLine_->setBackgroundColor(XQTheme::line);
    arrowView_ = kit::View::create();
    arrowView_->addGestureRecognizer(tapToDetail());
    arrowImage_ = kit::ImageView::create();
    arrowImage_->setImage(kit::Image::named("superStarCountArrow"));
    arrowImage_->setContentMode(kit::ContentMode::right);

    auto cv = contentView();
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             usernameLabel_, titleLabel_, timeLabel_, imgView_, rightImgView_, rightImgViewClockin_, bottomLine_,
             arrowView_})
        cv->addSubview(view);
    // A child of arrowView_, so hiding that view hides the image and its tap area together.
    arrowView_->addSubview(arrowImage_);

    auto avatar = std::static_pointer_cast<kit::View>(imgView_);
    kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(cv).offset(10);
        make.left().equalTo(cv).offset(15);
        make.width().equalTo(kReplyAvatarSide);
        make.height().equalTo(kReplyAvatarSide);
    });
    // Both views take the same square, since a reply fill shows at most one of them.
    for (const auto& right : {std::static_pointer_cast<kit::View>(rightImgView_),
                              std::static_pointer_cast<kit::View>(rightImgViewClockin_)}) {
        kit::makeConstraints(right, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(kit::topAnchor(avatar));
            make.right().equalTo(cv).offset(-15);
            make.width().equalTo(kThumbnailSide);
            make.height().equalTo(kThumbnailSide);
        });
    }
    kit::makeConstraints(arrowView_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(cv);
        make.right().equalTo(cv);
        // The 60-point column plus the 15-point right margin: taps count up to the cell's edge,
        // while the image, pinned to the left, lines up with the thumbnail.
        make.width().equalTo(75.0);
        make.height().equalTo(60.0);
    });
    auto arrow = std::static_pointer_cast<kit::View>(arrowView_);
    kit::makeConstraints(arrowImage_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(arrow);
        make.left().equalTo(arrow);
        make.width().equalTo(kThumbnailSide);
        make.height().equalTo(kThumbnailSide);
    });
    kit::makeConstraints(usernameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::topAnchor(avatar));
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
    });
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(usernameLabel_)).offset(1);
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
        // 60 for the column, 15 for its margin and a 10-point gap.
        make.right().equalTo(cv).offset(-85);
    });
    kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(titleLabel_));
        make.top().equalTo(kit::bottomAnchor(titleLabel_)).offset(1);
    });
    // Below the labels' compression resistance: a list that gives rows less than their least height (the likes page's
    // 80 points) lets the line overlap the content by the same half point every time, instead of the
    // solver giving way somewhere else.
    kit::makeConstraints(bottomLine_, [&](kit::ConstraintMaker& make) {
        make.top().greaterThanOrEqualTo(kit::bottomAnchor(timeLabel_)).offset(10).priority(700);
        // With the thumbnail as the taller side, the least height is 10 + 60 + 10 + 0.5 = 80.5
        // points. The clock-in summary has the same top and side, so this bound covers it too.
        make.top().greaterThanOrEqualTo(kit::bottomAnchor(rightImgView_)).offset(10).priority(700);
        make.right().equalTo(cv);
        make.bottom().equalTo(cv);
        make.width().equalTo(replyCellWidth() - 15);
        make.height().equalTo(0.5);
    });
}

// Sets what reply and like rows share. The caller prepares the text, because only replies put
// mentions in front of it.
void XQMessageReplyCell::fillCommon(const ATNoticeTrendsModel& notice, const std::string& text)
{
    titleLabel_->setText(text);
    timeLabel_->setText(notice.formatTime);
    usernameLabel_->setText(notice.userInfo.userName);
    imgView_->fillModel(kReplyAvatarSide, 1, notice.userInfo);
    userInfo_ = notice.userInfo;
    // Cleared here because showPicture, the one place that sets it, is not reached for a notice
    // without a picture.
    thumbnailUrl_.clear();
}

// A model of another type leaves the row as it was. Otherwise the notice is stored for arrowTaped
// before the views are filled.
void XQMessageReplyCell::fillModel(const kit::Object& model)
{
    auto notice = model.as<ATNoticeTrendsModel>();
    if (!notice)
        return;
    noticeModel_ = *notice;
    fillCommon(*notice, XQMessageText::replyText(*notice, XQTheme::buttonGray));
    // chooseReplyThumbnail only ever reveals a view, so both must be hidden before it runs.
    rightImgView_->setHidden(true);
    rightImgViewClockin_->setHidden(true);
    chooseReplyThumbnail(*notice);
    // A like fill switches this off; a cell reused for a reply needs it back on.
    rightImgView_->setUserInteractionEnabled(true);
    // Must come after the choice: the arrow is the fallback, shown only when thumbnail and summary
    // are both still hidden.
    arrowView_->setHidden(!rightImgView_->isHidden() || !rightImgViewClockin_->isHidden());
}

// The full fill, so a measuring cell also stores the notice and requests its picture.
void XQMessageReplyCell::fillModelForHeight(const kit::Object& model)
{
    fillModel(model);
}

// Does not touch noticeModel_. The thumbnail's taps are switched off and the arrow is hidden, so
// the row does not offer the way to the detail page.
void XQMessageReplyCell::fillFavModel(const kit::Object& model)
{
    auto notice = model.as<ATNoticeTrendsModel>();
    if (!notice)
        return;
    fillCommon(*notice, XQMessageText::plainContent(notice->content, XQTheme::buttonGray));
    titleLabel_->setNumberOfLines(1);
    rightImgView_->setHidden(true);
    chooseFavThumbnail(*notice);
    rightImgView_->setUserInteractionEnabled(false);
    arrowView_->setHidden(true);
}

void XQMessageReplyCell::showPicture(const std::string& url)
{
    rightImgView_->setHidden(false);
    thumbnailUrl_ = url;
    KQUtil::loadImage(rightImgView_, url, nullptr);
}

// An empty list changes nothing: the thumbnail stays hidden, and a reply row then falls back to
// the arrow.
void XQMessageReplyCell::showFirstPicture(const std::vector<ATImageModel>& images)
{
    if (images.empty())
        return;
    showPicture(KQUtil::matchUrl(images.front().url, {kThumbnailSide, kThumbnailSide}));
}

// Picks the item by notice type and shows its first picture. Unlisted types and items without
// pictures reveal nothing, which leaves the arrow to fillModel.
void XQMessageReplyCell::chooseReplyThumbnail(const ATNoticeTrendsModel& notice)
{
    const int32_t type = notice.type;
    if (isTrendKind(type)) {
        const auto& trend = notice.trendsDetail;
        // No trend came with the notice, so there is nothing to picture.
        if (trend.trendId <= 0)
            return;
        if (trend.type == 1) {
            showPicture(KQUtil::videoCoverUrl(trend.videoUrl, {kThumbnailSide, kThumbnailSide}));
        } else if (trend.type == 0) {
            // The summary stands in only for a clock-in without pictures; one with pictures shows
            // its first like any other trend.
            if (trend.isClockIn == 1 && trend.images.empty()) {
                rightImgViewClockin_->setHidden(false);
                rightImgViewClockin_->fillPosts(trend);
            } else {
                showFirstPicture(trend.images);
            }
        }
        return;
    }
    switch (type) {
    case 3:
    case 11: showFirstPicture(notice.newsDetail.images); break;
    case 5:
    case 12:
        if (!notice.sellDetail.image.empty())
            showPicture(KQUtil::matchUrl(notice.sellDetail.image.front(), {kThumbnailSide, kThumbnailSide}));
        break;
    case 6:
    case 7:
    case 8: showFirstPicture(notice.identifyDetail.images); break;
    case 13:
    case 14:
    case 15:
    case 16: showFirstPicture(notice.postsDetail.images); break;
    default: break;
    }
}

// Differs from the reply table: only types 1 and 16 look at the item itself, and every other type
// uses the picture of notice.reply. A clock-in is tested before the video case, so its pictures
// win, and without pictures it shows nothing.
void XQMessageReplyCell::chooseFavThumbnail(const ATNoticeTrendsModel& notice)
{
    if (notice.type == 1) {
        const auto& trend = notice.trendsDetail;
        if (trend.isClockIn == 1) {
            showFirstPicture(trend.images);
        } else if (trend.type == 1) {
            showPicture(KQUtil::videoCoverUrl(trend.videoUrl, {kThumbnailSide, kThumbnailSide}));
        } else if (trend.type == 0) {
            showFirstPicture(trend.images);
        }
        return;
    }
    if (notice.type == 16) {
        showFirstPicture(notice.postsDetail.images);
        return;
    }
    if (!notice.reply.url.empty())
        showPicture(KQUtil::matchUrl(notice.reply.url, {kThumbnailSide, kThumbnailSide}));
}

// Does nothing when the delegate is gone or no reply notice has been filled in yet.
void XQMessageReplyCell::arrowTaped()
{
    auto owner = delegate_.lock();
    if (owner && noticeModel_)
        owner->enterDetail(*noticeModel_);
}

void XQMessageReplyCell::enterMyPage(const ATUsersModel& userInfo)
{
    if (auto owner = delegate_.lock())
        owner->enterMyPage(userInfo);
}
