/*
 * Gives the chat rows of a live room their shared parts: colours, view factories, picture loading
 * and tap handling. A subclass supplies the two fill methods, builds its views with the make
 * functions and fills them with fillSender and fillPicture. Taps on the avatar or picture come
 * back to this class, which reads messageModel_ and reports to the delegate.
 */
#include "View/Live/XQLiveConsultingBaseCell.h"

#include "Util/VexorConstants.h"
#include "Util/XQUtil.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/base/Fatal.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace {
constexpr kit::Color kRowBackground = kit::Color::fromHex(0x21232B);
constexpr kit::Color kDotColor = kit::Color::fromHex(0x00DBDB);
} // namespace

XQLiveConsultingBaseCell::XQLiveConsultingBaseCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)), maxMsgWidth_(kScreenSize().width * 0.33333334)
{}

void XQLiveConsultingBaseCell::setup()
{
    kit::TableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setBackgroundColor(kRowBackground);
    contentView()->setBackgroundColor(kRowBackground);
    setupConstraints();
}

void XQLiveConsultingBaseCell::fillDialog(const std::shared_ptr<XQChatMessageModel>&,
                                          const std::shared_ptr<XQChatMessageModel>&)
{
    // The base has no content to fill, so a row type that does not override this ends here on its
    // first fill.
    kit::fatal("subclass must implement this func");
}

void XQLiveConsultingBaseCell::fillDialogForHeight(const std::shared_ptr<XQChatMessageModel>&,
                                                   const std::shared_ptr<XQChatMessageModel>&)
{
    kit::fatal("subclass must implement this func");
}

std::shared_ptr<kit::View> XQLiveConsultingBaseCell::makeDot()
{
    auto dot = kit::View::create();
    dot->setBackgroundColor(kDotColor);
    // No size is set here; the radius makes a circle only if the caller lays the dot out at 5 by
    // 5.
    dot->layer().setCornerRadius(2.5);
    dot->setClipsToBounds(true);
    return dot;
}

std::shared_ptr<kit::ImageView> XQLiveConsultingBaseCell::makeAvatar()
{
    auto avatar = kit::ImageView::create();
    avatar->setContentMode(kit::ContentMode::scaleAspectFit);
    avatar->setClipsToBounds(true);
    // fillSender reads this colour back and passes it to the image loader, so changing it here
    // changes both.
    avatar->setBackgroundColor(kRowBackground);
    avatar->setUserInteractionEnabled(true);
    // The cell owns the avatar and its recognizer, so a strong capture would keep the cell alive.
    // weak_from_this yields the base view type, hence the cast after locking; a null pointer stays
    // null through it.
    std::weak_ptr<kit::View> weak = weak_from_this();
    avatar->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto cell = std::static_pointer_cast<XQLiveConsultingBaseCell>(weak.lock()))
            cell->avatarImageViewTaped();
    }));
    return avatar;
}

std::shared_ptr<kit::Label> XQLiveConsultingBaseCell::makeUsername()
{
    auto label = kit::Label::create();
    label->setFont(XQTheme::fontRegular(8));
    label->setTextColor(XQTheme::lightGrayText);
    return label;
}

std::shared_ptr<kit::ImageView> XQLiveConsultingBaseCell::makeContentImageView()
{
    auto picture = kit::ImageView::create();
    picture->setContentMode(kit::ContentMode::scaleAspectFit);
    picture->setUserInteractionEnabled(true);
    std::weak_ptr<kit::View> weak = weak_from_this();
    picture->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto cell = std::static_pointer_cast<XQLiveConsultingBaseCell>(weak.lock()))
            cell->contentImageViewTaped();
    }));
    return picture;
}

void XQLiveConsultingBaseCell::fillSender(const XQChatMessageModel& model, kit::ImageView& avatar, kit::Label& username)
{
    username.setText(model.userInfo.userName);
    KQUtil::ImageLoadOptions options;
    options.defaultImage = kDefaultAvatarImage();
    options.placeHolderContentMode = 0;
    options.color = avatar.backgroundColor();
    // A peer's address: only web addresses load.
    const std::string& icon = model.userInfo.icon;
    // The loader takes a shared pointer, which is recovered from the reference, so the avatar must
    // be owned by one. An address that is not a web address is replaced by an empty one.
    KQUtil::loadImage(std::static_pointer_cast<kit::ImageView>(avatar.shared_from_this()),
                      XQChatIsWebAddress(icon) ? KQUtil::matchUrl(icon, {kAvatarSide, kAvatarSide}) : std::string(),
                      options);
}

void XQLiveConsultingBaseCell::fillPicture(const XQChatMessageModel& model, const std::shared_ptr<kit::ImageView>& picture,
                                           kit::Size size)
{
    // A picture already in memory wins over the address in content, and nothing is loaded.
    if (model.tempImage) {
        picture->setImage(model.tempImage);
        return;
    }
    KQUtil::ImageLoadOptions options;
    options.defaultImage = kPlaceholderImage();
    options.placeHolderContentMode = 0;
    options.round = false;
    // The same size goes into the requested address and the loader's scaling, so both follow the
    // box the caller chose.
    options.scaleSize = size;
    const bool web = XQChatIsWebAddress(model.content); // a peer's address: only web addresses load
    KQUtil::loadImage(picture, web ? KQUtil::matchUrl(model.content, size, false, false) : std::string(), options);
}

kit::Size XQLiveConsultingBaseCell::pictureSize(const XQChatMessageModel& model, double maxLength)
{
    // A size a peer sent below 1 counts as none (a square), never as a negative box.
    const auto side = [](int64_t value) { return value >= 1 ? static_cast<double>(value) : 0.0; };
    // Each side is checked by itself: -5 by 200 goes on as 0 by 200.
    return XQUtil::scaleSize({side(model.imageModel.width), side(model.imageModel.height)}, maxLength);
}

void XQLiveConsultingBaseCell::avatarImageViewTaped()
{
    // The this-> is needed: inside its own initializer the plain name would mean the new local
    // variable, not the method.
    auto delegate = this->delegate();
    // fillSender and fillPicture do not set messageModel_; while it is null, taps do nothing.
    if (messageModel_ && delegate)
        delegate->liveConsultingCellEnterUserPage(messageModel_->userInfo.userId);
}

void XQLiveConsultingBaseCell::contentImageViewTaped()
{
    auto delegate = this->delegate();
    // A message with empty content is not opened, even if its picture is on show from tempImage.
    if (messageModel_ && !messageModel_->content.empty() && delegate)
        delegate->liveConsultingCellShowImage(messageModel_);
}
