/*
 * Lays out and fills two kinds of notice row, an official message and a new follower. Both take
 * their labels and line from the same helpers and share placeTexts, which stacks title, time and
 * line so that the texts set the row's height. Views are made by their getters on first use, and
 * setup adds them to the row and constrains them. fillModel then writes a notice into them; the
 * follower row also remembers that notice, so that changeFollowValue can store a new follow state
 * in it.
 */
#include "View/MessageCenter/XQMessageNoticeCell.h"

#include "View/Base/XQUserAvatorView.h"
#include "api/users/ATUsersNoticeModel.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "ui/XQFollowButtonController.h"
#include "ui/XQFollowButtonView.h"

namespace {
constexpr double kNoticePictureSide = 45;

// The widths derived from this are fixed when the row is set up, so an existing row does not
// follow a later change of screen width.
double noticeCellWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

std::shared_ptr<kit::Label> titleLabelMade()
{
    auto label = kit::Label::create();
    label->setNumberOfLines(2);
    label->setFont(XQTheme::fontRegular(17));
    return label;
}

std::shared_ptr<kit::Label> timeLabelMade()
{
    auto label = kit::Label::create();
    label->setFont(kit::Font::systemFont(12));
    return label;
}

std::shared_ptr<kit::View> lineMade()
{
    auto line = kit::View::create();
    line->setBackgroundColor(XQTheme::line);
    return line;
}

// Title beside the picture, the time 6 below it and the line 10 below the time: the row's height.
void placeTexts(const std::shared_ptr<kit::View>& cv, const std::shared_ptr<kit::View>& picture,
                const std::shared_ptr<kit::Label>& title, const std::shared_ptr<kit::Label>& time,
                const std::shared_ptr<kit::View>& line, double titleWidth)
{
    kit::makeConstraints(picture, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(cv).offset(10);
        make.left().equalTo(cv).offset(15);
        make.width().equalTo(kNoticePictureSide);
        make.height().equalTo(kNoticePictureSide);
    });
    // The title has no right constraint, so this width is what makes it wrap; callers have to
    // leave room in it for whatever stands to its right.
    title->setPreferredMaxLayoutWidth(titleWidth);
    kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::topAnchor(picture));
        make.left().equalTo(kit::rightAnchor(picture)).offset(10);
    });
    kit::makeConstraints(time, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(title));
        make.top().equalTo(kit::bottomAnchor(title)).offset(6);
    });
    // Ties the time to the row's bottom: a 24-point title and a 15-point time give 10 + 24 + 6 +
    // 15 + 10 + 0.5 = 65.5. The line is 15 narrower than the screen and aligned right, so it
    // starts level with the picture's left edge.
    kit::makeConstraints(line, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(time)).offset(10);
        make.right().equalTo(cv);
        make.bottom().equalTo(cv);
        make.width().equalTo(noticeCellWidth() - 15);
        make.height().equalTo(0.5);
    });
}
} // namespace

// --- Official notice -----------------------------------------------------------------------------

std::shared_ptr<XQMessageNoticeCell> XQMessageNoticeCell::initWithStyle(kit::TableViewCellStyle style,
                                                                        std::string reuseIdentifier)
{
    return kit::create<XQMessageNoticeCell>(style, std::move(reuseIdentifier));
}

XQMessageNoticeCell::XQMessageNoticeCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
}

// Made on first use and kept, so a call before setup returns the same label that setup later
// places.
std::shared_ptr<kit::Label> XQMessageNoticeCell::titleLabel()
{
    if (!titleLabel_)
        titleLabel_ = titleLabelMade();
    return titleLabel_;
}

std::shared_ptr<kit::Label> XQMessageNoticeCell::timeLabel()
{
    if (!timeLabel_)
        timeLabel_ = timeLabelMade();
    return timeLabel_;
}

std::shared_ptr<kit::ImageView> XQMessageNoticeCell::imgView()
{
    if (!imgView_)
        imgView_ = kit::ImageView::create();
    return imgView_;
}

std::shared_ptr<kit::View> XQMessageNoticeCell::bottomLine()
{
    if (!bottomLine_)
        bottomLine_ = lineMade();
    return bottomLine_;
}

void XQMessageNoticeCell::setup()
{
    XQTableViewCell::setup();
    setupConstraints();
}

void XQMessageNoticeCell::setupConstraints()
{
    auto cv = contentView();
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{titleLabel(), timeLabel(), imgView(),
                                                                                bottomLine()})
        cv->addSubview(view);
    // The title starts at 70 (15 + 45 + 10). On a 375-point screen a width of 290 lets it run to
    // 360, 15 short of the edge.
    placeTexts(cv, imgView(), titleLabel(), timeLabel(), bottomLine(), noticeCellWidth() - 85);
}

// Text, time and cover come from the nested officials, not from the notice's own fields.
// fillModelForHeight forwards here, so measuring a row also requests its cover.
void XQMessageNoticeCell::fillModel(const kit::Object& model)
{
    auto notice = model.as<ATUsersNoticeModel>();
    if (!notice)
        return;
    titleLabel()->setText(notice->officials.content);
    timeLabel()->setText(notice->officials.formatTime);
    coverUrl_ = KQUtil::matchUrl(notice->officials.cover, {kNoticePictureSide, kNoticePictureSide});
    KQUtil::loadImage(imgView(), coverUrl_, kit::Image::named("icon_header"));
}

// --- New follower ----------------------------------------------------------------------------------

std::shared_ptr<XQMessageNoticeFollowCell> XQMessageNoticeFollowCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                    std::string reuseIdentifier)
{
    return kit::create<XQMessageNoticeFollowCell>(style, std::move(reuseIdentifier));
}

XQMessageNoticeFollowCell::XQMessageNoticeFollowCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<kit::Label> XQMessageNoticeFollowCell::titleLabel()
{
    if (!titleLabel_)
        titleLabel_ = titleLabelMade();
    return titleLabel_;
}

std::shared_ptr<kit::Label> XQMessageNoticeFollowCell::timeLabel()
{
    if (!timeLabel_)
        timeLabel_ = timeLabelMade();
    return timeLabel_;
}

std::shared_ptr<XQUserAvatorView> XQMessageNoticeFollowCell::imgView()
{
    if (!imgView_)
        imgView_ = XQUserAvatorView::create();
    return imgView_;
}

std::shared_ptr<XQFollowButtonController> XQMessageNoticeFollowCell::followButton()
{
    if (!followButton_) {
        followButton_ = XQFollowButtonController::create();
        followButton_->setType(7);
        // The cast crosses from the view side of the cell to the delegate interface, its other
        // base. shared_from_this throws until a shared_ptr owns the cell, so followButton must not
        // be called from the constructor.
        followButton_->delegate = std::dynamic_pointer_cast<XQFollowButtonControllerDelgate>(shared_from_this());
    }
    return followButton_;
}

std::shared_ptr<kit::View> XQMessageNoticeFollowCell::bottomLine()
{
    if (!bottomLine_)
        bottomLine_ = lineMade();
    return bottomLine_;
}

void XQMessageNoticeFollowCell::setup()
{
    XQTableViewCell::setup();
    setupConstraints();
}

void XQMessageNoticeFollowCell::setupConstraints()
{
    auto cv = contentView();
    auto button = std::static_pointer_cast<kit::View>(followButton()->followButtonView());
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{titleLabel(), timeLabel(), imgView(),
                                                                                button, bottomLine()})
        cv->addSubview(view);
    // The title gets 70 less than in the official row to make room for the button: on a 375-point
    // screen it may run from 70 to 290, and the button takes 305 to 365.
    placeTexts(cv, imgView(), titleLabel(), timeLabel(), bottomLine(), noticeCellWidth() - 155);
    kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(cv).offset(-10);
        make.centerY().equalTo(cv);
        make.width().equalTo(60.0);
        make.height().equalTo(25.0);
    });
}

void XQMessageNoticeFollowCell::fillModel(const kit::Object& model)
{
    auto notice = model.as<ATUsersNoticeModel>();
    if (!notice)
        return;
    // Held weakly, so the row does not keep the notice alive. It points at the caller's object
    // rather than a copy, which lets changeFollowValue write through to it.
    notice_ = notice;
    titleLabel()->setText(notice->follow.userName + " 关注了我");
    timeLabel()->setText(notice->formatTime);
    imgView()->fillModel(kNoticePictureSide, 1, notice->follow);
    // A negative isFollow counts as 0; cast straight to uint64_t, -1 would become
    // 18446744073709551615.
    followButton()->updateFollow(static_cast<uint64_t>(std::max(notice->isFollow, 0)), notice->follow.userId,
                                 contentView());
}

void XQMessageNoticeFollowCell::changeFollowValue(int32_t isFollow)
{
    // Nothing is redrawn here; the next fillModel reads the stored value. If the notice has been
    // released, the change is dropped.
    if (auto notice = notice_.lock())
        notice->isFollow = isFollow;
}
