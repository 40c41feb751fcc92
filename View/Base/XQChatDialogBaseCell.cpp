/*
 * Builds and fills the shared part of a chat row: a centred time label and the sender's avatar
 * with its tap. fillDialog stores the message, loads the avatar and sets the time text, then
 * passes on to the virtual fillDialogForHeight, which decides avatarOffset_. That one value feeds
 * both rowHeight() and, through avatarTop(), the avatar's frame, so the measured and the drawn row
 * agree. setup must have made the views before either fill runs.
 */
#include "View/Base/XQChatDialogBaseCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "ui/XQDate.h"

XQChatDialogBaseCell::XQChatDialogBaseCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQChatDialogBaseCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setBackgroundColor(kit::Color::clearColor());
    contentView()->setBackgroundColor(kit::Color::clearColor());
    timeLabel_ = kit::Label::create();
    timeLabel_->setFont(XQTheme::fontRegular(11));
    timeLabel_->setTextColor(XQTheme::lightGrayText);
    avatarImageView_ = kit::ImageView::create();
    avatarImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
    avatarImageView_->setUserInteractionEnabled(true);
    avatarImageView_->setClipsToBounds(true);
    usernameLabel_ = kit::Label::create();
    usernameLabel_->setFont(XQTheme::fontRegular(10));
    usernameLabel_->setTextColor(XQTheme::lightGrayText);
    contentView()->addSubview(avatarImageView_);
    contentView()->addSubview(timeLabel_);
    // The cell holds the avatar view, which holds the recognizer, so a strong capture here would
    // close a cycle and keep the cell alive for good.
    std::weak_ptr<XQChatDialogBaseCell> weak = kit::sharedFrom(this);
    avatarImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->avatarImageViewTaped();
    }));
}

std::string XQChatDialogBaseCell::timeText(kit::Date date)
{
    if (XQDate::isToday(date))
        return XQDate::transToString(date, "今天 HH:mm");
    if (XQDate::isYesterday(date))
        return XQDate::transToString(date, "昨天 HH:mm");
    return XQDate::transToString(date, "yyyy-MM-dd HH:mm");
}

void XQChatDialogBaseCell::fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                                      const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    if (!model)
        return;
    // Kept for avatarImageViewTaped, which takes the user id from it. The height pass does not set
    // it, so a cell used just for measuring reports no tap.
    messageModel_ = model;
    // Addresses come from the peer: only web ones are loaded.
    const std::string& icon = model->userInfo.icon;
    KQUtil::loadImage(avatarImageView_, XQChatIsWebAddress(icon) ? icon : std::string(), kDefaultAvatarImage());
    timeLabel_->setText(timeText(model->time));
    fillDialogForHeight(model, lastModel);
}

void XQChatDialogBaseCell::fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                                               const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    if (!model)
        return;
    avatarOffset_ = kTimeOffset;
    if (lastModel) {
        // The gap is in seconds: 299 hides the time, 300 shows it. A message dated before the
        // previous one gives a negative gap and hides it too. The base row is then 10 + 0 + 38 +
        // 10 = 58 high instead of 81.
        const bool hidden = model->time - lastModel->time < dialogMaxInterval;
        timeLabel_->setHidden(hidden);
        if (hidden)
            avatarOffset_ = 0;
    } else {
        // With no row above there is no gap to measure, so the model's own flag decides, and the
        // offset must follow it or the avatar would leave an empty strip.
        timeLabel_->setHidden(!model->showTime);
        avatarOffset_ = model->showTime ? kTimeOffset : 0;
    }
    setNeedsLayout();
}

void XQChatDialogBaseCell::avatarImageViewTaped()
{
    auto delegate = delegate_.lock();
    if (messageModel_ && delegate)
        delegate->chatDialogCellEnterUserPage(messageModel_->userInfo.userId);
}

kit::Rect XQChatDialogBaseCell::avatarFrame() const
{
    const double width = contentView()->bounds().width();
    // In a content view 375 wide, x is 375 - 15 - 38 = 322 on the right and 15 on the left.
    const double x = rightSide() ? width - edgeMargin - kAvatarSide : edgeMargin;
    return {x, avatarTop(), kAvatarSide, kAvatarSide};
}

void XQChatDialogBaseCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    kit::Size time = timeLabel_->intrinsicContentSize();
    timeLabel_->setFrame({(width - time.width) / 2, 10, time.width, time.height});
    avatarImageView_->setFrame(avatarFrame());
}
