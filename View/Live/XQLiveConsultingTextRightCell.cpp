/*
 * Shows a text row with its sender on the right, as high as the taller of the text and the avatar
 * requires. A thin spacer at the bottom of the row is held below both, which gives the row its
 * height without either being tied to the row's bottom. fillDialogForHeight sets just the text,
 * and fillDialog adds the sender before calling it.
 */
#include "View/Live/XQLiveConsultingTextRightCell.h"

#include "Util/VexorConstants.h"
#include "kit/graphics/Font.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQLiveConsultingTextRightCell>
XQLiveConsultingTextRightCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQLiveConsultingTextRightCell>(style, std::move(reuseIdentifier));
}

void XQLiveConsultingTextRightCell::setupConstraints()
{
    auto content = contentView();
    messageLabel_ = kit::Label::create();
    messageLabel_->setFont(kit::Font::systemFont(12));
    messageLabel_->setTextColor(kit::Color::whiteColor());
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setPreferredMaxLayoutWidth(maxMsgWidth());
    avatarImageView_ = makeAvatar();
    usernameLabel_ = makeUsername();
    // Keeps the row at least 10 below the text and the avatar.
    auto spacer = kit::View::create();
    // Takes the row's own background colour, so the half-point strip does not stand out.
    spacer->setBackgroundColor(backgroundColor());
    // The casts give the braced list a single element type, which the loop needs because the views
    // are of different classes.
    for (const auto& view : {std::static_pointer_cast<kit::View>(messageLabel_),
                             std::static_pointer_cast<kit::View>(avatarImageView_),
                             std::static_pointer_cast<kit::View>(usernameLabel_), spacer})
        content->addSubview(view);
    kit::makeConstraints(avatarImageView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kAvatarSide, kAvatarSide});
        make.top().equalTo(content);
        make.right().equalTo(content).offset(-10);
    });
    kit::makeConstraints(usernameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(avatarImageView_);
        make.right().equalTo(kit::leftAnchor(avatarImageView_)).offset(-7);
    });
    // The label has no bottom constraint of its own; its height reaches the row through the
    // spacer.
    kit::makeConstraints(messageLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(content).offset(14);
        make.right().equalTo(kit::leftAnchor(avatarImageView_)).offset(-7);
    });
    kit::makeConstraints(spacer, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kScreenSize().width * 0.25);
        make.height().equalTo(0.5);
        make.right().bottom().equalTo(content);
        // Two lower bounds act as a maximum, where two equalities would conflict whenever the
        // bottoms differ. With text 15 high the avatar decides: 38 + 10 + 0.5 = 48.5. With text 60
        // high the text decides: 14 + 60 + 10 + 0.5 = 84.5.
        make.top().greaterThanOrEqualTo(kit::bottomAnchor(messageLabel_)).offset(10);
        make.top().greaterThanOrEqualTo(kit::bottomAnchor(avatarImageView_)).offset(10);
    });
}

void XQLiveConsultingTextRightCell::fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                                               const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    if (!model)
        return;
    messageModel_ = model;
    fillSender(*model, *avatarImageView_, *usernameLabel_);
    fillDialogForHeight(model, lastModel);
}

void XQLiveConsultingTextRightCell::fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                                                        const std::shared_ptr<XQChatMessageModel>&)
{
    // Name and avatar can be left out when measuring: the avatar's size is fixed and the name is
    // not linked to the row's bottom.
    if (model)
        messageLabel_->setText(model->content);
}
