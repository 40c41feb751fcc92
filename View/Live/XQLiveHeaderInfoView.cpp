/*
 * Builds the panel's views once, then refills them from a room record held weakly. setup makes the
 * views; setupSubviews wires the taps, builds the view tree and lays it out; after that
 * changeBuyerMode switches between the host alone and the host with an asker. fillModel goes
 * through updateHeaderInfo and then sets the reminder switch, while updateConsulterInfo and
 * updateOnline change their part without a record. Avatar and share taps go to the weakly held
 * delegate, but the reminder tap calls the room API from here and is undone when the request
 * fails.
 */
#include "View/Live/XQLiveHeaderInfoView.h"

#include "Util/VexorConstants.h"
#include "View/Base/XQIconLabel.h"
#include "View/Live/XQRingImageView.h"
#include "api/room/ATRoomAttentionFacade.h"
#include "api/room/ATRoomDelAttentionFacade.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayoutConstraint.h"

namespace {

constexpr kit::Color kInfoResolveColor = kit::Color::fromHex(0x8EFFFF);
// The host's avatar is 65 points wide when alone and shrinks to the asker's 60 when the two stand
// side by side; see changeBuyerMode.
constexpr double kInfoHostSide = 65;
constexpr double kInfoAskerSide = 60;
constexpr const char* kInfoReminderOff = "开播提醒";
constexpr const char* kInfoReminderOn = "已开启";

std::shared_ptr<kit::Label> infoWhiteLabel(const kit::Font& font)
{
    auto label = kit::Label::create();
    label->setFont(font);
    label->setTextColor(kit::Color::fromWhite(1));
    return label;
}

// The container's top: 29 on 320-point screens, 59 on 414-point ones, else 49.
double infoContainerTop()
{
    if (kIsIPhone4() || kIsIPhone5())
        return 29;
    return kIsIPhone6Plus() ? 59 : 49;
}

} // namespace

std::shared_ptr<XQLiveHeaderInfoView> XQLiveHeaderInfoView::create()
{
    return kit::create<XQLiveHeaderInfoView>();
}

// Makes the views that setupSubviews uses without null checks, so they must all exist before that
// call. The reminder button and the two rings are not made here: setupSubviews creates them.
void XQLiveHeaderInfoView::setup()
{
    kit::View::setup();
    bgView_ = kit::BlurView::create();
    bgView_->setBlurTintColor(kit::Color::fromRGBA(0.08, 0.08, 0.1, 0.55));
    seeImageView_ = kit::ImageView::createWithImage(kit::Image::named("23_watch"));
    seeLabel_ = infoWhiteLabel(XQTheme::fontRegular(12));
    shareButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    // The vibrancy is built from bgView_, so the background has to be created first.
    containerView_ = kit::BlurView::createVibrancy(*bgView_);
    arrowImageView_ = kit::ImageView::createWithImage(kit::Image::named("23_question"));
    kolHeaderImageView_ = XQRingImageView::create();
    userHeaderImageview_ = XQRingImageView::create();
    kolLabel_ = infoWhiteLabel(XQTheme::fontLight(20));
    userLabel_ = infoWhiteLabel(XQTheme::fontLight(17));
    resolveLabel_ = XQIconLabel::create();
    titleLabel_ = infoWhiteLabel(XQTheme::fontMedium(15));
    leftLine_ = kit::View::create();
    rightLine_ = kit::View::create();
    setupSubviews();
}

// Half the side as corner radius turns the square view into a circle: 65 gives 32.5. The host's
// ring gets a new radius in setCornerRadius whenever its side changes.
std::shared_ptr<kit::ImageView> XQLiveHeaderInfoView::genRingImageView(double diameter)
{
    auto ring = kit::ImageView::create();
    ring->setClipsToBounds(true);
    ring->layer().setCornerRadius(diameter / 2);
    ring->layer().setBorderWidth(1);
    ring->layer().setBorderColor(kit::Color::fromWhite(1));
    return ring;
}

// Created on first use and then kept, so the getter, setupSubviews and setReminderOn all work on
// the same button. It starts in the off state.
std::shared_ptr<kit::Button> XQLiveHeaderInfoView::reminderButton()
{
    if (reminderButton_)
        return reminderButton_;
    reminderButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    reminderButton_->setTitle(kInfoReminderOff, kit::ControlState::normal);
    reminderButton_->titleLabel()->setFont(XQTheme::fontRegular(12));
    reminderButton_->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::left);
    reminderButton_->setImageEdgeInsets({0, -2, 0, 0});
    reminderButton_->setAdjustsImageWhenHighlighted(false);
    reminderButton_->setImage(kit::Image::named("232_live_remind_off"), kit::ControlState::normal);
    reminderButton_->setImage(kit::Image::named("232_live_remind_on"), kit::ControlState::selected);
    return reminderButton_;
}

void XQLiveHeaderInfoView::setupSubviews()
{
    auto self = std::static_pointer_cast<XQLiveHeaderInfoView>(shared_from_this());
    // The button actions and tap handlers are kept by views this panel owns, so a strong pointer
    // in them would form a cycle and the panel would never be freed.
    std::weak_ptr<XQLiveHeaderInfoView> weak = self;
    // The rings must exist before changeBuyerMode runs below, because it hides or shows the
    // asker's ring without a null check.
    kolRingImageView_ = genRingImageView(kInfoHostSide);
    userRingImageview_ = genRingImageView(kInfoAskerSide);

    shareButton_->setImage(kit::Image::named("23_share"), kit::ControlState::normal);
    shareButton_->addTarget(kit::weakAction(weak, &XQLiveHeaderInfoView::shareTaped),
                            kit::ControlEvents::touchUpInside);
    // This first call to reminderButton() also creates reminderButton_, which is added to the
    // background further down through the field.
    reminderButton()->addTarget(kit::weakAction(weak, &XQLiveHeaderInfoView::remindTaped),
                                kit::ControlEvents::touchUpInside);
    resolveLabel_->setIconNamed("23_done");
    resolveLabel_->label()->setFont(XQTheme::fontRegular(11));
    resolveLabel_->label()->setTextColor(kInfoResolveColor);
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setTextAlignment(kit::TextAlignment::center);
    // The two-line title needs a width to wrap at. On a 375-point screen that is 315, leaving 30
    // points a side, of which a rule and its gap take 25.
    titleLabel_->setPreferredMaxLayoutWidth(kScreenSize().width - 60);
    leftLine_->setBackgroundColor(kit::Color::fromWhite(1));
    rightLine_->setBackgroundColor(kit::Color::fromWhite(1));
    for (auto& avatar : {kolHeaderImageView_, userHeaderImageview_}) {
        avatar->setUserInteractionEnabled(true);
        // Decided once per avatar here and copied into the handler, so one lambda serves both: the
        // host's tap goes to kolHeaderTaped, the asker's to questionHeaderTaped.
        bool host = avatar == kolHeaderImageView_;
        avatar->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, host](kit::GestureRecognizer&) {
            if (auto v = weak.lock())
                host ? v->kolHeaderTaped() : v->questionHeaderTaped();
        }));
    }
    // Set once, since the asker's avatar never changes size. The host's is set through
    // changeBuyerMode.
    userHeaderImageview_->setCornerRadius(kInfoAskerSide, XQTheme::lightGrayText);

    // The whole tree is put together before any constraint is made, because a constraint between
    // two views needs them to share an ancestor.
    addSubview(bgView_);
    bgView_->addSubview(containerView_);
    bgView_->addSubview(shareButton_);
    bgView_->addSubview(reminderButton_);
    bgView_->addSubview(seeImageView_);
    bgView_->addSubview(seeLabel_);
    // The avatars and texts are drawn plainly over the container's vibrant content, which holds
    // the rings and rules.
    for (const std::shared_ptr<kit::View>& v : std::initializer_list<std::shared_ptr<kit::View>>{
             kolHeaderImageView_, userHeaderImageview_, arrowImageView_, kolLabel_, userLabel_, resolveLabel_, titleLabel_})
        containerView_->addSubview(v);
    for (const std::shared_ptr<kit::View>& v :
         std::initializer_list<std::shared_ptr<kit::View>>{kolRingImageView_, userRingImageview_, leftLine_, rightLine_})
        containerView_->contentView()->addSubview(v);

    // Positions are the panel's; the subviews are placed on the background, which reaches 20
    // points above the panel's top.
    const double T = infoContainerTop();
    const double titleGap = kIsIPhone6Plus() ? 29 : 19;
    kit::makeConstraints(bgView_, [&](kit::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(self);
        make.top().equalTo(self).offset(-20);
    });
    kit::makeConstraints(seeImageView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(bgView_).offset(15);
        // The first 20 cancels the background's overhang, so the icon's top lies 37.5 points below
        // the panel's own top. The share button, the reminder and the container use the same sum.
        make.top().equalTo(bgView_).offset(20 + 37.5);
    });
    kit::makeConstraints(seeLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(seeImageView_)).offset(3);
        make.centerY().equalTo(seeImageView_);
    });
    kit::makeConstraints(shareButton_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(bgView_);
        make.top().equalTo(bgView_).offset(20 + 20);
        make.size().equalTo(kit::Size{44, 50});
    });
    kit::makeConstraints(reminderButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(bgView_).offset(15);
        make.top().equalTo(bgView_).offset(20 + 55);
        make.size().equalTo(kit::Size{68, 40});
    });
    // No width or height is given here: the avatars set the width, and the chain from the host's
    // avatar down to the title's bottom sets the height. With T at 49 the container starts 69
    // points down the background.
    kit::makeConstraints(containerView_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(bgView_);
        make.top().equalTo(bgView_).offset(20 + T);
    });
    // These constraints are made from anchors so that some can be kept and altered later. The
    // autoresizing mask must be off, or the constraints derived from it would conflict with them.
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*kolHeaderImageView_, false);
    // Left inactive and out of the list below. It ends the container at the host's avatar, and
    // changeBuyerMode turns it on when there is no asker.
    kolImageViewCons_ = kit::rightAnchor(kolHeaderImageView_).constraintEqualToAnchor(kit::rightAnchor(containerView_));
    // Kept so that changeBuyerMode can change the side between 65 and 60 without rebuilding the
    // layout.
    kolWidthCons_ = kit::widthAnchor(kolHeaderImageView_).constraintEqualToConstant(kInfoHostSide);
    kolHeightCons_ = kit::heightAnchor(kolHeaderImageView_).constraintEqualToConstant(kInfoHostSide);
    kit::LayoutConstraint::activateConstraints({
        kit::leftAnchor(kolHeaderImageView_).constraintEqualToAnchor(kit::leftAnchor(containerView_)),
        kit::topAnchor(kolHeaderImageView_).constraintEqualToAnchor(kit::topAnchor(containerView_)),
        kolWidthCons_, kolHeightCons_,
    });
    // Tied to the avatar's edges, the ring follows its size and needs no constants of its own;
    // only its corner radius has to be updated separately.
    kit::makeConstraints(kolRingImageView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(kolHeaderImageView_); });
    kit::makeConstraints(kolLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(kolHeaderImageView_);
        make.top().equalTo(kit::bottomAnchor(kolHeaderImageView_)).offset(10);
    });
    kit::makeConstraints(resolveLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(kolHeaderImageView_);
        make.top().equalTo(kit::bottomAnchor(kolLabel_)).offset(6);
    });
    kit::makeConstraints(arrowImageView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(kolHeaderImageView_)).offset(11);
        make.centerY().equalTo(kolHeaderImageView_);
    });
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*userHeaderImageview_, false);
    // The counterpart of kolImageViewCons_, also left inactive here. With it on, the container
    // spans both avatars: 60 + 11 + the arrow + 11 + 60, that is 142 points plus the arrow's
    // width.
    userImageViewCons_ = kit::rightAnchor(userHeaderImageview_).constraintEqualToAnchor(kit::rightAnchor(containerView_));
    kit::LayoutConstraint::activateConstraints({
        kit::leftAnchor(userHeaderImageview_).constraintEqualToAnchor(kit::rightAnchor(arrowImageView_), 11),
        kit::centerYAnchor(userHeaderImageview_).constraintEqualToAnchor(kit::centerYAnchor(kolHeaderImageView_)),
        kit::widthAnchor(userHeaderImageview_).constraintEqualToConstant(kInfoAskerSide),
        kit::heightAnchor(userHeaderImageview_).constraintEqualToConstant(kInfoAskerSide),
    });
    kit::makeConstraints(userRingImageview_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(userHeaderImageview_); });
    kit::makeConstraints(userLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(userHeaderImageview_);
        make.top().equalTo(kit::bottomAnchor(userHeaderImageview_)).offset(10);
    });
    // Starts with the host alone. It has to come after the four kept constraints are made:
    // changeBuyerMode skips those that are null, and the container would be left without a right
    // edge.
    changeBuyerMode(false);
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(containerView_);
        make.top().equalTo(kit::bottomAnchor(resolveLabel_)).offset(titleGap);
        // Closes the vertical chain, so the container grows when the title wraps to a second line.
        make.bottom().equalTo(containerView_);
    });
    // The rules hang on the title's side edges and move with its width. Their height is measured
    // from its top, so they stay beside the first line when there are two.
    kit::makeConstraints(leftLine_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::leftAnchor(titleLabel_)).offset(-10);
        make.top().equalTo(titleLabel_).offset(10);
        make.size().equalTo(kit::Size{15, 1});
    });
    kit::makeConstraints(rightLine_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(titleLabel_)).offset(10);
        make.top().equalTo(titleLabel_).offset(10);
        make.size().equalTo(kit::Size{15, 1});
    });
}

// A null record clears the held one through updateHeaderInfo and leaves the switch and the texts
// as they were.
void XQLiveHeaderInfoView::fillModel(const std::shared_ptr<ATRoomModel>& room)
{
    updateHeaderInfo(room);
    if (room)
        setReminderOn(room->isAttention > 0);
}

// Changes the display only; isAttention is the caller's to set. Selecting swaps the two icons,
// while the title is set for the normal state alone and so has to be rewritten each time.
void XQLiveHeaderInfoView::setReminderOn(bool on)
{
    reminderButton()->setSelected(on);
    reminderButton()->setTitle(on ? kInfoReminderOn : kInfoReminderOff, kit::ControlState::normal);
}

void XQLiveHeaderInfoView::updateHeaderInfo(const std::shared_ptr<ATRoomModel>& room)
{
    // Stored before the null check, so a null record also stops the share, avatar and reminder
    // taps, which all need a live room.
    roomModel_ = room;
    if (!room)
        return;
    const ATKolModel& kol = room->kol;
    changeBuyerMode(kol.status == 1);
    titleLabel_->setText(room->about);
    KQUtil::loadImage(kolHeaderImageView_->innerImageView(), KQUtil::matchUrl(kol.userInfo.icon, {67, 67}));
    // The asker is filled in for any status from 1 up but shown only for exactly 1. Status 0
    // leaves the old asker's views untouched and hidden; status 2 fills them, still hidden.
    if (kol.status >= 1) {
        KQUtil::loadImage(userHeaderImageview_->innerImageView(),
                          KQUtil::matchUrl(kol.solve.userInfo.icon, {67, 67}));
        userLabel_->setText(kol.solve.userInfo.userName);
    }
    resolveLabel_->updateTitle("已解决" + std::to_string(kol.solveNum) + "个问题");
    updateOnline(room->online);
    kolLabel_->setText(kol.userInfo.userName);
}

// Shows an asker from the arguments alone, with no room record needed. The question is not
// displayed. The next updateHeaderInfo sets the mode again from the record's status.
void XQLiveHeaderInfoView::updateConsulterInfo(const std::string& icon, const std::string& userName,
                                               const std::string&)
{
    changeBuyerMode(true);
    KQUtil::loadImage(userHeaderImageview_->innerImageView(), KQUtil::matchUrl(icon, {67, 67}));
    userLabel_->setText(userName);
}

// The count is written in full, so 12000 reads "12000人". updateHeaderInfo uses it too, and it can
// be called alone between refreshes.
void XQLiveHeaderInfoView::updateOnline(int64_t online)
{
    seeLabel_->setText(std::to_string(online) + "人");
}

// Switches the whole layout: the asker's views and arrow, the constraint that ends the container,
// the host's size and the name's font. Repeating a call with the same value gives the same result.
void XQLiveHeaderInfoView::changeBuyerMode(bool buyer)
{
    buyerMode_ = buyer;
    for (const std::shared_ptr<kit::View>& v : std::initializer_list<std::shared_ptr<kit::View>>{
             arrowImageView_, userHeaderImageview_, userRingImageview_, userLabel_})
        v->setHidden(!buyer);
    const double side = buyer ? kInfoAskerSide : kInfoHostSide;
    if (kolImageViewCons_ && userImageViewCons_) {
        // After both lines exactly one of the two is active. Both active would demand two
        // different right edges for the container, and neither would leave its width open.
        kolImageViewCons_->setActive(!buyer);
        userImageViewCons_->setActive(buyer);
    }
    // One check covers both, since setupSubviews makes the height constraint right after the
    // width.
    if (kolWidthCons_) {
        kolWidthCons_->setConstant(side);
        kolHeightCons_->setConstant(side);
    }
    // Beside an asker the host's name drops to 17, the size of the asker's name, so the two match.
    kolLabel_->setFont(XQTheme::fontLight(buyer ? 17 : 20));
    setCornerRadius(side);
    setNeedsLayout();
}

// The argument is the avatar's full side, not half of it: it goes whole to XQRingImageView and is
// halved for the ring's layer, so 60 gives the ring a radius of 30.
void XQLiveHeaderInfoView::setCornerRadius(double radius)
{
    kolHeaderImageView_->setCornerRadius(radius, XQTheme::lightGrayText);
    if (kolRingImageView_)
        kolRingImageView_->layer().setCornerRadius(radius / 2);
}

// The share is recorded once a room is held, even if no delegate is left to carry it out. The
// title joins forecast, the host's name and a fixed phrase; the content is the room's subject.
void XQLiveHeaderInfoView::shareTaped()
{
    auto room = roomModel_.lock();
    if (!room)
        return;
    XQAnalytics::recordEventVersion2Value("live", "share");
    if (auto delegate = delegate_.lock())
        delegate->liveHeaderInfoViewShare(room->roomId,
                                          room->forecast + room->kol.userInfo.userName + "正在直播，一起来围观吧~",
                                          room->subject);
}

// The locked pointers keep the room and the delegate alive during the call, which matters because
// the user is passed by reference from inside the record.
void XQLiveHeaderInfoView::kolHeaderTaped()
{
    auto room = roomModel_.lock();
    auto delegate = delegate_.lock();
    if (room && delegate)
        delegate->headerTaped(room->kol.userInfo);
}

void XQLiveHeaderInfoView::questionHeaderTaped()
{
    auto room = roomModel_.lock();
    auto delegate = delegate_.lock();
    if (room && delegate)
        delegate->headerTaped(room->kol.solve.userInfo);
}

// Flips the record and the switch first and then sends the request, so the button answers at once.
// A reply with status 200 needs no further work, as the new state is already shown.
void XQLiveHeaderInfoView::remindTaped()
{
    auto room = roomModel_.lock();
    if (!room)
        return;
    const bool turnOn = room->isAttention == 0;
    // Shown at once; a refusal or a failed request puts the switch and the record back.
    std::weak_ptr<XQLiveHeaderInfoView> weak = std::static_pointer_cast<XQLiveHeaderInfoView>(shared_from_this());
    std::weak_ptr<ATRoomModel> weakRoom = room;
    // Holds weak pointers because the reply may come after the panel or the room is gone. turnOn
    // is copied, so the undo restores the state before this tap: a failed switch-on sets
    // isAttention to 0 and the button to off. The toast is shown only when there is a message.
    auto revert = [weak, weakRoom, turnOn](const std::string& message) {
        auto view = weak.lock();
        if (!view)
            return;
        if (auto r = weakRoom.lock())
            r->isAttention = turnOn ? 0 : 1;
        view->setReminderOn(!turnOn);
        if (!message.empty())
            KQUtil::showText(message, view);
    };
    room->isAttention = turnOn ? 1 : 0;
    setReminderOn(turnOn);
    if (turnOn) {
        XQAnalytics::recordEventVersion2Value("live", "liveRemind");
        // revert is copied into the callback because it is a local and this method may return
        // before the reply. A missing result counts as a failure, just like a status other than
        // 200.
        ATRoomAttentionFacade().attentionroomId(room->roomId, [revert](auto result, auto, auto) {
            if (!result)
                revert("");
            else if (result->status != 200)
                revert(result->msg);
        });
        return;
    }
    ATRoomDelAttentionFacade().delAttentionroomId(room->roomId, [revert](auto result, auto, auto) {
        if (!result)
            revert("");
        else if (result->status != 200)
            revert(result->msg);
    });
}
