/*
 * Builds, fills and lays out a conversation row whose height follows its texts. setup makes the
 * views with placeholder contents, fillModel puts a model into them, and layoutSubviews stacks
 * name, message and time from the top down. Measuring takes a shorter path, fillModelForHeight and
 * then rowHeight. Both paths size the labels through labelSize, so the texts have to be set before
 * the height is asked for.
 */
#include "View/Chat/XQChatConversListCell.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "View/Base/XQChatDialogBaseCell.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace {
constexpr double kAvatarSide = 45;
// Left margin 15, avatar 45 and gap 10 put the text column at 70.
constexpr double kTextLeft = 15 + kAvatarSide + 10;
} // namespace

std::shared_ptr<XQChatConversListCell> XQChatConversListCell::initWithStyle(kit::TableViewCellStyle style,
                                                                            std::string reuseIdentifier)
{
    return kit::create<XQChatConversListCell>(style, std::move(reuseIdentifier));
}

XQChatConversListCell::XQChatConversListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQChatConversListCell::setup()
{
    XQTableViewCell::setup();
    leftImageView_ = genImageView();
    nameLabel_ = genLabel();
    nameLabel_->setNumberOfLines(1);
    nameLabel_->setTextColor(XQTheme::grayText);
    nameLabel_->setFont(kit::Font::systemFont(15));
    // fillModelForHeight leaves the name alone, so in a cell used for measuring alone this
    // placeholder is what rowHeight measures for the name.
    nameLabel_->setText("姓名");
    messageLabel_ = genLabel();
    messageLabel_->setNumberOfLines(2);
    messageLabel_->setText("内容");
    messageLabel_->setTextColor(kit::Color::blackColor());
    messageLabel_->setFont(kit::Font::systemFont(15));
    // 85 is kTextLeft (70) plus the right margin of 15, the same width labelSize works with; the
    // two have to change together.
    messageLabel_->setPreferredMaxLayoutWidth(kScreenSize().width - 85);
    timeLabel_ = genLabel();
    timeLabel_->setNumberOfLines(1);
    timeLabel_->setTextColor(XQTheme::lightGrayText);
    timeLabel_->setFont(kit::Font::systemFont(13));
    dotLabel_ = genLittleLabel();
    dotLabel_->setFont(XQTheme::fontRegular(11));
    dotLabel_->setTextColor(kit::Color::whiteColor());
    dotLabel_->setTextAlignment(kit::TextAlignment::center);
    dotLabel_->setBackgroundColor(kit::Color::clearColor());
    dotBackView_ = kit::ImageView::create();
    dotBackView_->setImage(KQUtil::createImageWithColor(kit::Color::fromRGB255(255, 0, 0), {1, 1}));
    dotBackView_->setContentMode(kit::ContentMode::scaleToFill);
    // Half the badge's height of 15, which gives it round ends; the clipping below cuts the
    // stretched one-pixel picture to that shape.
    dotBackView_->layer().setCornerRadius(7.5);
    dotBackView_->setClipsToBounds(true);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    auto content = contentView();
    for (const std::shared_ptr<kit::View>& view :
         std::initializer_list<std::shared_ptr<kit::View>>{leftImageView_, nameLabel_, messageLabel_, timeLabel_, dotBackView_})
        content->addSubview(view);
    // The count is a child of the badge, so its frame is in the badge's coordinates and it moves
    // with the badge.
    dotBackView_->addSubview(dotLabel_);
    content->addSubview(line_);
    setUnread(0);
}

std::string XQChatConversListCell::messageText(const std::shared_ptr<XQChatMessageModel>& last)
{
    if (!last)
        return "最新消息";
    // The type is a plain value cast to the enum, so one that matches no case falls out of the
    // switch and gets the same text as a missing message.
    switch (static_cast<XQChatMessageType>(last->type)) {
    case XQChatMessageType::text: return last->content;
    case XQChatMessageType::picture: return "[图片]";
    case XQChatMessageType::blacklistNotice: return "黑名单消息";
    }
    return "最新消息";
}

void XQChatConversListCell::fillModel(const std::shared_ptr<XQChatConversListModel>& model)
{
    if (!model)
        return;
    const bool web = XQChatIsWebAddress(model->avatarUrl); // an attribute anybody may fill
    KQUtil::loadImage(leftImageView_, web ? KQUtil::matchUrl(model->avatarUrl, {kAvatarSide, kAvatarSide}) : std::string());
    nameLabel_->setText(model->userName);
    setUnread(model->unread);
    // Up to 9 the badge is a 15 × 15 circle, from 10 on it is 20 wide. The width takes effect at
    // the next layout, which fillModelForHeight requests just below.
    dotWidth_ = model->unread < 10 ? 15 : 20;
    fillModelForHeight(model);
}

void XQChatConversListCell::fillModelForHeight(const std::shared_ptr<XQChatConversListModel>& model)
{
    if (!model)
        return;
    messageLabel_->setText(messageText(model->lastMsgModel));
    timeLabel_->setText(XQChatDialogBaseCell::timeText(model->time));
    setNeedsLayout();
}

void XQChatConversListCell::setUnread(int64_t unread)
{
    dotLabel_->setText(std::to_string(unread));
    dotLabel_->setHidden(unread < 1);
    dotBackView_->setHidden(unread < 1);
}

kit::Size XQChatConversListCell::labelSize(const std::shared_ptr<kit::Label>& label, int lines) const
{
    // A 375 wide screen leaves 375 - 70 - 15 = 290 for text; the lower bound keeps a very narrow
    // one from giving a negative width.
    const double width = std::max(0.0, kScreenSize().width - kTextLeft - 15);
    (void)lines;
    return label->sizeThatFits({width, 1e6});
}

double XQChatConversListCell::rowHeight() const
{
    // Repeats the vertical steps of layoutSubviews, so a changed gap has to change in both. With
    // heights of 18, 36 and 16 the row is 102.5 high, which is where the bottom line ends.
    return 10 + labelSize(nameLabel_, 1).height + 6 + labelSize(messageLabel_, 2).height + 6 +
           labelSize(timeLabel_, 1).height + 10 + 0.5;
}

void XQChatConversListCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    const double width = kScreenSize().width;
    kit::Rect avatar{15, 10, kAvatarSide, kAvatarSide};
    leftImageView_->setFrame(avatar);
    // The avatar's centre is (37.5, 32.5), so the badge is centred on (58.5, 11.5), near the top
    // right corner. Taking off half of dotWidth_ keeps that centre for both widths: x is 51 at 15
    // and 48.5 at 20.
    dotBackView_->setFrame({avatar.midX() + 21 - dotWidth_ / 2, avatar.midY() - 21 - 7.5, dotWidth_, 15});
    // The count spans the badge, so that a wide one (120) shows whole.
    dotLabel_->setFrame({0, 0, dotWidth_, 15});
    const double textWidth = std::max(0.0, width - kTextLeft - 15);
    kit::Size name = labelSize(nameLabel_, 1);
    nameLabel_->setFrame({kTextLeft, 10, textWidth, name.height});
    kit::Size message = labelSize(messageLabel_, 2);
    messageLabel_->setFrame({kTextLeft, nameLabel_->frame().maxY() + 6, textWidth, message.height});
    kit::Size time = labelSize(timeLabel_, 1);
    timeLabel_->setFrame({kTextLeft, messageLabel_->frame().maxY() + 6, time.width, time.height});
    line_->setFrame({15, timeLabel_->frame().maxY() + 10, width - 15, 0.5});
}
