/*
 * Supplies only creation and layout; the views, the fill and the avatar tap are inherited, so a
 * change to them in the left cell shows here too.
 */
#include "View/Live/XQLiveGroupChatGiftRightCell.h"

#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQLiveGroupChatGiftRightCell> XQLiveGroupChatGiftRightCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                          std::string reuseIdentifier)
{
    return kit::create<XQLiveGroupChatGiftRightCell>(style, std::move(reuseIdentifier));
}

// Stands in for the left cell's layout and does not call it.
void XQLiveGroupChatGiftRightCell::setupConstraints()
{
    auto content = contentView();
    kit::makeConstraints(avatarImageView(), [&](kit::ConstraintMaker& make) {
        make.right().equalTo(content).offset(-edgeMargin());
        make.top().equalTo(content);
        make.size().equalTo(kit::Size{kAvatarSide, kAvatarSide});
    });
    kit::makeConstraints(usernameLabel(), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(avatarImageView()).offset(1);
        // The right edge is fixed 10 points from the avatar while the left is only a limit, so
        // short text hugs the avatar and long text stops at the margin.
        make.right().equalTo(kit::leftAnchor(avatarImageView())).offset(-10);
        make.left().greaterThanOrEqualTo(content).offset(edgeMargin());
    });
    kit::makeConstraints(messageLabel(), [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(avatarImageView()).offset(-1);
        make.right().equalTo(kit::leftAnchor(avatarImageView())).offset(-10);
        make.left().greaterThanOrEqualTo(content).offset(edgeMargin());
    });
}
