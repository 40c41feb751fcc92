/*
 * Shows the page of an ended live room from one room record, roomModel_, which the constructor
 * makes sure exists. viewDidLoad drives the set-up in a fixed order: buildOutlets creates the
 * views, setupViews fills them from the record and connects the buttons, and layoutViews places
 * them, measuring the name text that has been set by then. Taps return through weakly held actions
 * to the Taped methods, which leave the page, open the replay, share the room or switch the
 * reminder. The reminder switch is the one action here that writes to the record, and it does so
 * only after the server has agreed.
 */
#include "Controller/Live/XQLiveEndViewController.h"

#include "Controller/Live/XQLiveRoomMode.h"
#include "Controller/Live/XQLiveReplyViewController.h"
#include "Tools/Share/XQShareViewController.h"
#include "Util/VexorConstants.h"
#include "api/room/ATRoomAttentionFacade.h"
#include "api/room/ATRoomDelAttentionFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

constexpr kit::Color kEndBackground = kit::Color::fromRGB255(33, 35, 43);
constexpr kit::Color kEndAccent = kit::Color::fromRGB255(0, 219, 219);
constexpr const char* kEndReminderOn = "已开启提醒";
constexpr const char* kEndReminderOff = "开播提醒";

std::shared_ptr<kit::Label> makeEndLabel(const kit::Font& font, const kit::Color& color)
{
    auto l = kit::Label::create();
    l->setFont(font);
    l->setTextColor(color);
    return l;
}

std::shared_ptr<kit::Button> makeEndTitledButton(const kit::Font& font, const kit::Color& color)
{
    auto b = kit::Button::buttonWithType(kit::Button::Type::custom);
    b->titleLabel()->setFont(font);
    b->setTitleColor(color, kit::ControlState::normal);
    return b;
}

std::shared_ptr<kit::Button> makeEndImageButton(const char* image)
{
    auto b = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    b->setImage(kit::Image::named(image), kit::ControlState::normal);
    b->setEnlargeEdge(20);
    return b;
}

} // namespace

// The constructor is protected, so pages are made here, through kit::create. The page must be
// owned by a shared_ptr, because setupViews and reminderTaped call shared_from_this.
std::shared_ptr<XQLiveEndViewController> XQLiveEndViewController::initWithRoom(std::shared_ptr<ATRoomModel> room)
{
    return kit::create<XQLiveEndViewController>(std::move(room));
}

// A null room is replaced by an empty record, so roomModel_ is never null and the other methods
// read it without a check. A given record stays shared with the caller, who therefore sees the
// reminder change that reminderTaped writes to it.
XQLiveEndViewController::XQLiveEndViewController(std::shared_ptr<ATRoomModel> room)
    : roomModel_(room ? std::move(room) : std::make_shared<ATRoomModel>())
{
}

// The page's views, as its interface file would give them: plain views built from the outlets.
void XQLiveEndViewController::buildOutlets()
{
    containerView_ = kit::View::create();
    backButton_ = makeEndImageButton("23_end_back");
    shareButton_ = makeEndImageButton("23_share");
    endLabel_ = makeEndLabel(XQTheme::fontMedium(22), kit::Color::fromWhite(1));
    endLabel_->setText("直播已结束");
    // A button rather than a label, since it carries an icon beside its text; with interaction off
    // it takes no taps. The solved count below is made the same way.
    audNumLabel_ = makeEndTitledButton(XQTheme::fontRegular(13), XQTheme::lightGrayText);
    audNumLabel_->setImage(kit::Image::named("23_watch"), kit::ControlState::normal);
    audNumLabel_->setUserInteractionEnabled(false);
    nameLabel_ = makeEndLabel(XQTheme::fontRegular(16), kit::Color::fromWhite(1));
    solveNumLabel_ = makeEndTitledButton(XQTheme::fontRegular(12), kit::Color::fromHex(0x8EFFFF));
    solveNumLabel_->setImage(kit::Image::named("23_done"), kit::ControlState::normal);
    solveNumLabel_->setUserInteractionEnabled(false);
    themeLabel_ = makeEndLabel(XQTheme::fontMedium(15), kit::Color::fromWhite(1));
    themeLeftLine_ = kit::View::create();
    themRightLine_ = kit::View::create();
    // The list holds copies of the two pointers, but they name the same views, so the colour
    // reaches both members.
    for (auto& rule : {themeLeftLine_, themRightLine_})
        rule->setBackgroundColor(kit::Color::fromWhite(1));
    // The title is left out here because it depends on the record; setupViews sets it from
    // isAttention.
    reminderButton_ = makeEndTitledButton(XQTheme::fontRegular(15), kEndAccent);
    replyButton_ = makeEndTitledButton(XQTheme::fontRegular(15), kit::Color::fromWhite(1));
    replyButton_->setTitle("观看回放", kit::ControlState::normal);
    // This colour shows when setupViews disables the button for a room without a replay.
    replyButton_->setTitleColor(XQTheme::grayText, kit::ControlState::disabled);
    headerView_ = kit::ImageView::create();
    badgeView_ = kit::ImageView::create();
}

void XQLiveEndViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(kEndBackground);
    setIsSweepBackDisabled(true);
    buildOutlets();
    setupViews();
    // This has to follow buildOutlets, which creates the container. The fade covers only what lies
    // inside the container, not the avatar and badge on the root view.
    containerView_->setAlpha(0);
    // The animation holds the container weakly, so it does not keep the view alive if the page
    // goes away within the 0.3 seconds.
    std::weak_ptr<kit::View> container = containerView_;
    kit::ViewAnimation::animateWithDuration(0.3, [container] {
        if (auto c = container.lock())
            c->setAlpha(1);
    });
}

// One test serves both the button's enabled state and the check in replyTaped, so the two cannot
// disagree about what counts as a replay.
bool XQLiveEndViewController::hasReplay() const
{
    return liveIsWebAddress(roomModel_->streamVodUrl);
}

void XQLiveEndViewController::setupViews()
{
    auto root = view();
    root->addSubview(containerView_);
    // The list type is spelled out because the members point to different view classes, from which
    // a bare braced list could not deduce one common type.
    for (const std::shared_ptr<kit::View>& v : std::initializer_list<std::shared_ptr<kit::View>>{
             backButton_, shareButton_, endLabel_, audNumLabel_, nameLabel_, solveNumLabel_, themeLabel_,
             themeLeftLine_, themRightLine_, reminderButton_, replyButton_})
        containerView_->addSubview(v);
    // Half of the 60-point side that layoutViews gives the avatar, which makes it a circle; a
    // change of size has to change both. Clipping cuts the picture to that shape.
    headerView_->layer().setCornerRadius(30);
    headerView_->setClipsToBounds(true);
    // Added after the container, and the badge after the avatar, so that the badge lies on top of
    // the avatar's corner.
    root->addSubview(headerView_);
    badgeView_->setClipsToBounds(true);
    root->addSubview(badgeView_);

    const ATUsersModel& host = roomModel_->kol.userInfo;
    KQUtil::loadImage(headerView_, KQUtil::matchUrl(host.icon, {60, 60}), kDefaultAvatarImage());
    // The emptiness test must come first, since front() on an empty list is undefined. A host
    // without a group, or with a group without a logo, leaves the badge view without a picture.
    if (!host.group.empty() && !host.group.front().logo.empty())
        KQUtil::loadImage(badgeView_, KQUtil::matchUrl(host.group.front().logo, {15, 15}), kPlaceholderImage());

    // The leading space keeps the number off the icon: a maxOnline of 120 gives " 120 人".
    audNumLabel_->setTitle(" " + std::to_string(roomModel_->maxOnline) + " 人", kit::ControlState::normal);
    nameLabel_->setText(host.userName);
    solveNumLabel_->setTitle("已解决" + std::to_string(roomModel_->kol.solveNum) + "个问题", kit::ControlState::normal);
    themeLabel_->setText(roomModel_->subject);

    // The page owns the buttons and the buttons own their actions, so a strong pointer in an
    // action would form a cycle and the page would never be freed.
    std::weak_ptr<XQLiveEndViewController> weak = std::static_pointer_cast<XQLiveEndViewController>(shared_from_this());
    // Turns a member function into a button action. The lock keeps the page alive for the length
    // of the call, and a tap that comes after the page is gone does nothing.
    auto action = [weak](void (XQLiveEndViewController::*method)()) {
        return [weak, method] {
            if (auto page = weak.lock())
                ((*page).*method)();
        };
    };
    replyButton_->addTarget(action(&XQLiveEndViewController::replyTaped), kit::ControlEvents::touchUpInside);
    // No replay to play without a server's address.
    replyButton_->setEnabled(hasReplay());
    for (auto& b : {reminderButton_, replyButton_}) {
        b->setClipsToBounds(true);
        b->layer().setCornerRadius(1.5);
        b->layer().setBorderWidth(1);
        b->layer().setBorderColor(kEndAccent);
    }
    reminderButton_->addTarget(action(&XQLiveEndViewController::reminderTaped), kit::ControlEvents::touchUpInside);
    reminderButton_->setSelected(roomModel_->isAttention > 0);
    reminderButton_->setTitleColor(kEndAccent, kit::ControlState::normal);
    reminderButton_->setTitleColor(kEndAccent, kit::ControlState::selected);
    // Both states get the same text, so the title follows the record whichever state the button is
    // in. reminderTaped keeps to this when it changes the title.
    reminderButton_->setTitle(roomModel_->isAttention > 0 ? kEndReminderOn : kEndReminderOff, kit::ControlState::normal);
    reminderButton_->setTitle(roomModel_->isAttention > 0 ? kEndReminderOn : kEndReminderOff, kit::ControlState::selected);
    shareButton_->addTarget(action(&XQLiveEndViewController::shareTaped), kit::ControlEvents::touchUpInside);
    backButton_->addTarget(action(&XQLiveEndViewController::backTaped), kit::ControlEvents::touchUpInside);
    layoutViews();
}

void XQLiveEndViewController::layoutViews()
{
    auto root = view();
    // Two 60-point side margins and a 10-point gap make up the 130. On a screen 375 wide each
    // button is 122.5: the left one spans 60 to 182.5 and the right one 192.5 to 315.
    const double W = (kScreenSize().width - 130) / 2;
    kit::makeConstraints(containerView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
    kit::makeConstraints(backButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(containerView_);
        make.top().equalTo(containerView_).offset(25);
        make.size().equalTo(kit::Size{40, 40});
    });
    kit::makeConstraints(shareButton_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(containerView_);
        make.top().equalTo(containerView_).offset(25);
        make.size().equalTo(kit::Size{40, 40});
    });
    // The fixed point of the layout: it sits in the container's centre, and the name, audience
    // count, ending title and subject are chained to it directly or through one another.
    kit::makeConstraints(solveNumLabel_, [&](kit::ConstraintMaker& make) {
        make.center().equalTo(containerView_);
        make.size().equalTo(kit::Size{kScreenSize().width, 15});
    });
    kit::makeConstraints(nameLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(containerView_);
        make.bottom().equalTo(kit::topAnchor(solveNumLabel_)).offset(-6);
    });
    // The avatar lies on the root view (it shows at once, the container fades in): it is placed
    // from the container's centre, under which the solved count is centred and the name sits.
    const double nameHeight = nameLabel_->intrinsicContentSize().height;
    // Counted upwards from the centre: half of the 15-point solved count, a gap of 6, the name and
    // a gap of 8. A name 22 high gives -43.5, so the 60-point avatar is centred at -73.5 and its
    // top is at -103.5. The height is read once, so a name set later would not move the avatar.
    const double avatarBottom = -15.0 / 2 - 6 - nameHeight - 8;
    kit::makeConstraints(headerView_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(containerView_);
        make.centerY().equalTo(containerView_).offset(avatarBottom - 30);
        make.size().equalTo(kit::Size{60, 60});
    });
    kit::makeConstraints(badgeView_, [&](kit::ConstraintMaker& make) {
        make.right().bottom().equalTo(headerView_);
        make.size().equalTo(kit::Size{15, 15});
    });
    kit::makeConstraints(audNumLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(containerView_);
        // The same sum from the top of the solved count, plus the avatar's 60 and a gap of 50.
        // With a name 22 high this is -146, which is -153.5 from the centre and so 50 above the
        // avatar's top.
        make.bottom().equalTo(kit::topAnchor(solveNumLabel_)).offset(-6 - nameHeight - 8 - 60 - 50);
    });
    kit::makeConstraints(endLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(containerView_);
        make.bottom().equalTo(kit::topAnchor(audNumLabel_)).offset(-20);
    });
    kit::makeConstraints(themeLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(containerView_);
        make.top().equalTo(kit::bottomAnchor(solveNumLabel_)).offset(20);
    });
    // The two rules hang on the subject's left and right edges, so they move apart as the subject
    // gets longer.
    kit::makeConstraints(themeLeftLine_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::leftAnchor(themeLabel_)).offset(-10);
        make.top().equalTo(themeLabel_).offset(8);
        make.size().equalTo(kit::Size{15, 0.5});
    });
    kit::makeConstraints(themRightLine_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(themeLabel_)).offset(10);
        make.top().equalTo(themeLabel_).offset(8);
        make.size().equalTo(kit::Size{15, 0.5});
    });
    kit::makeConstraints(reminderButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(containerView_).offset(60);
        make.top().equalTo(kit::bottomAnchor(themeLabel_)).offset(100);
        make.size().equalTo(kit::Size{W, 45});
    });
    kit::makeConstraints(replyButton_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(containerView_).offset(-60);
        make.top().equalTo(kit::bottomAnchor(themeLabel_)).offset(100);
        make.size().equalTo(kit::Size{W, 45});
    });
}

// Done at each appearance rather than once at loading, because viewWillDisappear brings the bar
// back when the replay page is pushed and it must be hidden again on return.
void XQLiveEndViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void XQLiveEndViewController::viewWillDisappear(bool animated)
{
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false);
    XQViewController::viewWillDisappear(animated);
}

// Leaves the page together with the one beneath it. From a stack of list, room and this page, the
// room is taken out first and the pop then lands on the list. The entry is counted from the end,
// so this page has to be on top.
void XQLiveEndViewController::backTaped()
{
    auto nav = navigationController();
    if (!nav)
        return;
    auto stack = nav->viewControllers();
    if (stack.size() >= 2) {
        // This edits a local copy of the stack, which takes effect only through
        // setViewControllers. That step is not animated, so the pop is the one movement seen.
        stack.erase(stack.end() - 2);
        nav->setViewControllers(stack, false);
    }
    nav->popViewControllerAnimated(true);
}

void XQLiveEndViewController::reminderTaped()
{
    KQUtil::showHud(view());
    auto self = std::static_pointer_cast<XQLiveEndViewController>(shared_from_this());
    // The direction is fixed at the tap, so the completion applies what was asked for even if the
    // record changes while the request runs.
    const bool turnOn = roomModel_->isAttention == 0;
    // The completion keeps the page until it has run; the state changes only on a 200.
    auto done = [self, turnOn](const ATBaseResult* result) {
        // The HUD goes first, ahead of the early returns, so that a missing result or a refusal
        // does not leave it on screen.
        KQUtil::hideHud(self->view());
        if (!result)
            return;
        if (result->status != 200) {
            KQUtil::showText(result->msg, self->view());
            return;
        }
        self->roomModel_->isAttention = turnOn ? 1 : 0;
        // The switch shows what the server holds now.
        self->reminderButton_->setSelected(turnOn);
        const char* title = turnOn ? kEndReminderOn : kEndReminderOff;
        self->reminderButton_->setTitle(title, kit::ControlState::normal);
        self->reminderButton_->setTitle(title, kit::ControlState::selected);
    };
    // Both requests end in the same completion, which uses only the first of the three callback
    // arguments. The event is recorded just for turning the reminder on.
    if (!turnOn) {
        ATRoomDelAttentionFacade().delAttentionroomId(roomModel_->roomId,
                                                      [done](auto result, auto, auto) { done(result.get()); });
        return;
    }
    XQAnalytics::recordEventVersion2Value("live", "liveRemind");
    ATRoomAttentionFacade().attentionroomId(roomModel_->roomId, [done](auto result, auto, auto) { done(result.get()); });
}

// The event is recorded before the checks, so it counts the tap even when nothing opens. The
// replay is tested again because the method is public and the shared record may have changed since
// the button was enabled.
void XQLiveEndViewController::replyTaped()
{
    XQAnalytics::recordEventVersion2Value("live", "liveReplay");
    auto nav = navigationController();
    if (!nav || !hasReplay())
        return;
    nav->pushViewController(XQLiveReplyViewController::initWithUrl(roomModel_->streamVodUrl, roomModel_->subject), true);
}

void XQLiveEndViewController::shareTaped()
{
    XQAnalytics::recordEventVersion2Value("live", "share");
    // Without a share controller the tap leaves only its event. The text is joined without
    // separators: forecast, host name, then the fixed ending.
    if (auto share = XQShareViewController::sharedInstance())
        share->configShareWithRoomId(roomModel_->roomId,
                                     roomModel_->forecast + roomModel_->kol.userInfo.userName + "正在直播，一起来围观吧~",
                                     roomModel_->subject);
}
