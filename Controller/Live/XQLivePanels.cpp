/*
 * Draws a bottom-aligned list of text lines and runs the paid question that a member puts to the
 * host of a live room. A question passes through editing, a local charge, the server request and
 * its answer, which ends in a queued question, a refusal with a refund, or a fresh profile when
 * there is no result. While it is edited, the keyboard notifications move the form, and one flag
 * tells them whether the keyboard belongs to the question. The view must be loaded before the
 * panel's constraints exist, so the methods that move things check for them first. Delayed work
 * holds the controller or its view weakly, so a closed room is not kept alive.
 */
#include "Controller/Live/XQLivePanels.h"

#include <algorithm>

#include <cfloat>

#include "Util/IM/XQIMManager.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQCashierService.h"
#include "api/room/ATRoomSolveQueueFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/base/Dispatch.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr kit::Color kPanelBackground = kit::Color::fromHex(0x21232B);
constexpr kit::Color kPanelGiftColor = kit::Color::fromHex(0xFFD200);
// Both the start of the stack and the step between rows use this height, so the last row ends
// exactly at the view's bottom edge.
constexpr double kPanelLineHeight = 22;

// Types 3 and 2 are departures and return early without a gift name or count; every other type
// reads as a normal gift.
std::string liveGiftLine(const XQLiveMsgGiftModel& gift)
{
    if (gift.type == 3)
        return gift.userInfo.userName + " 默默地离开";
    if (gift.type == 2)
        return gift.userInfo.userName + " 潇洒地走了，并赏了主播";
    std::string line = gift.userInfo.userName + " 送给了主播" + gift.gift.name;
    // A count of 1 already shows as " x1"; 0 or less leaves the suffix out.
    if (gift.continueHitNumber >= 1)
        line += " x" + std::to_string(gift.continueHitNumber);
    return line;
}

} // namespace

// --- Lines ------------------------------------------------------------------------------------------

std::shared_ptr<XQLiveLinesView> XQLiveLinesView::create(size_t maxLines)
{
    return kit::create<XQLiveLinesView>(maxLines);
}

// The label gets no frame here; layoutSubviews places it, which is why the layout request at the
// end is needed.
void XQLiveLinesView::addLine(const std::string& text, const kit::Color& color)
{
    texts_.push_back(text);
    auto label = kit::Label::create();
    label->setText(text);
    label->setFont(XQTheme::fontRegular(13));
    label->setTextColor(color);
    labels_.push_back(label);
    addSubview(label);
    // Only the newest lines are on screen; the texts are all kept.
    while (labels_.size() > maxLines_) {
        // The label must leave its superview before the vector drops it, or the view would go on
        // showing a row that is no longer laid out. With a limit of 3, a fourth line removes the
        // first.
        labels_.front()->removeFromSuperview();
        labels_.erase(labels_.begin());
    }
    setNeedsLayout();
}

// Drops the kept texts as well as the visible rows, unlike the trimming in addLine, which touches
// labels only.
void XQLiveLinesView::clear()
{
    texts_.clear();
    for (auto& label : labels_)
        label->removeFromSuperview();
    labels_.clear();
    setNeedsLayout();
}

void XQLiveLinesView::layoutSubviews()
{
    const kit::Rect b = bounds();
    // Rows are stacked up from the bottom: with a height of 110 and 3 labels, y starts at 110 - 66
    // = 44 and the rows lie at 44, 66 and 88. When the rows need more than the height, y starts
    // negative and the oldest ones run past the top.
    double y = b.height() - kPanelLineHeight * static_cast<double>(labels_.size());
    for (auto& label : labels_) {
        label->setFrame({12, y, b.width() - 24, kPanelLineHeight});
        y += kPanelLineHeight;
    }
}

// --- Gift panel -----------------------------------------------------------------------------------------

std::shared_ptr<XQLiveGiftPanelController> XQLiveGiftPanelController::initWithRoom(const ATRoomModel& room, bool fullScreen)
{
    return kit::create<XQLiveGiftPanelController>(room, fullScreen);
}

void XQLiveGiftPanelController::loadView()
{
    // The panel lies over the room: its empty area lets touches through while no question is edited.
    auto root = kit::create<TQTransView>();
    // The root asks this controller about touches through touchWithEvent, which answers by whether
    // a question is being edited.
    root->setDelegate(std::static_pointer_cast<XQLiveGiftPanelController>(shared_from_this()));
    setView(root);
}

void XQLiveGiftPanelController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::untouched);
    XQViewController::viewDidLoad();
    // The panel lies over the room: only its own controls show.
    view()->setBackgroundColor(kit::Color::clearColor());
    bottomView_ = XQLiveBottomInteractView::initWithFullScreen(fullScreen_);
    // Stays hidden until updateGifts has filled in the room's question data.
    bottomView_->setHidden(true);
    bottomView_->setDelegate(std::static_pointer_cast<XQLiveGiftPanelController>(shared_from_this()));
    view()->addSubview(bottomView_);
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*bottomView_, false);
    // The constraint starts from the stored offset, so a bottomViewAnimateOffset call made before
    // the view was loaded still takes effect.
    bottomRight_ = kit::rightAnchor(bottomView_).constraintEqualToAnchor(kit::rightAnchor(view()), bottomOffset_);
    const kit::Size size = bottomView_->viewSize();
    kit::LayoutConstraint::activateConstraints({
        bottomRight_,
        kit::bottomAnchor(bottomView_).constraintEqualToAnchor(kit::bottomAnchor(view()), -15),
        kit::widthAnchor(bottomView_).constraintEqualToConstant(size.width),
        kit::heightAnchor(bottomView_).constraintEqualToConstant(size.height),
    });

    auto root = view();
    auto apply = applyConsultingView();
    root->addSubview(apply);
    kit::makeConstraints(apply, [&](kit::ConstraintMaker& make) {
        make.left().right().equalTo(root);
        make.height().equalTo(kApplyViewHeight);
    });
    // A positive constant equal to the form's own height puts its top edge on the root's bottom
    // edge, so it waits just below the screen. placeApplyView later changes this same constraint.
    applyBottom_ = kit::bottomAnchor(apply).constraintEqualToAnchor(kit::bottomAnchor(root), kApplyViewHeight);
    kit::LayoutConstraint::activateConstraints({applyBottom_});
    std::weak_ptr<XQLiveGiftPanelController> weak = std::static_pointer_cast<XQLiveGiftPanelController>(shared_from_this());
    auto& center = kit::NotificationCenter::defaultCenter();
    keyboardShowObserver_ = center.addObserver(kit::kKeyboardWillShowNotification, [weak](const kit::Notification& n) {
        if (auto self = weak.lock())
            self->keyboardWillShow(n);
    });
    keyboardHideObserver_ = center.addObserver(kit::kKeyboardWillHideNotification, [weak](const kit::Notification&) {
        if (auto self = weak.lock())
            self->keyboardWillHide();
    });
}

// Loading comes first because bottomView_ is created in viewDidLoad. That load may build the form
// from the previous room_, so the form is then updated explicitly with the new room.
void XQLiveGiftPanelController::updateGifts(const ATRoomDetailModel& detail)
{
    loadViewIfNeeded();
    room_ = detail.room;
    applyConsultingView()->update(detail.room);
    bottomView_->fillApply(detail.question);
    bottomView_->setHidden(false);
    giftsFilled_ = true;
}

void XQLiveGiftPanelController::bottomViewAnimateOffset(double offset)
{
    bottomOffset_ = offset;
    // Before the view is loaded only the number is kept; returning here also avoids touching
    // view() too early.
    if (!bottomRight_)
        return;
    // The new constant alone moves nothing at once; the layout pass inside the animation block is
    // what makes the change glide.
    bottomRight_->setConstant(offset);
    std::weak_ptr<kit::View> weak = view();
    kit::ViewAnimation::animateWithDuration(0.25, [weak] {
        if (auto v = weak.lock())
            v->layoutIfNeeded();
    });
}

void XQLiveGiftPanelController::liveBottomInteractViewWillComment()
{
    if (auto d = delegate_.lock())
        d->giftViewControllerWillComment();
}

void XQLiveGiftPanelController::liveBottomInteractViewDidExpandGifts()
{
    // FIXME: the gift list of the gifts panel; the balance is shown meanwhile.
    KQUtil::showText("礼物即将上线", view());
}

// --- The paid question -------------------------------------------------------------------------------------

const std::shared_ptr<XQLiveApplyConsultingView>& XQLiveGiftPanelController::applyConsultingView()
{
    // Built on first use, since viewDidLoad, updateGifts and the touch handling can each be the
    // first to need it. Later calls return the same form, so a changed room has to reach it
    // through update.
    if (!applyConsultingView_) {
        applyConsultingView_ = XQLiveApplyConsultingView::initWithRoom(room_);
        applyConsultingView_->delegate = std::static_pointer_cast<XQLiveGiftPanelController>(shared_from_this());
    }
    return applyConsultingView_;
}

void XQLiveGiftPanelController::liveBottomInteractViewWillFillQuestion(const ATGiftModel& price)
{
    XQAnalytics::recordEventVersion2Value("live", "tapAskQuestion");
    std::weak_ptr<kit::View> weakRoot = view();
    kit::ViewAnimation::animateWithDuration(0.25, [weakRoot] {
        if (auto root = weakRoot.lock())
            root->setBackgroundColor(colorFromHex(0x000000, 0.6));
    });
    // Must be set before the form takes the focus: keyboardWillShow ignores the keyboard while
    // this flag is false, and the form would stay below the screen.
    doingEdit_ = true;
    applyConsultingView()->setQuestionModel(price);
    applyConsultingView()->setIsFirstRes(true);
}

// Moves the form's bottom edge relative to the root's: negative values lift it, and
// kApplyViewHeight hides it again. Does nothing until viewDidLoad has made the constraint.
void XQLiveGiftPanelController::placeApplyView(double bottom)
{
    if (!applyBottom_)
        return;
    std::weak_ptr<kit::View> weakRoot = view();
    auto constraint = applyBottom_;
    kit::ViewAnimation::animateWithDuration(0.25, [weakRoot, constraint, bottom] {
        constraint->setConstant(bottom);
        if (auto root = weakRoot.lock())
            root->layoutIfNeeded();
    });
}

void XQLiveGiftPanelController::keyboardWillShow(const kit::Notification& notification)
{
    // Other inputs in the room raise the keyboard too, and the flag keeps the form down for those.
    // A keyboard 300 high gives -300, so the form rests on its top edge.
    if (doingEdit_)
        placeApplyView(-kit::keyboardEndFrame(notification).size.height);
}

void XQLiveGiftPanelController::keyboardWillHide()
{
    if (!doingEdit_)
        return;
    placeApplyView(kApplyViewHeight);
    doingEdit_ = false;
}

// The answer is the editing state at the moment of the touch, wherever the touch lands. Ending the
// edit is put off by 0.1 seconds, so the state does not change while this touch is still being
// handled.
std::optional<bool> XQLiveGiftPanelController::touchWithEvent(kit::Point, const kit::Event*)
{
    const bool editing = applyConsultingView()->isFirstRes();
    if (editing) {
        std::weak_ptr<XQLiveGiftPanelController> weak = std::static_pointer_cast<XQLiveGiftPanelController>(shared_from_this());
        kit::dispatch::after(0.1, [weak] {
            if (auto self = weak.lock())
                self->cancelApplyConsulting();
        });
    }
    return editing;
}

void XQLiveGiftPanelController::cancelApplyConsulting()
{
    // Several touches within the delay can each schedule a cancel; the first one ends the edit and
    // the others stop here.
    if (!applyConsultingView()->isFirstRes())
        return;
    std::weak_ptr<kit::View> weakRoot = view();
    kit::ViewAnimation::animateWithDuration(0.25, [weakRoot] {
        if (auto root = weakRoot.lock())
            root->setBackgroundColor(kit::Color::clearColor());
    });
    applyConsultingView()->setIsFirstRes(false);
}

void XQLiveGiftPanelController::liveApplyConsultingWillCancelInput()
{
    // Outside full screen this request is ignored and the edit goes on.
    if (fullScreen_)
        cancelApplyConsulting();
}

void XQLiveGiftPanelController::showQuestionAlert(const std::string& title, const std::string& subTitle)
{
    // The member keeps the alert's owner alive after this method returns; a later alert replaces
    // it.
    alertWindow_ = XQAlertWindow::makeWithTitle(title, subTitle, "确定", [] {});
    // Above every other window of the application.
    alertWindow_->window()->setWindowLevel(FLT_MAX);
    alertWindow_->showWindow();
}

void XQLiveGiftPanelController::liveApplyConsultingViewDidApply(const std::string& question,
                                                                const ATGiftModel& questionModel, int64_t appendAmount)
{
    // The search also gives npos for an empty string, so that case and one of only spaces and tabs
    // both stop here, before any coins are taken.
    if (question.find_first_not_of(" \t") == std::string::npos) {
        showQuestionAlert("问题不能为空", "");
        return;
    }
    // With a price of 100 and 20 added, 120 is charged locally while the request carries 20 and
    // the gift's id.
    const int64_t total = questionModel.amount + appendAmount;
    // A failed payment closes the editor and sends nothing, so there is nothing to refund on this
    // path.
    if (!XQCashierService::sharedInstance().pay(total)) {
        cancelApplyConsulting();
        return;
    }
    KQUtil::showHud(view());
    std::weak_ptr<XQLiveGiftPanelController> weak = std::static_pointer_cast<XQLiveGiftPanelController>(shared_from_this());
    // The server charges price + added coin; "amount" names the added coin only.
    ATRoomSolveQueueFacade().solveQueueamount(
        static_cast<int32_t>(appendAmount), questionModel.giftId, room_.roomId, question,
        [weak, total](std::shared_ptr<ATRoomSolveQueueResult> result, std::optional<kit::Error>, kit::LazyJson) {
            // The charged total travels with the callback, so a refusal gives back exactly what
            // was taken even if the form has changed since.
            if (auto self = weak.lock())
                self->questionAnswered(total, result);
        });
}

// Settles the local charge: status 200 keeps it, any other status refunds it, and a missing result
// neither keeps nor refunds it but reloads the profile.
void XQLiveGiftPanelController::questionAnswered(int64_t paid, const std::shared_ptr<ATRoomSolveQueueResult>& result)
{
    KQUtil::hideHud(view());
    if (!result) {
        // Whether the server charged is unknown: its profile tells the balance.
        KQUserManager::sharedInstance().saveUserInfo();
        return;
    }
    if (result->status == 200) {
        const ATSolveQueueModel& queued = result->data;
        if (auto host = delegate_.lock())
            host->enterInteractPool(queued);
        // A record without a positive user id is not saved over the member's own data.
        if (queued.userInfo.userId >= 1)
            saveUserInfo(queued.userInfo);
        XQIMCommonModel message(XQIMType::EnterInteractPool,
                                XQLiveMsgEnterInteractPoolModel::initWithQuestion(queued.question, queued.userInfo,
                                                                                  queued.solveQueueId, queued.amount));
        std::weak_ptr<XQLiveGiftPanelController> weak = std::static_pointer_cast<XQLiveGiftPanelController>(shared_from_this());
        XQIMManager::shareInstance().sendLiveDialog(message, [weak](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            // The send result is ignored: the question is already queued on the server, so the
            // input is cleared and the editor closed either way. After a refusal the text stays
            // for another try.
            self->applyConsultingView()->setQuestionInput("");
            self->cancelApplyConsulting();
        });
        XQAnalytics::recordEventVersion2Value("live", "commitQuestion");
        return;
    }
    struct Refusal {
        int32_t status;
        const char* title;
        const char* subTitle;
    };
    static constexpr Refusal kRefusals[] = {{1202, "有人正在提问中", "请稍后再来"},
                                            {1203, "主播正在休息", "请稍后再来"},
                                            {1216, "提问排队已满", "约3分钟后再试"},
                                            {1301, "余额不足", ""}};
    // Listed statuses get a fixed alert; any other falls back to the server's own message as a
    // toast.
    const auto* refusal = std::find_if(std::begin(kRefusals), std::end(kRefusals),
                                       [&](const Refusal& r) { return r.status == result->status; });
    if (refusal != std::end(kRefusals))
        showQuestionAlert(refusal->title, refusal->subTitle);
    else
        KQUtil::showText(result->msg, view());
    // Reached for each refusal, listed or not, because the coins were taken before the request was
    // sent.
    XQCashierService::sharedInstance().refund(paid);
}
