/*
 * Runs the gift layer of a live room: gifts, the leaving reward, paid questions and a queue of
 * full-screen animations. The room feeds it through setRoomMode and updateGifts, and taps arrive
 * through delegate methods. Purchases share one road: the cashier deducts on the device, a facade
 * asks the server, and the answer either confirms the charge, brings a refund, or, when it is
 * missing, leads to a fresh profile. A purchase is sent out as a live message only after the
 * server accepted it. The view must be loaded before the panels are used, and updateGifts sees to
 * that itself.
 */
#include "Controller/Gift/XQGiftViewController.h"

#include <cfloat>

#include "kit/base/Dispatch.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/ConstraintMaker.h"

#include "Util/VexorConstants.h"
#include "Util/XQCashierService.h"
#include "Util/XQRechareWindow.h"
#include "Util/XQAlertWindow.h"
#include "api/room/ATRoomRewardFacade.h"
#include "api/room/ATRoomSolveQueueFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "ui/TQTransView.h"

namespace {

constexpr double kGiftListHeight = 155;
// The bottom bar's distance from the layer's bottom and right edges at rest.
constexpr double kBarBottom = 5, kBarBottomFullScreen = 15;
constexpr double kBarRight = 10, kBarRightFullScreen = 25;
// Pushed past the right edge while the member consults (portrait).
constexpr double kBarAway = 60;

// A new big gift needs a case here as well as its effect value; without one execQueueAnimation
// drops its payload and nothing plays.
std::optional<XQGiftAnimationType> animationFor(int32_t giftId)
{
    switch (giftId) {
    case static_cast<int32_t>(XQGiftBigType::Shoes):
        return XQGiftAnimationType::Shoes;
    case static_cast<int32_t>(XQGiftBigType::Car):
        return XQGiftAnimationType::Car;
    default:
        return std::nullopt;
    }
}

} // namespace

std::shared_ptr<XQGiftViewController> XQGiftViewController::initWithRoom(const ATRoomModel& room, bool fullScreen)
{
    auto controller = kit::create<XQGiftViewController>();
    // The member is read once, and gift messages carry this record. Balances are asked anew from
    // currentUserInfo() each time, because they change while the layer lives.
    controller->myself_ = KQUserManager::sharedInstance().getUserInfo();
    controller->roomModel_ = room;
    controller->isFullScreen_ = fullScreen;
    controller->bottomInteractView_ = XQLiveBottomInteractView::initWithFullScreen(fullScreen);
    // The constant is added to the root's right edge, so a negative one lies inside: -10 leaves a
    // gap of 10 points, while kBarAway, at +60, puts the bar's right edge 60 points outside.
    controller->bottomOffset_ = fullScreen ? -kBarRightFullScreen : -kBarRight;
    // viewDidLoad uses these views without a null check, so they must exist before anything loads
    // the view.
    controller->giftListView_ = XQGiftListView::initWithFullScreen(fullScreen);
    controller->giftAnimationView_ = kit::create<XQGiftAnimationView>();
    return controller;
}

XQGiftViewController::~XQGiftViewController()
{
    removeNoticeObserving();
}

void XQGiftViewController::removeNoticeObserving()
{
    // The flag makes a repeated call do nothing, and a layer whose view never loaded has no
    // registration to take back.
    if (!observingGifts_)
        return;
    observingGifts_ = false;
    // The raw pointer serves here because the destructor takes this path too, and
    // shared_from_this() can't give an owner by then.
    XQIMManager::shareInstance().removeObserver(this, XQIMType::Gift);
}

void XQGiftViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    transView_ = kit::create<TQTransView>();
    // The new root takes the size of the view it replaces, so the bounds are read before setView.
    transView_->setFrame(view()->bounds());
    transView_->setDelegate(std::dynamic_pointer_cast<TQTransViewDelegate>(shared_from_this()));
    setView(transView_);
    const auto root = transView_;

    auto apply = applyConsultingView();
    root->addSubview(apply);
    kit::makeConstraints(apply, [&](kit::ConstraintMaker& make) {
        make.left().right().equalTo(root);
        make.height().equalTo(kApplyViewHeight);
    });
    // The panel starts one full height below the bottom edge, out of sight. placeApplyView later
    // moves this same constraint: a constant of -300 sets the panel's bottom 300 points above the
    // edge.
    applyBottom_ = kit::bottomAnchor(apply).constraintEqualToAnchor(kit::bottomAnchor(root), kApplyViewHeight);
    kit::LayoutConstraint::activateConstraints({applyBottom_});

    // The bar waits for the room detail.
    bottomInteractView_->setHidden(true);
    bottomInteractView_->setDelegate(std::dynamic_pointer_cast<XQLiveBottomInteractViewDelegate>(shared_from_this()));
    root->addSubview(bottomInteractView_);
    // The bar is placed by the anchors below alone; constraints translated from its autoresizing
    // mask would conflict with them.
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*bottomInteractView_, false);
    const kit::Size barSize = bottomInteractView_->viewSize();
    // The start value is bottomOffset_ and not the resting constant, because setRoomMode may have
    // run before the view loaded and left its offset there.
    bottomRight_ = kit::rightAnchor(bottomInteractView_).constraintEqualToAnchor(kit::rightAnchor(root), bottomOffset_);
    kit::LayoutConstraint::activateConstraints({
        bottomRight_,
        kit::bottomAnchor(bottomInteractView_)
            .constraintEqualToAnchor(kit::bottomAnchor(root), -(isFullScreen_ ? kBarBottomFullScreen : kBarBottom)),
        kit::widthAnchor(bottomInteractView_).constraintEqualToConstant(barSize.width),
        kit::heightAnchor(bottomInteractView_).constraintEqualToConstant(barSize.height),
    });

    // The list is laid out at once but stays invisible until the gift button's delegate call shows
    // it.
    giftListView_->setAlpha(0);
    giftListView_->delegate = std::dynamic_pointer_cast<XQGiftListViewDelegate>(shared_from_this());
    root->addSubview(giftListView_);
    kit::makeConstraints(giftListView_, [&](kit::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(root);
        make.height().equalTo(kGiftListHeight);
    });

    giftAnimationView_->delegate = std::dynamic_pointer_cast<XQGiftAnimationViewDelegate>(shared_from_this());
    // Added last, so that animations are drawn over the bar, the question panel and the gift list.
    root->addSubview(giftAnimationView_);
    kit::makeConstraints(giftAnimationView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });

    // The blocks below hold the layer weakly, so being registered doesn't keep it alive; a
    // notification that comes after its end finds null and does nothing.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    rechargeObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        XQCashierServiceRechargeAlert, [weak](const kit::Notification&) {
            if (auto self = std::static_pointer_cast<XQGiftViewController>(weak.lock()))
                self->needRecharge();
        });
    auto& center = kit::NotificationCenter::defaultCenter();
    keyboardShowObserver_ = center.addObserver(kit::kKeyboardWillShowNotification, [weak](const kit::Notification& n) {
        if (auto self = std::static_pointer_cast<XQGiftViewController>(weak.lock()))
            self->keyboardWillShow(n);
    });
    keyboardHideObserver_ = center.addObserver(kit::kKeyboardWillHideNotification, [weak](const kit::Notification& n) {
        if (auto self = std::static_pointer_cast<XQGiftViewController>(weak.lock()))
            self->keyboardWillHide(n);
    });
    XQIMManager::shareInstance().addObserver(std::dynamic_pointer_cast<XQIMProcessingProtocol>(shared_from_this()),
                                             XQIMType::Gift);
    observingGifts_ = true;
}

void XQGiftViewController::setRoomMode(XQLiveRoomMode mode)
{
    // The old role has to be kept before it is overwritten, since only the pair of roles shows
    // that a consultation ended: myConsulting to audience does, audience to audience doesn't.
    const XQLiveRoomMode previous = roomMode_;
    roomMode_ = mode;
    // The member's consultation has ended: the leaving reward (portrait only). The room sets the
    // same role again on every snapshot; that ends nothing.
    if (previous == XQLiveRoomMode::myConsulting && mode != XQLiveRoomMode::myConsulting && !isFullScreen_)
        showRewardReminder();
    switch (mode) {
    case XQLiveRoomMode::otherConsulting:
        // Once this is reset, sendReward passes solve id 0 with the gifts paid from then on.
        questionApplied_.reset();
        // Full screen: beside the consulting window, half the portrait width in from the right.
        bottomViewAnimateOffset(isFullScreen_ ? -(kScreenSize().width * 0.5 + kBarRightFullScreen) : -kBarRight);
        break;
    case XQLiveRoomMode::audience:
        questionApplied_.reset();
        bottomViewAnimateOffset(isFullScreen_ ? -kBarRightFullScreen : -kBarRight);
        break;
    case XQLiveRoomMode::myConsulting:
        // In full screen the bar keeps the offset of the role before.
        if (!isFullScreen_)
            bottomViewAnimateOffset(kBarAway);
        break;
    }
}

// Stores the offset before looking for the constraint, so a call that comes ahead of the view
// isn't lost. On a screen 400 points wide, another member's consultation in full screen gives
// -(200 + 25) = -225.
void XQGiftViewController::bottomViewAnimateOffset(double offset)
{
    bottomOffset_ = offset;
    auto constraint = bottomRight_;
    if (!constraint)
        return; // placed with this offset when the view loads
    kit::ViewAnimation::animateWithDuration(0.25, [constraint, offset] { constraint->setConstant(offset); });
}

void XQGiftViewController::updateGifts(const ATRoomDetailModel& detail)
{
    // Loading comes first because viewDidLoad hides the bar: if the view loaded after this method,
    // the setHidden(false) at its end would be undone.
    loadViewIfNeeded();
    roomModel_ = detail.room;
    applyConsultingView()->update(roomModel_);
    // Gift id 0 means the detail brings no question price, and the bar then keeps what it was last
    // filled with.
    if (detail.question.giftId != 0)
        bottomInteractView_->fillApply(detail.question);
    giftListView_->updateGifts(detail.gift, currentUserInfo().amount);
    // A detail without reward gifts leaves the panel of an earlier detail in place, so the
    // reminder can still show it.
    if (!detail.rewardGift.empty()) {
        leavingRewardView_ = XQLiveQuickRewardView::initWithKol(roomModel_.kol, detail.rewardGift);
        leavingRewardView_->delegate = std::dynamic_pointer_cast<XQLiveQuickRewardViewDelegate>(shared_from_this());
    }
    bottomInteractView_->setHidden(false);
}

void XQGiftViewController::showRewardReminder()
{
    // No panel means no detail has brought reward gifts so far, and the consultation then ends
    // without a reminder.
    if (!leavingRewardView_)
        return;
    auto root = view();
    root->addSubview(leavingRewardView_);
    kit::makeConstraints(leavingRewardView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
    leavingRewardView_->show();
}

void XQGiftViewController::liveQuickRewardViewWillReward(XQLiveQuickRewardView& panel, const ATKolModel&,
                                                         const ATGiftModel& gift)
{
    // The second argument tells the cases apart: makesureReward passes 0 for the audience and 1
    // during the member's own consultation, 2 is a paid leaving reward and 3 a panel closed
    // without one. The last argument is the hit count, which leaving rewards don't use.
    XQIMCommonModel message(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(gift, 2, myself_, 0));
    if (!XQCashierService::sharedInstance().pay(gift.amount))
        return; // the cashier prompts to recharge; the panel stays
    sendReward(message, gift);
    if (auto host = delegate.lock())
        host->giftViewControllerDidPayForLeaving(message);
    // The panel that reported it, even when a newer room detail replaced the one kept here.
    panel.hide();
    XQAnalytics::recordEventVersion2Value("live", "exitConsulterGift_" + std::to_string(gift.amount));
}

void XQGiftViewController::liveQuickRewardViewClosedWithoutReward()
{
    // Nothing is paid here, so there is no server answer to wait for: the message goes out at once
    // with an empty gift. The host gets the same callback as for a paid reward, and the 3 is what
    // sets this case apart.
    XQIMCommonModel message(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(ATGiftModel{}, 3, myself_, 0));
    XQIMManager::shareInstance().sendLiveDialog(message, [](bool) {});
    if (auto host = delegate.lock())
        host->giftViewControllerDidPayForLeaving(message);
    if (leavingRewardView_)
        leavingRewardView_->hide();
}

void XQGiftViewController::liveBottomInteractViewDidExpandGifts()
{
    // The balance is refreshed before the list shows, as questions and leaving rewards may have
    // changed it since the last update.
    giftListView_->updateBalance(currentUserInfo().amount);
    giftListView_->show();
}

void XQGiftViewController::liveBottomInteractViewWillComment()
{
    if (auto host = delegate.lock())
        host->giftViewControllerWillComment();
}

void XQGiftViewController::needRecharge()
{
    giftListView_->hide();
}

// --- Sending a gift ---

void XQGiftViewController::giftListViewDidReward(const ATGiftModel& gift, bool isContinueHit,
                                                 std::function<void(int32_t balance)> finish)
{
    // Only a full-screen gift asks the member first; the others go straight to payment. The
    // alert's handler keeps copies of the gift and the callback, because the references passed in
    // may be gone when the member answers.
    if (gift.effect != static_cast<int32_t>(XQGiftEffectType::FullScreen)) {
        makesureReward(gift, isContinueHit, std::move(finish));
        return;
    }
    auto alert = kit::AlertController::alertControllerWithTitle(
        "送出" + gift.name, std::string(gift.giftId == 102 ? "赢得全场欢呼" : "主播从此不差鞋"),
        kit::AlertControllerStyle::alert);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    alert->addAction(kit::AlertAction::actionWithTitle(
        "确定", kit::AlertActionStyle::defaultStyle, [weak, gift, isContinueHit, finish](kit::AlertAction&) {
            if (auto self = std::static_pointer_cast<XQGiftViewController>(weak.lock()))
                self->makesureReward(gift, isContinueHit, finish);
        }));
    alert->addAction(kit::AlertAction::actionWithTitle("取消", kit::AlertActionStyle::cancel));
    alert->showInOwnWindow();
}

// Counts hits in a row for each gift id separately. Three taps on gift 7, the second and third
// marked as continued, give 1, 2 and 3; a tap that isn't continued starts again at 1, and so does
// a continued one with no earlier count.
int64_t XQGiftViewController::updateContinueHit(int32_t giftId, bool isContinue)
{
    const std::string key = std::to_string(giftId);
    auto it = continueHitDict_.find(key);
    const int64_t count = it != continueHitDict_.end() && isContinue ? it->second + 1 : 1;
    continueHitDict_[key] = count;
    return count;
}

void XQGiftViewController::makesureReward(const ATGiftModel& gift, bool isContinueHit,
                                          std::function<void(int32_t)> finish)
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    XQCashierService::sharedInstance().preparePay(gift.amount, [weak, gift, isContinueHit, finish](bool paid) {
        auto self = std::static_pointer_cast<XQGiftViewController>(weak.lock());
        if (self && paid) {
            // The count goes up only after the payment, so a failed one doesn't lengthen the
            // streak. The role is also read now and not at the tap, since it may have changed
            // while the cashier was at work.
            const int64_t count = self->updateContinueHit(gift.giftId, isContinueHit);
            const bool consulting = self->roomMode_ == XQLiveRoomMode::myConsulting;
            auto payload = XQLiveMsgGiftModel::initWithGift(gift, consulting ? 1 : 0, self->myself_, count);
            XQIMCommonModel message(XQIMType::Gift, payload);
            // The animation starts without waiting for the server; processingMessage skips the
            // member's own gifts, which would otherwise play twice.
            if (gift.effect == static_cast<int32_t>(XQGiftEffectType::FullScreen))
                self->enqueue(payload);
            if (auto host = self->delegate.lock())
                host->giftViewControllerDidPayForGift(message);
            self->sendReward(message, gift);
            XQAnalytics::recordEventVersion2Value(
                "live", std::string(consulting ? "consulterGift_" : "audienceGift_") + std::to_string(gift.amount));
        }
        // Runs for a failed payment too, and even when the layer is gone, so the caller gets the
        // current balance in each case.
        if (finish)
            finish(currentUserInfo().amount);
    });
}

void XQGiftViewController::sendReward(const XQIMCommonModel& message, const ATGiftModel& gift)
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The request names the question the member has applied for, or 0 when there is none.
    const int32_t solveId = questionApplied_ ? questionApplied_->solveId : 0;
    // The callback carries its own copies of the message and the gift, so rewardAnswered refunds
    // or announces exactly this purchase even when others are under way.
    ATRoomRewardFacade().rewardgiftId(
        gift.giftId, solveId, roomModel_.roomId,
        [weak, message, gift](std::shared_ptr<ATRoomRewardResult> result, std::optional<kit::Error>, kit::LazyJson) {
            if (auto owner = std::static_pointer_cast<XQGiftViewController>(weak.lock()))
                owner->rewardAnswered(message, gift, result);
        });
}

// Settles a gift in one of three ways: no result, a status other than 200, or success. The host
// has already been told of the payment by now, which is why a refusal hands it the same message
// once more.
void XQGiftViewController::rewardAnswered(const XQIMCommonModel& message, const ATGiftModel& gift,
                                          const std::shared_ptr<ATRoomRewardResult>& result)
{
    if (!result) {
        // Whether the server charged is unknown: its profile tells the balance.
        KQUserManager::sharedInstance().saveUserInfo();
        return;
    }
    if (result->status != 200) {
        // Refused: nothing was charged, so the deduction made on the device goes back.
        XQCashierService::sharedInstance().refund(gift.amount);
        giftListView_->updateBalance(currentUserInfo().amount);
        KQUtil::showText(result->msg, view());
        if (auto host = delegate.lock())
            host->giftViewControllerRewardRefused(message);
        return;
    }
    // A user id below 1 means the answer brought no usable profile; the deduction made on the
    // device then stands as the balance.
    if (result->data.userId >= 1)
        saveUserInfo(result->data);
    giftListView_->updateBalance(currentUserInfo().amount);
    XQIMManager::shareInstance().sendLiveDialog(message, [](bool) {});
}

void XQGiftViewController::giftListViewWillRecharge()
{
    if (auto host = delegate.lock())
        host->giftViewControllerDidClickRecharge();
    XQCashierService::sharedInstance().rechargeWindow()->showWindow();
}

// --- The big-gift queue ---

void XQGiftViewController::processingMessage(const XQIMCommonModel& model)
{
    // get_if gives null when the attachment holds another type, so the payload is read only after
    // this check. The later test for an id of at least 1 keeps a member without an id from taking
    // another sender's 0 for their own.
    const auto* payload = std::get_if<XQLiveMsgGiftModel>(&model.attachment);
    if (!payload || model.category() != XQIMType::Gift)
        return;
    if (payload->gift.effect != static_cast<int32_t>(XQGiftEffectType::FullScreen))
        return;
    // The member's own big gift was queued when it was paid: it plays once.
    if (payload->userInfo.userId == myself_.userId && myself_.userId >= 1)
        return;
    enqueue(*payload);
}

void XQGiftViewController::enqueue(const XQLiveMsgGiftModel& payload)
{
    aniQueue_.push_back(payload);
    execQueueAnimation();
}

// Plays one animation at a time, in order of arrival. With shoes, an unknown gift and a car
// queued, the shoes play first; when they stop, the unknown one is dropped and the car follows.
void XQGiftViewController::execQueueAnimation()
{
    // A payload without an animation (another gift id) is skipped, so the queue goes on.
    while (!aniQueue_.empty() && !giftAnimationExec_) {
        XQLiveMsgGiftModel next = aniQueue_.front();
        aniQueue_.pop_front();
        auto type = animationFor(next.gift.giftId);
        if (!type)
            continue;
        // Set before the call, so that an animation which reports its end at once can clear it; in
        // the other order the flag would stay true and block the queue.
        giftAnimationExec_ = true;
        giftAnimationView_->showAnimation(*type, next.userInfo, next.gift);
    }
}

// The queue moves on only from here, so the animation view has to report the end of each animation
// it was given.
void XQGiftViewController::animationDidStop()
{
    giftAnimationExec_ = false;
    execQueueAnimation();
}

// --- The paid question road ---

const std::shared_ptr<XQLiveApplyConsultingView>& XQGiftViewController::applyConsultingView()
{
    // Built on first use with the room known at that time; updateGifts later hands it the newer
    // room, so the panel need not be made again.
    if (!applyConsultingView_) {
        applyConsultingView_ = XQLiveApplyConsultingView::initWithRoom(roomModel_);
        applyConsultingView_->delegate = std::dynamic_pointer_cast<XQLiveApplyConsultingViewProtocol>(shared_from_this());
    }
    return applyConsultingView_;
}

void XQGiftViewController::liveBottomInteractViewWillFillQuestion(const ATGiftModel& price)
{
    XQAnalytics::recordEventVersion2Value("live", "tapAskQuestion");
    std::weak_ptr<kit::View> weakRoot = view();
    kit::ViewAnimation::animateWithDuration(0.25, [weakRoot] {
        if (auto root = weakRoot.lock())
            root->setBackgroundColor(colorFromHex(0x000000, 0.6));
    });
    // Must be true before the panel takes the focus, because keyboardWillShow ignores a keyboard
    // that comes up while it is false.
    doingEdit_ = true;
    applyConsultingView()->setQuestionModel(price);
    applyConsultingView()->setIsFirstRes(true);
}

void XQGiftViewController::placeApplyView(double bottom, std::function<void()> completion)
{
    std::weak_ptr<kit::View> weakRoot = view();
    auto constraint = applyBottom_;
    kit::ViewAnimation::animateWithDuration(
        0.25,
        [weakRoot, constraint, bottom] {
            // Setting the constant only marks the layout as outdated. The layout pass inside the
            // block is what makes the panel glide; without it the panel would jump at the next
            // pass.
            constraint->setConstant(bottom);
            if (auto root = weakRoot.lock())
                root->layoutIfNeeded();
        },
        [completion = std::move(completion)](bool) {
            // Runs whether or not the animation finished, so a completion has to check the state
            // for itself, as the one in keyboardWillHide does.
            if (completion)
                completion();
        });
}

void XQGiftViewController::keyboardWillShow(const kit::Notification& notification)
{
    // The keyboard notifications are application-wide: one raised for another field, such as a
    // comment, must not pull the question panel up.
    if (!doingEdit_ || !applyBottom_)
        return;
    // A keyboard 300 points high gives -300, which rests the panel's bottom on the keyboard's top
    // edge.
    placeApplyView(-kit::keyboardEndFrame(notification).size.height);
}

void XQGiftViewController::keyboardWillHide(const kit::Notification&)
{
    // doingEdit_ isn't asked here: when the keyboard of another field goes down, the panel is
    // merely sent to the place where it already is.
    if (!applyBottom_)
        return;
    // Editing ends with the slide-out. A member who opened the panel again meanwhile is editing:
    // the slide-out that the slide-up replaced ends nothing.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    placeApplyView(kApplyViewHeight, [weak] {
        auto self = std::static_pointer_cast<XQGiftViewController>(weak.lock());
        if (self && !self->applyConsultingView()->isFirstRes())
            self->doingEdit_ = false;
    });
}

std::optional<bool> XQGiftViewController::touchWithEvent(kit::Point, const kit::Event*)
{
    // The state is read before anything ends, so the return value describes the moment of the
    // touch. cancelApplyConsulting runs 0.1 seconds later and checks again, as the editing may
    // have ended in between.
    const bool editing = applyConsultingView()->isFirstRes();
    if (editing) {
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        kit::dispatch::after(0.1, [weak] {
            if (auto self = std::static_pointer_cast<XQGiftViewController>(weak.lock()))
                self->cancelApplyConsulting();
        });
    }
    giftListView_->hide();
    return editing;
}

// Clears the dimming and gives up the focus; the panel itself slides out when the keyboard's hide
// notification reaches keyboardWillHide. A repeated call stops at the check, which
// questionAnswered relies on when it cancels at once and again after the message is sent.
void XQGiftViewController::cancelApplyConsulting()
{
    if (!applyConsultingView()->isFirstRes())
        return;
    std::weak_ptr<kit::View> weakRoot = view();
    kit::ViewAnimation::animateWithDuration(0.25, [weakRoot] {
        if (auto root = weakRoot.lock())
            root->setBackgroundColor(kit::Color::clearColor());
    });
    applyConsultingView()->setIsFirstRes(false);
}

void XQGiftViewController::liveApplyConsultingWillCancelInput()
{
    // In portrait the panel's own cancel is ignored, and editing ends by a touch, a failed payment
    // or an accepted question.
    if (isFullScreen_)
        cancelApplyConsulting();
}

void XQGiftViewController::showQuestionAlert(const std::string& title, const std::string& subTitle)
{
    // The field keeps the alert alive after this method returns; a second alert takes the place of
    // the first.
    alertWindow_ = XQAlertWindow::makeWithTitle(title, subTitle, "确定", [] {});
    // Above every other window of the application.
    alertWindow_->window()->setWindowLevel(FLT_MAX);
    alertWindow_->showWindow();
}

void XQGiftViewController::liveApplyConsultingViewDidApply(const std::string& question,
                                                           const ATGiftModel& questionModel, int64_t appendAmount)
{
    // A question of nothing but spaces and tabs stops here, before any payment. The position
    // serves only for this test: the text is sent as typed, without trimming.
    const size_t first = question.find_first_not_of(" \t");
    if (first == std::string::npos) {
        showQuestionAlert("问题不能为空", "");
        return;
    }
    // A price of 100 with 20 added takes 120 from the device's balance, while the server gets the
    // 20 and the gift id and knows the price by that id. A refusal must give back the same sum.
    const int64_t total = questionModel.amount + appendAmount;
    if (!XQCashierService::sharedInstance().pay(total)) {
        cancelApplyConsulting();
        return;
    }
    // questionAnswered takes this indicator down as its first step, so it goes away whichever way
    // the request ends.
    KQUtil::showHud(view());
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ATRoomSolveQueueFacade().solveQueueamount(
        static_cast<int32_t>(appendAmount), questionModel.giftId, roomModel_.roomId, question,
        [weak, questionModel, appendAmount](std::shared_ptr<ATRoomSolveQueueResult> result, std::optional<kit::Error>,
                                            kit::LazyJson) {
            if (auto self = std::static_pointer_cast<XQGiftViewController>(weak.lock()))
                self->questionAnswered(questionModel, appendAmount, result);
        });
}

void XQGiftViewController::questionAnswered(const ATGiftModel& price, int64_t appendAmount,
                                            const std::shared_ptr<ATRoomSolveQueueResult>& result)
{
    KQUtil::hideHud(view());
    if (!result) {
        // Whether the server charged is unknown: its profile tells the balance.
        KQUserManager::sharedInstance().saveUserInfo();
        return;
    }
    if (result->status == 200) {
        const ATSolveQueueModel& queued = result->data;
        if (auto host = delegate.lock())
            host->enterInteractPool(queued);
        // As with gifts, a profile is saved only when it has a real user id.
        if (queued.userInfo.userId >= 1)
            saveUserInfo(queued.userInfo);
        XQIMCommonModel message(XQIMType::EnterInteractPool,
                                XQLiveMsgEnterInteractPoolModel::initWithQuestion(queued.question, queued.userInfo,
                                                                                  queued.solveQueueId, queued.amount));
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        XQIMManager::shareInstance().sendLiveDialog(message, [weak](bool) {
            auto self = std::static_pointer_cast<XQGiftViewController>(weak.lock());
            if (!self)
                return;
            // The typed text is cleared when the send reports back, whether it succeeded or not. A
            // refused question never gets here, so its text and the open panel stay for another
            // try.
            self->applyConsultingView()->setQuestionInput("");
            self->cancelApplyConsulting();
        });
        XQAnalytics::recordEventVersion2Value("live", "commitQuestion");
        cancelApplyConsulting();
        return;
    }
    struct Refusal {
        int32_t status;
        const char* title;
        const char* subTitle;
    };
    // These statuses have a fixed alert; another one, say 1500, falls through to a toast with the
    // server's own message. A new entry needs only a row here.
    static constexpr Refusal kRefusals[] = {{1202, "有人正在提问中", "请稍后再来"},
                                            {1203, "主播正在休息", "请稍后再来"},
                                            {1216, "提问排队已满", "约3分钟后再试"},
                                            {1301, "余额不足", ""}};
    const auto* refusal = std::find_if(std::begin(kRefusals), std::end(kRefusals),
                                       [&](const Refusal& r) { return r.status == result->status; });
    if (refusal != std::end(kRefusals))
        showQuestionAlert(refusal->title, refusal->subTitle);
    else
        KQUtil::showText(result->msg, view());
    // Applies to each refusal, listed or not, and must match the sum taken by
    // liveApplyConsultingViewDidApply. The balance is shown after it, so the list already includes
    // the returned amount.
    XQCashierService::sharedInstance().refund(price.amount + appendAmount);
    giftListView_->updateBalance(currentUserInfo().amount);
}
