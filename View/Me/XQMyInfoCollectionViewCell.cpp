/*
 * Builds the cell once, then refills it from a member's page record. setupViews makes the
 * subviews, fillModel writes the record into them, and layoutNameRow then computes the frames,
 * because they depend on the measured texts. The page record is the shared state: a new follow
 * state goes into it through changeFollowValue, and messageButtonTaped reads it to choose between
 * a chat and the offer to follow. Avatar taps and chat requests go out through the weak delegate
 * and are dropped when it or the record is gone. heightForIdiograph is static, so a host can size
 * the cell before making one.
 */
#include "View/Me/XQMyInfoCollectionViewCell.h"

#include <algorithm>
#include <cmath>

#include "Util/VexorConstants.h"
#include "core/KQMemberId.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQFollowButtonView.h"

namespace {

constexpr double kInfoAvatar = 60;
constexpr kit::Color kInfoLightText = kit::Color::fromRGB255(170, 170, 187);
const char* const kInfoEmptyIdiograph = "中Kiv未深，未写简介";

double infoScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// Measures the text in a box too wide to wrap it and rounds up, so a width of 61.2 gives 62 and
// the frame is not a fraction too narrow.
double infoTextWidth(const std::string& text, const kit::Font& font)
{
    kit::TextAttributes attributes;
    attributes.font = font;
    return std::ceil(kit::AttributedString(text, attributes).boundingRect({1e6, 1e6}).size.width);
}

} // namespace

std::shared_ptr<XQMyInfoCollectionViewCell> XQMyInfoCollectionViewCell::create(const std::string& reuseIdentifier)
{
    return kit::create<XQMyInfoCollectionViewCell>(reuseIdentifier);
}

XQMyInfoCollectionViewCell::XQMyInfoCollectionViewCell(const std::string& reuseIdentifier)
    : kit::CollectionViewCell(reuseIdentifier, {0, 0, infoScreenWidth(), kHeight})
{
}

// There are just two heights: a bio of three lines also gets kTallHeight. An empty bio is not
// measured and gets kHeight.
double XQMyInfoCollectionViewCell::heightForIdiograph(const std::string& idiograph)
{
    if (idiograph.empty())
        return kHeight;
    kit::TextAttributes attributes;
    // The font size here and the width less 20 below must match idiographLabel_ in setupViews and
    // layoutNameRow; otherwise the height is chosen for another wrapping than the one shown. On a
    // 375-point screen the bio is measured at 355.
    attributes.font = kit::Font::systemFont(13);
    double height = kit::AttributedString(idiograph, attributes).boundingRect({infoScreenWidth() - 20, 1e6}).size.height;
    // More than one line; Pango's one line measures a little over the font's line height.
    return height / attributes.font->lineHeight() > 1.25 ? kTallHeight : kHeight;
}

void XQMyInfoCollectionViewCell::setup()
{
    kit::CollectionViewCell::setup();
    setBackgroundColor(kit::Color::whiteColor());
    setupViews();
}

// Runs from setup and not from the constructor, because sharedFrom(this) needs a cell already
// owned by a shared pointer. The handlers get the weak pointer: the cell owns these views, so a
// strong one would keep the cell alive in a cycle.
void XQMyInfoCollectionViewCell::setupViews()
{
    double w = infoScreenWidth();
    auto weak = std::weak_ptr<XQMyInfoCollectionViewCell>(kit::sharedFrom(this));
    headerImageView_ = kit::ImageView::create({10, 10, kInfoAvatar, kInfoAvatar});
    headerImageView_->setUserInteractionEnabled(true);
    headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    headerImageView_->setClipsToBounds(true);
    headerImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->headerImageViewTaped();
    }));
    addSubview(headerImageView_);
    // The badge's right and bottom edges lie at 10 + 60 + 2.5 = 72.5, just past the avatar's edge
    // at 70. It is added to the cell and not to the avatar, which clips its content.
    vipImageView_ = kit::ImageView::create({10 + kInfoAvatar + 2.5 - 15, 10 + kInfoAvatar + 2.5 - 15, 15, 15});
    vipImageView_->setHidden(true);
    addSubview(vipImageView_);

    userNameLabel_ = kit::Label::create();
    userNameLabel_->setFont(kit::Font::systemFont(17));
    userNameLabel_->setTextColor(XQTheme::black);
    addSubview(userNameLabel_);
    sexView_ = kit::ImageView::create();
    addSubview(sexView_);
    favedNumLabel_ = kit::Label::create();
    favedNumLabel_->setFont(kit::Font::systemFont(13));
    favedNumLabel_->setTextColor(kInfoLightText);
    favedNumLabel_->setNumberOfLines(1);
    addSubview(favedNumLabel_);
    idiographLabel_ = kit::Label::create();
    idiographLabel_->setFont(kit::Font::systemFont(13));
    idiographLabel_->setTextColor(kInfoLightText);
    idiographLabel_->setNumberOfLines(0);
    addSubview(idiographLabel_);

    followButtonController_ = XQFollowButtonController::create();
    followButtonController_->setStyle(1);
    followButtonController_->setType(2);
    followButtonController_->delegate = std::static_pointer_cast<XQFollowButtonControllerDelgate>(weak.lock());
    auto follow = followButtonController_->followButtonView();
    follow->layer().setBorderWidth(0);
    // The follow and message buttons start hidden; fillModel reveals them once it knows that the
    // member is not the logged-in one.
    follow->setHidden(true);
    addSubview(follow);

    messageButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    messageButton_->setImage(kit::Image::namedIfExists("26_icon_chat"), kit::ControlState::normal);
    // The two insets stack the icon above the title, where a button would otherwise set them side
    // by side.
    messageButton_->setImageEdgeInsets({-15, 8, 0, 0});
    messageButton_->setTitle("私信", kit::ControlState::normal);
    messageButton_->setTitleEdgeInsets({40, -22, 0, 0});
    messageButton_->titleLabel()->setFont(kit::Font::systemFont(12));
    messageButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    messageButton_->setHidden(true);
    messageButton_->addTarget(kit::weakAction(weak, &XQMyInfoCollectionViewCell::messageButtonTaped),
                              kit::ControlEvents::touchUpInside);
    addSubview(messageButton_);

    // Made here but not yet added to the cell; fillModel adds it when the record has isAdmin set.
    bannedButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    bannedButton_->setTitle("封禁", kit::ControlState::normal);
    bannedButton_->titleLabel()->setFont(kit::Font::systemFont(17));
    bannedButton_->setTitleColor(XQTheme::red, kit::ControlState::normal);
    bannedButton_->layer().setBorderWidth(1);
    bannedButton_->layer().setBorderColor(XQTheme::red);
    bannedButton_->layer().setCornerRadius(4);
    bannedButton_->addTarget(kit::weakAction(weak, &XQMyInfoCollectionViewCell::bannedButtonTaped),
                             kit::ControlEvents::touchUpInside);

    // The separator starts at the bottom of a 108-high cell, and the flexible top margin keeps it
    // at the bottom when the cell grows to 128.
    auto line = kit::View::create({0, kHeight - 0.5, w, 0.5});
    line->setBackgroundColor(XQTheme::line);
    line->setAutoresizingMask(kit::Autoresizing::flexibleTopMargin);
    addSubview(line);
    layoutNameRow();
}

// Places the name row, the likes and the bio from the texts they hold; the buttons stay where the
// name's top puts them.
void XQMyInfoCollectionViewCell::layoutNameRow()
{
    double w = infoScreenWidth();
    double left = 10 + kInfoAvatar + 10;
    double nameHeight = std::ceil(kit::Font::systemFont(17).lineHeight());
    userNameLabel_->setFrame({left, 14, nameWidth_, nameHeight});
    auto sex = sexView_->image() ? sexView_->image()->size() : kit::Size{0, 0};
    // The icon follows the name at a gap of 5 and is centred on the name's height. Before the
    // first fill there is no image and its size is zero.
    sexView_->setFrame({left + nameWidth_ + 5, 14 + (nameHeight - sex.height) / 2, sex.width, sex.height});
    favedNumLabel_->sizeToFit();
    auto faved = favedNumLabel_->frame().size;
    // Aligned by its bottom edge, which stays at 65, 5 above the avatar's lower edge, whatever
    // height the text measures.
    favedNumLabel_->setFrame({left, 10 + kInfoAvatar - 5 - faved.height, faved.width, faved.height});
    auto bio = idiographLabel_->sizeThatFits({w - 20, 1e6});
    idiographLabel_->setFrame({11, 10 + kInfoAvatar + 10, w - 20, bio.height});
    // Both buttons keep fixed distances from the right edge: on a 375-point screen the follow
    // button starts at 308 and the message button at 243, with 25 between them.
    followButtonController_->followButtonView()->setFrame({w - 27 - 40, 14 - 5, 40, 60});
    messageButton_->setFrame({w - 27 - 40 - 25 - 40, 10 + (kInfoAvatar - 60) / 2, 40, 60});
}

void XQMyInfoCollectionViewCell::fillModel(const std::shared_ptr<ATPageModel>& pageModel)
{
    // Stored before the null check, so a null page also cuts the taps off from the previous
    // record.
    pageModel_ = pageModel;
    if (!pageModel)
        return;
    double w = infoScreenWidth();
    // The superview check adds the button once over repeated fills. It sits 10 from the right and
    // bottom edges: in a 108-high cell its top is at 78.
    if (pageModel->isAdmin != 0 && !bannedButton_->superview()) {
        bannedButton_->setFrame({w - 10 - 50, frame().height() - 10 - 20, 50, 20});
        bannedButton_->setAutoresizingMask(kit::Autoresizing::flexibleTopMargin);
        addSubview(bannedButton_);
    }
    const ATUsersModel& member = pageModel->userInfo;
    // A member without an avatar address ends the fill here, so the texts, images and follow state
    // stay as they were.
    if (member.icon.empty())
        return;
    bool own = loginMemberId() == member.userId;
    messageButton_->setHidden(own);
    followButtonController_->followButtonView()->setHidden(own);
    // Clamped because the value is cast to an unsigned type: -1 would otherwise become
    // 18446744073709551615.
    followButtonController_->updateFollow(static_cast<uint64_t>(std::max(0, pageModel->isFollow)), member.userId,
                                          containerView.lock());
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(member.icon, {kInfoAvatar, kInfoAvatar}), kDefaultAvatarImage());
    double nameWidth = infoTextWidth(member.userName, kit::Font::systemFont(17));
    // Long names get a fixed width: on a 375-point screen a name wider than 200 is cut to 195.
    nameWidth_ = nameWidth > w - 175 ? w - 180 : nameWidth;
    userNameLabel_->setText(member.userName);
    if (!member.group.empty()) {
        KQUtil::groupsIconUrl(member, 15, vipImageView_);
        vipImageView_->setHidden(false);
    } else {
        vipImageView_->setHidden(true);
    }
    sexView_->setImage(kit::Image::namedIfExists(member.sex == 1 ? "sex1" : "sex2"));
    favedNumLabel_->setText("被赞 " + std::to_string(pageModel->total.lightNum));
    idiographLabel_->setText(member.idiograph.empty() ? kInfoEmptyIdiograph : member.idiograph);
    // Comes last, since it sizes the row from nameWidth_, the sex image and the texts set above.
    layoutNameRow();
}

// Writes into the page's own record, so messageButtonTaped sees the new state without another
// fill.
void XQMyInfoCollectionViewCell::changeFollowValue(int32_t isFollow)
{
    if (auto page = pageModel_.lock())
        page->isFollow = isFollow;
}

void XQMyInfoCollectionViewCell::messageButtonTaped()
{
    auto page = pageModel_.lock();
    if (!page)
        return;
    if (page->isFollow != 0) {
        if (auto d = delegate.lock())
            d->enterSingleChat(page->userInfo);
        return;
    }
    auto alert = kit::AlertView::makeWithTitle(std::string("关注Ta才能发小纸条"), std::string(""),
                                               std::static_pointer_cast<kit::AlertViewDelegate>(kit::sharedFrom(this)),
                                               std::string("取消"), {"关注Ta"});
    alert->show();
}

// Index 1 is the "关注Ta" button of the alert above. It runs the follow button's own action and
// opens no chat: that takes another tap on the message button once the record shows the follow.
void XQMyInfoCollectionViewCell::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    if (buttonIndex == 1)
        followButtonController_->followButtonTaped();
}

void XQMyInfoCollectionViewCell::headerImageViewTaped()
{
    // The page owns the record and may have dropped it while the cell still exists; the tap is
    // then ignored.
    auto page = pageModel_.lock();
    if (!page)
        return;
    if (auto d = delegate.lock())
        d->showUserIcon(page->userInfo.icon);
}

void XQMyInfoCollectionViewCell::bannedButtonTaped()
{
    if (!actionSheetView_) {
        actionSheetView_ = kit::create<XQActionSheetView>();
        auto page = pageModel_.lock();
        actionSheetView_->bannedUserId = page ? page->userInfo.userId : 0;
    }
    actionSheetView_->configShareWithStyle(XQActionSheetStyle::banMember, nullptr);
}
