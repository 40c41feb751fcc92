/*
 * Shows a chat line as an avatar with the sender's name and a single line of text beside it. setup
 * creates the views, then setupViews puts them in the row and attaches the tap, and
 * setupConstraints places them. fillModel can then be called repeatedly as the row is reused. The
 * model it stores is what a later tap on the avatar reads to tell the delegate whose page to open.
 */
#include "View/Live/XQLiveGroupChatGiftLeftCell.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
constexpr kit::Color kGiftLineColor = kit::Color::fromRGB255(68, 76, 102);
} // namespace

std::shared_ptr<XQLiveGroupChatGiftLeftCell> XQLiveGroupChatGiftLeftCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                        std::string reuseIdentifier)
{
    return kit::create<XQLiveGroupChatGiftLeftCell>(style, std::move(reuseIdentifier));
}

XQLiveGroupChatGiftLeftCell::XQLiveGroupChatGiftLeftCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQLiveGroupChatGiftLeftCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setBackgroundColor(kit::Color::clearColor());
    contentView()->setBackgroundColor(kit::Color::clearColor());
    avatarImageView_ = kit::ImageView::create();
    avatarImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
    avatarImageView_->setClipsToBounds(true);
    // The tap recogniser attached in setupViews needs the image view to take touches.
    avatarImageView_->setUserInteractionEnabled(true);
    usernameLabel_ = kit::Label::create();
    usernameLabel_->setFont(XQTheme::fontRegular(10));
    usernameLabel_->setTextColor(XQTheme::lightGrayText);
    messageLabel_ = kit::Label::create();
    messageLabel_->setFont(XQTheme::fontRegular(15));
    messageLabel_->setTextColor(kGiftLineColor);
    messageLabel_->setNumberOfLines(1);
    // The order matters: the views must exist before they are added, and be added before they are
    // constrained against the content view.
    setupViews();
    setupConstraints();
}

void XQLiveGroupChatGiftLeftCell::setupViews()
{
    contentView()->addSubview(avatarImageView_);
    contentView()->addSubview(usernameLabel_);
    contentView()->addSubview(messageLabel_);
    // The row holds the avatar, which holds the recogniser and its closure. A strong pointer in
    // the closure would close that circle and the row would never be freed; with a weak one, a tap
    // after the row is gone does nothing.
    std::weak_ptr<XQLiveGroupChatGiftLeftCell> weak = kit::sharedFrom(this);
    avatarImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->avatarImageViewTaped();
    }));
}

void XQLiveGroupChatGiftLeftCell::setupConstraints()
{
    auto content = contentView();
    kit::makeConstraints(avatarImageView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(edgeMargin_);
        make.top().equalTo(content);
        make.size().equalTo(kit::Size{kAvatarSide, kAvatarSide});
    });
    // Name and message are set from the avatar's top and bottom, 1 inside each, so the pair spans
    // the avatar's height. The right side is a limit and not a fixed edge: short text keeps its
    // natural width, while long text stops edgeMargin_ before the row's edge.
    kit::makeConstraints(usernameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(avatarImageView_).offset(1);
        make.left().equalTo(kit::rightAnchor(avatarImageView_)).offset(10);
        make.right().lessThanOrEqualTo(content).offset(-edgeMargin_);
    });
    kit::makeConstraints(messageLabel_, [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(avatarImageView_).offset(-1);
        make.left().equalTo(kit::rightAnchor(avatarImageView_)).offset(10);
        make.right().lessThanOrEqualTo(content).offset(-edgeMargin_);
    });
}

void XQLiveGroupChatGiftLeftCell::fillModel(const std::shared_ptr<XQChatMessageModel>& model)
{
    // A null model changes nothing, so the row keeps its last line and taps still report that
    // sender.
    if (!model)
        return;
    messageModel_ = model;
    // The avatar address comes from the sender: only web addresses are loaded.
    const std::string& icon = model->userInfo.icon;
    // Called for a rejected address too: skipping the call would leave the previous sender's
    // picture on a reused row.
    KQUtil::loadImage(avatarImageView_, XQChatIsWebAddress(icon) ? icon : std::string(), kDefaultAvatarImage());
    messageLabel_->setText(model->content);
    usernameLabel_->setText(model->userInfo.userName);
}

void XQLiveGroupChatGiftLeftCell::avatarImageViewTaped()
{
    // The delegate is fetched once, so the check and the call use the same object. Before the
    // first fillModel there is no model, and a tap is ignored.
    auto d = delegate();
    if (messageModel_ && d)
        d->chatDialogCellEnterUserPage(messageModel_->userInfo.userId);
}
