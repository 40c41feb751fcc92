/*
 * Shows a picture message as a tappable image beside the avatar. The box comes from the size
 * stated in the message, so the row's height is known before a picture has loaded.
 * fillDialogForHeight stores the box and the name offset, which rowHeight, imageFrame and the
 * picture request then read. The side is asked of rightSide, so a subclass mirrors the row without
 * geometry of its own.
 */
#include "View/Chat/XQChatDialogImageCell.h"

#include "Util/VexorConstants.h"
#include "Util/XQUtil.h"
#include "core/KQUtilImages.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQChatDialogImageCell> XQChatDialogImageCell::initWithStyle(kit::TableViewCellStyle style,
                                                                            std::string reuseIdentifier)
{
    return kit::create<XQChatDialogImageCell>(style, std::move(reuseIdentifier));
}

kit::Size XQChatDialogImageCell::boxSize(const XQChatImageModel& image)
{
    // Without two positive sides there is no ratio to scale by, so 0 × 300 gets the 140 square.
    if (image.width <= 0 || image.height <= 0)
        return {maxImgWidth, maxImgWidth};
    return XQUtil::scaleSize({static_cast<double>(image.width), static_cast<double>(image.height)}, maxImgWidth);
}

void XQChatDialogImageCell::setup()
{
    XQChatDialogBaseCell::setup();
    contentImageView_ = kit::ImageView::create();
    contentImageView_->setUserInteractionEnabled(true);
    contentImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
    contentView()->addSubview(contentImageView_);
    contentView()->addSubview(usernameLabel());
    // The cell owns the image view, which owns the recognizer and its closure; a strong reference
    // here would close that ring and keep the cell alive for good.
    std::weak_ptr<XQChatDialogImageCell> weak = kit::sharedFrom(this);
    contentImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->contentImageViewTaped();
    }));
}

void XQChatDialogImageCell::fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>& model,
                                                const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    if (!model)
        return;
    XQChatDialogBaseCell::fillDialogForHeight(model, lastModel);
    // Moves the picture down to make room for the name; rowHeight adds the same offset.
    imageOffset_ = model->showUserName ? kNameOffset : 0;
    boxSize_ = boxSize(model->imageModel);
    setNeedsLayout();
}

void XQChatDialogImageCell::fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                                       const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    if (!model)
        return;
    XQChatDialogBaseCell::fillDialog(model, lastModel);
    usernameLabel()->setText(model->userInfo.userName);
    usernameLabel()->setHidden(!model->showUserName);
    // Has to run before the load below, which asks for a picture of boxSize_; a reused cell would
    // otherwise ask for the previous message's size.
    fillDialogForHeight(model, lastModel);
    // A picture held in memory is shown directly and no load is started.
    if (model->tempImage) {
        contentImageView_->setImage(model->tempImage);
        return;
    }
    KQUtil::ImageLoadOptions options;
    options.defaultImage = kPlaceholderImage();
    options.placeHolderContentMode = 0;
    const bool web = XQChatIsWebAddress(model->content); // the peer's text: only web addresses load
    KQUtil::loadImage(contentImageView_, web ? KQUtil::matchUrl(model->content, boxSize_, false, false) : std::string(),
                      options);
}

void XQChatDialogImageCell::contentImageViewTaped()
{
    auto delegate = this->delegate();
    // A picture without a web address yet, such as one still uploading, ignores the tap.
    if (messageModel_ && XQChatIsWebAddress(messageModel_->content) && delegate)
        delegate->chatDialogCellShowImage(messageModel_);
}

kit::Rect XQChatDialogImageCell::imageFrame() const
{
    kit::Rect avatar = avatarFrame();
    const double y = avatar.y() + imageOffset_;
    // With the avatar starting at 300 and a box 140 wide, x is 300 - 10 - 140 = 150, so the
    // picture ends 10 before the avatar.
    if (rightSide())
        return {avatar.x() - 10 - boxSize_.width, y, boxSize_.width, boxSize_.height};
    return {avatar.maxX() + 10, y, boxSize_.width, boxSize_.height};
}

void XQChatDialogImageCell::layoutSubviews()
{
    XQChatDialogBaseCell::layoutSubviews();
    kit::Rect avatar = avatarFrame();
    contentImageView_->setFrame(imageFrame());
    kit::Size name = usernameLabel()->intrinsicContentSize();
    // The name keeps the picture's distance of 10 from the avatar, so their edges on that side
    // line up.
    const double nameX = rightSide() ? avatar.x() - 10 - name.width : avatar.maxX() + 10;
    usernameLabel()->setFrame({nameX, avatar.y() - 2, name.width, name.height});
}
