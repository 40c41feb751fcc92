/*
 * Runs the landscape live screen by stacking the room header, the chat bar and the gift layer at
 * full size. setup() creates these three controllers, and viewDidLoad wires them up, starts
 * observing messages and then picks the first room mode and speaking state. Incoming messages
 * change that state through processingMessage. setRoomMode passes each mode on to the gift layer
 * and the header, while blackListType_ and limitMsg_ decide whether the member may write.
 */
#include "Controller/Live/XQLiveRoomFullscreenViewController.h"

#include "Util/VexorConstants.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "kit/base/Date.h"
#include "kit/base/Log.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"

namespace {

// 30 minutes in seconds; the message shown for a stored ban names the same 30 and has to change
// with it.
constexpr double kFullscreenBanSeconds = 1800;
constexpr int kFullscreenLandscape = 3;

// The ban is kept by the portrait room of the same host (its record is named after the host).
std::optional<double> storedBan(const ATRoomModel& room)
{
    // The name must match the record the portrait room writes: for host id 7 it is
    // "XQLiveRoomMainController_7".
    auto record = RZAutoCodingWarp::readFromFileName("XQLiveRoomMainController_" + std::to_string(room.kol.kolId));
    auto& dict = record->modelDict();
    auto it = dict.find("speakForbidden");
    // A missing entry, one without JSON and one that is not a number all count as no ban.
    if (it == dict.end() || !it->second.json() || !it->second.json()->is_number())
        return std::nullopt;
    return it->second.json()->get<double>();
}

} // namespace

std::shared_ptr<XQLiveRoomFullscreenViewController> XQLiveRoomFullscreenViewController::initWithRoomDetail(
    ATRoomDetailModel detail)
{
    return kit::create<XQLiveRoomFullscreenViewController>(std::move(detail));
}

XQLiveRoomFullscreenViewController::~XQLiveRoomFullscreenViewController()
{
    kit::log::debug("XQLiveRoomFullscreenViewController 释放了");
}

void XQLiveRoomFullscreenViewController::setup()
{
    XQViewController::setup();
    myself_ = KQUserManager::sharedInstance().getUserInfo();
    // The header gets a room object of its own, copied from the detail, so changes it makes there
    // do not reach roomDetailModel_.
    headerController_ = XQLiveHeaderController::initWithModel(std::make_shared<ATRoomModel>(roomDetailModel_.room));
    headerController_->setFullScreen(true);
    giftController_ = XQGiftLayer::make(roomDetailModel_.room, true);
    replyController_ = XQChatReplyViewController::init("和大家说点什么", false);
}

void XQLiveRoomFullscreenViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setDeviceOrientation(kFullscreenLandscape);
    auto root = view();
    auto self = std::static_pointer_cast<XQLiveRoomFullscreenViewController>(shared_from_this());
    root->addSubview(headerController_->view());
    kit::makeConstraints(headerController_->view(), [&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
    // The recogniser belongs to the header's view, which this screen keeps alive through
    // headerController_. A strong capture would close a cycle and the screen would never be freed.
    std::weak_ptr<XQLiveRoomFullscreenViewController> weak = self;
    // The video takes a tap to start writing (the header has no tap of its own in full screen).
    headerController_->view()->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
        [weak](kit::GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->startEditing();
        }));
    root->addSubview(replyController_->view());
    replyController_->setChatDelegate(self);
    replyController_->setDelegate(self);
    // This screen applies the ban itself (at the tap and at the send), so the bar, which holds every
    // text back until its host opens it, is opened for good.
    replyController_->setBlackListType(XQChatReplyViewController::XQChatBlacklistType::outList, "");
    // A starting value that blocks writing during the build; the ban check at the end replaces it
    // before this method returns.
    setBlackListType(XQChatBlacklistType::failed, "加入聊天失败");
    replyController_->setTopViewController(self);
    // The bar's view spans the whole screen, so it stays hidden until startEditing shows it.
    replyController_->view()->setHidden(true);
    kit::makeConstraints(replyController_->view(), [&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
    auto giftView = giftController_->layerController().view();
    root->addSubview(giftView);
    kit::makeConstraints(giftView, [&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
    giftController_->setDelegate(self);
    setupMessageReceiving();

    const ATKolModel& kol = roomDetailModel_.room.kol;
    // The room may be entered in the middle of a consultation. The header then gets the question
    // and a matching enter message before the mode changes, the same order as in
    // processingMessage.
    if (kol.status == 1) {
        auto q = std::make_shared<ATSolveModel>(kol.solve);
        headerController_->setCurrentQuestion(q);
        headerController_->setEnterConsulterModel(
            std::make_shared<XQLiveMsgEnterConsultingModel>(XQLiveMsgEnterConsultingModel::initWithSolve(*q)));
        setRoomMode(XQLiveRoomMode::otherConsulting);
    } else {
        setRoomMode(XQLiveRoomMode::audience);
    }

    auto banned = storedBan(roomDetailModel_.room);
    // The record holds the start of the ban. One stored at 10000 still holds at 11800 (10000 +
    // 1800) and is over at 11801.
    if (banned && kit::date::now() <= *banned + kFullscreenBanSeconds) {
        setBlackListType(XQChatBlacklistType::forbidSpeaking, "你已被禁言" + std::to_string(30) + "分钟");
        // While a stored ban runs, the gift layer is hidden and its gifts are not loaded; the
        // other branch fills it.
        giftView->setHidden(true);
    } else {
        setBlackListType(XQChatBlacklistType::outList, "");
        giftController_->updateGifts(roomDetailModel_);
    }
}

// State and text are set together, so the toast shown on a blocked attempt gives the reason for
// the current state.
void XQLiveRoomFullscreenViewController::setBlackListType(XQChatBlacklistType type, std::string message)
{
    blackListType_ = type;
    limitMsg_ = std::move(message);
}

void XQLiveRoomFullscreenViewController::setRoomMode(XQLiveRoomMode mode)
{
    // Mode changes go through here, because the gift layer and the header each have to be told as
    // well; setting roomMode_ alone would leave them behind.
    roomMode_ = mode;
    giftController_->setRoomMode(mode);
    headerController_->setRoomMode(mode);
}

void XQLiveRoomFullscreenViewController::setupMessageReceiving()
{
    auto self = std::static_pointer_cast<XQLiveRoomFullscreenViewController>(shared_from_this());
    // These are the four kinds processingMessage handles; a new branch there needs its type added
    // here too.
    for (XQIMType type : {XQIMType::EnterConsultingMode, XQIMType::ForbidSpeaking, XQIMType::CloseConsultingMode,
                          XQIMType::LiveEnd})
        XQIMManager::shareInstance().addObserver(self, type);
}

void XQLiveRoomFullscreenViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // The bar's view was added by hand, so its controller is told of the appearance here. Each
    // begin needs its matching end.
    replyController_->beginAppearanceTransition(true, animated);
    replyController_->endAppearanceTransition();
    // The bar shows while its keyboard is up and goes once it is down.
    replyController_->ownerWillAppear();
}

void XQLiveRoomFullscreenViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    replyController_->beginAppearanceTransition(false, animated);
    replyController_->endAppearanceTransition();
    replyController_->ownerWillDisappear();
}

void XQLiveRoomFullscreenViewController::startEditing()
{
    // Both the tap on the video and the gift layer's comment request come through here, so one
    // check covers both. Any state other than outList shows its reason and leaves the bar hidden.
    if (blackListType_ != XQChatBlacklistType::outList) {
        KQUtil::showText(limitMsg_, view());
        return;
    }
    replyController_->view()->setHidden(false);
    replyController_->replyBecomeFirstResponseder();
}

void XQLiveRoomFullscreenViewController::giftViewControllerWillComment()
{
    startEditing();
}

void XQLiveRoomFullscreenViewController::replyViewControllerKeyboardPopUp(bool up, double)
{
    // Follows the keyboard: the bar disappears however the keyboard was put away, and the next
    // startEditing shows it again.
    replyController_->view()->setHidden(!up);
}

void XQLiveRoomFullscreenViewController::chatReplyViewControllerDidSendText(const std::string& text)
{
    // Checked again at the send, because a ban can arrive while the member is typing. The text is
    // then dropped and editing ends.
    if (blackListType_ != XQChatBlacklistType::outList) {
        KQUtil::showText(limitMsg_, view());
        replyController_->cancelEdit();
        return;
    }
    XQIMCommonModel message(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent(text, myself_));
    // The header shows the member's own line at once, without waiting for the result of the send.
    headerController_->processingMessage(message);
    XQIMManager::shareInstance().sendLiveDialog(message, [](bool) {});
    replyController_->cancelEdit();
    XQAnalytics::recordEventVersion2Value("live", "audienceSendMsg");
}

// Each branch requires both the attachment type and the category to fit, so a message in which the
// two disagree changes nothing.
void XQLiveRoomFullscreenViewController::processingMessage(const XQIMCommonModel& model)
{
    if (auto* enter = std::get_if<XQLiveMsgEnterConsultingModel>(&model.attachment);
        enter && model.category() == XQIMType::EnterConsultingMode) {
        // The message carries loose fields, so a question is put together from them. Its solveId
        // is what a later close message is compared with.
        auto q = std::make_shared<ATSolveModel>();
        q->userInfo = enter->userInfo;
        q->question = enter->question;
        q->formatTime = std::to_string(model.time);
        q->solveId = static_cast<int32_t>(enter->solveId);
        headerController_->setCurrentQuestion(q);
        headerController_->setEnterConsulterModel(
            std::make_shared<XQLiveMsgEnterConsultingModel>(XQLiveMsgEnterConsultingModel::initWithSolve(*q)));
        setRoomMode(XQLiveRoomMode::otherConsulting);
    }
    if (auto* close = std::get_if<XQLiveMsgCloseConsultingModel>(&model.attachment);
        close && model.category() == XQIMType::CloseConsultingMode && roomMode_ == XQLiveRoomMode::otherConsulting) {
        // Only the host, or the asker of the running consultation, closes it, and only that one.
        const std::shared_ptr<ATSolveModel>& current = headerController_->currentQuestion();
        const int32_t sender = close->userInfo.userId;
        const bool fromHost = sender != 0 && sender == roomDetailModel_.room.kol.userInfo.userId;
        const bool fromAsker = current && sender != 0 && sender == current->userInfo.userId;
        // With host 7, asker 9 and consultation 41 running, a close of 41 from 7 or 9 returns to
        // audience mode. A close of 40, or one from member 12, is ignored, as is a sender id of 0.
        if (current && close->solveId == current->solveId && (fromHost || fromAsker))
            setRoomMode(XQLiveRoomMode::audience);
    }
    if (std::holds_alternative<XQLiveMsgLiveEndModel>(model.attachment) && model.category() == XQIMType::LiveEnd)
        dismissViewController(true);
    // The ban applies only when it names the logged-in member. The id 0 is ruled out first, so a
    // message without a member cannot match a user whose own id is 0.
    if (auto* ban = std::get_if<XQLiveMsgForbidModel>(&model.attachment);
        ban && model.category() == XQIMType::ForbidSpeaking && ban->userInfo.userId != 0 &&
        ban->userInfo.userId == KQUserManager::sharedInstance().getUserInfo().userId)
        setBlackListType(XQChatBlacklistType::forbidSpeaking, "你已被禁言");
}
