/*
 * Shows a picture row with its sender on the right. The avatar is pinned to the row's corner, and
 * the name and picture are placed from it. Measuring goes through fillDialogForHeight, which
 * changes the picture's box alone; fillDialog adds the sender and the picture itself. Both use the
 * same size calculation, so the measured height fits the shown row.
 */
#include "View/Live/XQLiveConsultingImageRightCell.h"

#include "Util/VexorConstants.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQLiveConsultingImageRightCell>
XQLiveConsultingImageRightCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQLiveConsultingImageRightCell>(style, std::move(reuseIdentifier));
}

XQLiveConsultingImageRightCell::XQLiveConsultingImageRightCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQLiveConsultingBaseCell(style, std::move(reuseIdentifier)), maxImgWidth_(kScreenSize().width * 0.26666668)
{}

void XQLiveConsultingImageRightCell::setupConstraints()
{
    auto content = contentView();
    contentImageView_ = makeContentImageView();
    avatarImageView_ = makeAvatar();
    usernameLabel_ = makeUsername();
    // The views join the content view before any constraint is made, since the constraints relate
    // them to it and to each other.
    content->addSubview(contentImageView_);
    content->addSubview(avatarImageView_);
    content->addSubview(usernameLabel_);
    kit::makeConstraints(avatarImageView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kAvatarSide, kAvatarSide});
        make.top().equalTo(content);
        make.right().equalTo(content).offset(-10);
    });
    kit::makeConstraints(usernameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(avatarImageView_);
        make.right().equalTo(kit::leftAnchor(avatarImageView_)).offset(-7);
    });
    // The picture's right edge is 10 + 38 + 7 = 55 from the row's right edge. On a 375 wide screen
    // a 400 × 300 picture gets a 100 × 75 box, so the row is 14 + 75 + 10 = 99 high.
    kit::makeConstraints(contentImageView_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(avatarImageView_).offset(14);
        make.right().equalTo(kit::leftAnchor(avatarImageView_)).offset(-7);
        make.size().equalTo(boxSize_);
        make.bottom().equalTo(content).offset(-10);
    });
}

void XQLiveConsultingImageRightCell::setBoxSize(kit::Size size)
{
    boxSize_ = size;
    kit::updateConstraints(contentImageView_, [&](kit::ConstraintMaker& make) { make.size().equalTo(size); });
}

void XQLiveConsultingImageRightCell::fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                                                const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    // A null line leaves the row as it was, including the model it holds.
    if (!model)
        return;
    messageModel_ = model;
    fillSender(*model, *avatarImageView_, *usernameLabel_);
    // Sets boxSize_ for the new line, which the next call reads.
    fillDialogForHeight(model, lastModel);
    fillPicture(*model, contentImageView_, boxSize_);
}

void XQLiveConsultingImageRightCell::fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                                                         const std::shared_ptr<XQChatMessageModel>&)
{
    if (model)
        setBoxSize(pictureSize(*model, maxImgWidth_));
}
