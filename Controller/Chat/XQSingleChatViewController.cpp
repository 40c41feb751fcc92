/*
 * Runs one private chat: message bubbles in a table, an input bar, history paging, sending text
 * and pictures, and blacklisting or reporting the peer. dialogArray_ holds the messages oldest
 * first, one table row per entry, so a change to it is followed by a matching table call. Text
 * goes into the array and out through sendMessage at once; a picture first goes to an uploader
 * held in imageUploaderDict_ and is sent from chatImageUploadDidFinish. A message's messageId ties
 * together its row, its uploader and the copy that is sent.
 */
#include "Controller/Chat/XQSingleChatViewController.h"

#include "Model/Routes/MeRoutes.h"
#include "Tools/Compose/XQChatPictureViewer.h"
#include <algorithm>
#include <charconv>

#include "Controller/Base/XQNavItemTool.h"
#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQIMParser.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQRestrictManager.h"
#include "Util/XQUtil.h"
#include "View/Chat/XQChatDialogImageCell.h"
#include "View/Chat/XQChatDialogImageRightCell.h"
#include "View/Chat/XQChatDialogTextCell.h"
#include "api/users/ATUsersAddRestrictionFacade.h"
#include "api/users/ATUsersIsImFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Fatal.h"
#include "kit/base/WeakAction.h"
#include "kit/services/IMClient.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/RefreshControl.h"
#include "kit/ui/Screen.h"

namespace {
// The table's top inset, used both at load and in setInsets, so that keyboard changes move the
// bottom edge alone.
constexpr double kTopInset = 64;
constexpr const char* kBlacklistedText = "你已被加入黑名单";

bool isTextType(int64_t type)
{
    return type == static_cast<int64_t>(XQChatMessageType::text) ||
           type == static_cast<int64_t>(XQChatMessageType::blacklistNotice);
}
} // namespace

std::shared_ptr<XQSingleChatViewController>
XQSingleChatViewController::initWithTargetUser(const ATUsersModel& targetUser, std::shared_ptr<kit::IMConversation> conv)
{
    // The other methods use conversation_ without a null test, so the rule is enforced once, here.
    if (!conv)
        kit::fatal("XQSingleChatViewController needs a conversation");
    return kit::create<XQSingleChatViewController>(targetUser, std::move(conv));
}

// The logged-in user is read once, at construction. It may be empty, and the send methods then
// return without adding a row.
XQSingleChatViewController::XQSingleChatViewController(ATUsersModel targetUser,
                                                       std::shared_ptr<kit::IMConversation> conversation)
    : targetUser_(std::move(targetUser)), conversation_(std::move(conversation)),
      replyController_(XQChatReplyViewController::init("", true)), myself_(KQUserManager::sharedInstance().loginUser())
{}

XQSingleChatViewController::~XQSingleChatViewController() = default;

// --- Building the screen ----------------------------------------------------------------------------

void XQSingleChatViewController::viewDidLoad()
{
    setDonotCache(true);
    setDonotAddRefresh(true);
    XQTableViewController::viewDidLoad();
    setTitle(targetUser_.userName);
    // Handlers for the bar button, the notification and the refresh control are stored beyond this
    // call; a weak reference keeps them from holding the chat alive.
    std::weak_ptr<XQSingleChatViewController> weak = kit::sharedFrom(this);
    rightNavItems_ = XQNavItemTool::makeWithTarget(weak,
        kit::weakAction(weak, &XQSingleChatViewController::rightNavItemTaped));
    navigationItem().setRightBarButtonItems(rightNavItems_->registorRightItem("举报", XQTheme::lightGrayText));

    auto self = kit::sharedFrom(this);
    view()->addSubview(replyController_->view());
    // This controller takes both delegate roles of the input bar; typed text, chosen pictures and
    // changes of keyboard or bar height arrive in its methods further down.
    replyController_->setTopViewController(weak_from_this());
    replyController_->setChatDelegate(std::static_pointer_cast<XQChatReplyViewControllerDelegate>(self));
    replyController_->setDelegate(std::static_pointer_cast<KQPostReplyViewControllerDelegate>(self));

    newMessageToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        XQNewConversationNotification, [weak](const kit::Notification& notification) {
            if (auto self = weak.lock())
                self->didReceiveNewMessage(notification);
        });
    // The answer comes later and may lock the input bar; until then the bar stays as it was
    // created.
    requestBlacklistState();

    auto table = tableView();
    refreshControl_ = kit::RefreshControl::create();
    refreshControl_->attachTo(table);
    refreshControl_->addTarget(
        kit::weakAction(weak, &XQSingleChatViewController::loadHistoryMessages),
        kit::ControlEvents::valueChanged);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    table->setBackgroundColor(XQTheme::background);
    // The bottom inset equals the input bar's height, so the last bubble can scroll clear of the
    // bar.
    table->setContentInset({kTopInset, 0, inputHeight_, 0});
    table->setShowsVerticalScrollIndicator(false);
    // Left cells show the peer's messages and right cells the member's own; cellForRowAtIndexPath
    // picks among these four identifiers.
    table->registerCell(textLeftCellIdent, [](const std::string& ident) {
        return XQChatDialogTextCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    table->registerCell(textRightCellIdent, [](const std::string& ident) {
        return XQChatDialogTextRightCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    table->registerCell(imageLeftCellIdent, [](const std::string& ident) {
        return XQChatDialogImageCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    table->registerCell(imageRightCellIdent, [](const std::string& ident) {
        return XQChatDialogImageRightCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
}

void XQSingleChatViewController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    // The input bar is placed again after each layout pass, so it follows changes in the size of
    // the host view.
    replyController_->placeInHost();
}

void XQSingleChatViewController::viewWillAppear(bool animated)
{
    replyController_->ownerWillAppear();
    XQTableViewController::viewWillAppear(animated);
    // The newest page loads while bonus_ is 1, and the flag is cleared before the request. Coming
    // back from a pushed screen therefore does not append the same page a second time.
    if (bonus_ != 1)
        return;
    bonus_ = 0;
    loadNewestPage();
}

void XQSingleChatViewController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    // Repeats the scroll of loadNewestPage, this time without animation. The flag is used up here,
    // so later appearances leave the member's scroll position alone.
    if (!scrollToFootOnAppear_ || dialogArray_.empty())
        return;
    scrollToFootOnAppear_ = false;
    tableView()->scrollToRowAtIndexPath({0, static_cast<int64_t>(dialogArray_.size()) - 1},
                                        kit::TableViewScrollPosition::bottom, false);
}

void XQSingleChatViewController::viewWillDisappear(bool animated)
{
    replyController_->ownerWillDisappear();
    XQTableViewController::viewWillDisappear(animated);
    // Messages that came in while the chat was open were seen, so the conversation's unread count
    // is cleared on the way out.
    XQChatManager::sharedInstance().clearConversUnread(conversation_->conversationId());
}

// --- History and receiving ----------------------------------------------------------------------------

void XQSingleChatViewController::loadNewestPage()
{
    auto& chat = XQChatManager::sharedInstance();
    std::weak_ptr<XQSingleChatViewController> weak = kit::sharedFrom(this);
    chat.fetchMessage(conversation_, pageSize, [weak](auto messages, std::optional<kit::Error> error) {
        auto self = weak.lock();
        if (!self)
            return;
        // A failure shows a notice and leaves the array and table as they were; an empty page is
        // no failure and changes nothing either.
        if (error) {
            KQUtil::showText("获取历史消息失败", self->view());
            return;
        }
        if (!messages || messages->empty())
            return;
        // Messages run from oldest to newest, so back() is the latest one and is recorded as the
        // conversation's last message.
        XQChatManager::sharedInstance().updateLastMessage(self->conversation_, messages->back());
        for (auto& model : XQChatMessageModel::modelsFromMessages(*messages))
            self->dialogArray_.push_back(std::move(model));
        auto table = self->tableView();
        table->reloadData();
        table->scrollToRowAtIndexPath({0, static_cast<int64_t>(self->dialogArray_.size()) - 1},
                                      kit::TableViewScrollPosition::bottom, true);
        self->scrollToFootOnAppear_ = true; // again once the table has its place on screen
    });
}

void XQSingleChatViewController::loadHistoryMessages()
{
    // With no row there is no oldest message to page back from. The refresh control must still be
    // told to stop, or it would keep spinning.
    if (dialogArray_.empty()) {
        refreshControl_->endRefreshing();
        return;
    }
    const auto& oldest = dialogArray_.front();
    // Multiplies by 1000 after widening to 64 bits: a time of 1,700,000,000 becomes
    // 1,700,000,000,000, which a 32-bit product could not hold.
    const int64_t timestamp = static_cast<int64_t>(oldest->time) * 1000;
    std::weak_ptr<XQSingleChatViewController> weak = kit::sharedFrom(this);
    XQChatManager::sharedInstance().fetchHistoryMessages(
        conversation_, pageSize, timestamp, oldest->messageId, [weak](auto messages, std::optional<kit::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            // Comes before the error test so that the refresh control stops after a failed request
            // too.
            self->refreshControl_->endRefreshing();
            if (error || !messages)
                return;
            auto table = self->tableView();
            // Measures the offset from the foot of the content, which does not change when rows
            // are added above. With height 1000 and offset 100 this is 900; if older rows add 400,
            // the new offset is 1400 - 900 = 500. The max below stops a pulled-down table from
            // resting above its top inset: -120 becomes -64.
            const double fromBottom = table->contentSize().height - table->contentOffset().y;
            auto older = XQChatMessageModel::modelsFromMessages(*messages);
            self->dialogArray_.insert(self->dialogArray_.begin(), older.begin(), older.end());
            table->reloadData();
            // The rows in view stay where they were.
            table->setContentOffset({0, std::max(-table->contentInset().top, table->contentSize().height - fromBottom)});
        });
}

void XQSingleChatViewController::didReceiveNewMessage(const kit::Notification& notification)
{
    auto received = std::static_pointer_cast<XQNewConversation>(notification.object);
    if (!received || !received->message || !received->conversation ||
        received->conversation->conversationId().empty())
        return;
    // The notification is posted for other conversations as well; those belong to the list page,
    // not to this chat.
    if (received->conversation->conversationId() != conversation_->conversationId())
        return;
    auto model = XQChatMessageModel::initWithMessage(*received->message);
    // A notice sent by the peer means the peer has blacklisted this member, so the input bar is
    // locked and the bubble's text is replaced. The sender's id is compared so that a notice
    // naming someone else does not lock the bar.
    if (model->type == static_cast<int64_t>(XQChatMessageType::blacklistNotice) &&
        model->userInfo.userId == targetUser_.userId) {
        replyController_->setBlackListType(XQChatReplyViewController::XQChatBlacklistType::inList, kBlacklistedText);
        model->content = "你已经被我拉入黑名单";
    }
    // The model is moved into the array, so it must not be used after this line.
    dialogArray_.push_back(std::move(model));
    showNewestRow();
}

void XQSingleChatViewController::showNewestRow()
{
    // Expects that exactly one message has just been appended, since it announces a single
    // inserted row. With five messages after the append, that row is index 4.
    auto table = tableView();
    const kit::IndexPath last{0, static_cast<int64_t>(dialogArray_.size()) - 1};
    table->insertRowsAtIndexPaths({last}, kit::TableViewRowAnimation::none);
    table->scrollToRowAtIndexPath(last, kit::TableViewScrollPosition::bottom, true);
}

// --- Table --------------------------------------------------------------------------------------------

std::shared_ptr<XQChatMessageModel> XQSingleChatViewController::modelAt(int64_t row) const
{
    // Out-of-range rows give null instead of failing. Callers rely on this when they ask for row -
    // 1 of the first message, which has no predecessor.
    if (row < 0 || row >= static_cast<int64_t>(dialogArray_.size()))
        return nullptr;
    return dialogArray_[static_cast<size_t>(row)];
}

int64_t XQSingleChatViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dialogArray_.size());
}

std::optional<double> XQSingleChatViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    auto model = modelAt(path.row);
    if (!model)
        return 0.0;
    // A height of 1.0 or more was measured earlier and is reused; a smaller value means the row
    // still has to be measured.
    if (model->cellHeight >= 1.0)
        return model->cellHeight;
    std::shared_ptr<XQChatDialogBaseCell> prototype;
    // The left-side cell classes measure the member's own messages too, so left and right cells
    // must lay out to the same height for the same message.
    if (model->type == static_cast<int64_t>(XQChatMessageType::picture))
        prototype = cellForReuseidentifier<XQChatDialogImageCell>(imageCellIdentForHeight);
    else
        prototype = cellForReuseidentifier<XQChatDialogTextCell>(textCellIdentForHeight);
    prototype->fillDialogForHeight(model, modelAt(path.row - 1));
    model->cellHeight = prototype->rowHeight();
    return model->cellHeight;
}

std::shared_ptr<kit::TableViewCell> XQSingleChatViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                      const kit::IndexPath& path)
{
    auto model = modelAt(path.row);
    // Pictures show as pictures; texts, notices and any type this version does not know as text.
    const bool picture = model && model->type == static_cast<int64_t>(XQChatMessageType::picture);
    const bool own = model && model->isMyself;
    // Two choices give four identifiers: a picture from the member uses the right image cell, a
    // text from the peer the left text cell. A row without a model falls back to the left text
    // cell.
    const char* ident = picture ? (own ? imageRightCellIdent : imageLeftCellIdent)
                                : (own ? textRightCellIdent : textLeftCellIdent);
    auto cell = table.dequeueReusableCellWithIdentifier(ident, path);
    // Set on every dequeue, because a cell may be new or reused; taps on pictures, users and
    // resend come back through this delegate.
    if (auto bubble = std::dynamic_pointer_cast<XQChatDialogBaseCell>(cell))
        bubble->setDelegate(std::static_pointer_cast<XQChatDialogBaseCellDelegate>(kit::sharedFrom(this)));
    return cell;
}

void XQSingleChatViewController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath& path)
{
    auto* bubble = dynamic_cast<XQChatDialogBaseCell*>(&cell);
    if (!bubble)
        return;
    // The previous message goes along with the current one and is null for row 0.
    bubble->fillDialog(modelAt(path.row), modelAt(path.row - 1));
    bubble->layoutIfNeeded(); // the row is placed by now; its views follow the message at once
}

void XQSingleChatViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    // The refresh control follows the pull through the table's scroll events, passed on from here
    // and from scrollViewDidEndDragging. It is null until viewDidLoad creates it, hence the test.
    if (refreshControl_)
        refreshControl_->scrollViewDidScroll();
}

void XQSingleChatViewController::scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate)
{
    XQTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    if (refreshControl_)
        refreshControl_->scrollViewDidEndDragging();
}

// --- Leaving ------------------------------------------------------------------------------------------

void XQSingleChatViewController::tapBackButton()
{
    // An entry in the dictionary is a picture whose upload has not finished, whether still running
    // or failed. Leaving would lose it, so the member is asked first.
    if (imageUploaderDict_.empty()) {
        leave();
        return;
    }
    std::weak_ptr<XQSingleChatViewController> weak = kit::sharedFrom(this);
    alertWindow_ = XQAlertWindow::makeWithTitle("尚有图片未发送成功", std::string("退出将丢失未发送的数据"), "取消", "确定", [] {},
                                                kit::weakAction(weak, &XQSingleChatViewController::leave));
    alertWindow_->showWindow();
}

void XQSingleChatViewController::leave()
{
    // The delegate hears of the closing before the pop starts; the conversation list clears its
    // record of the open chat at this point.
    if (auto listener = delegate.lock())
        listener->singleChatViewControllerDidPop(conversation_);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// --- Keyboard -----------------------------------------------------------------------------------------

void XQSingleChatViewController::setInsets(double bottom, bool indicatorToo)
{
    auto table = tableView();
    kit::EdgeInsets insets{kTopInset, 0, bottom, 0};
    if (indicatorToo)
        KQUtil::change(table, insets);
    else
        table->setContentInset(insets);
}

void XQSingleChatViewController::replyViewControllerKeyboardPopUp(bool up, double height)
{
    if (!up) {
        // With the keyboard gone the input height goes back to its base value as well, even if the
        // bar had grown while typing.
        keyboardHeight_ = 0;
        inputHeight_ = kInputHeight;
        setInsets(kInputHeight, true);
        return;
    }
    keyboardHeight_ = height;
    // The bottom inset is bar plus keyboard: a bar of 50 and a keyboard of 300 give 350. The
    // scroll below then brings the newest message above both.
    setInsets(inputHeight_ + height, true);
    if (!dialogArray_.empty())
        tableView()->scrollToRowAtIndexPath({0, static_cast<int64_t>(dialogArray_.size()) - 1},
                                            kit::TableViewScrollPosition::bottom, true);
}

void XQSingleChatViewController::replyViewControllerUpdateHeight(double height)
{
    inputHeight_ = height;
    // Keeps the keyboard's share when the bar changes height: with a keyboard of 300, growing from
    // 50 to 80 moves the inset from 350 to 380.
    setInsets(keyboardHeight_ + height, false);
}

// --- Sending ------------------------------------------------------------------------------------------

std::shared_ptr<kit::IMTextMessage> XQSingleChatViewController::imMessage(const XQChatMessageModel& model) const
{
    auto message = kit::IMTextMessage::create(model.content, model.attributes(targetUser_));
    // Sent under the bubble's id, so that a failure notice names the row that shows it.
    message->setMessageId(model.messageId);
    return message;
}

void XQSingleChatViewController::sendMessage(const std::shared_ptr<XQChatMessageModel>& model, bool tellDelegateNow)
{
    // tellDelegateNow sets when the conversation list learns of the message: true tells it right
    // after the send is started, as for text; false waits until the send has succeeded, as for
    // pictures.
    std::weak_ptr<XQSingleChatViewController> weak = kit::sharedFrom(this);
    XQChatManager::sharedInstance().sendDialog(
        conversation_, imMessage(*model), [weak, model, tellDelegateNow](bool ok, std::optional<kit::Error>) {
            // The callback holds the model strongly, so the error mark is set even if the chat has
            // been closed in the meantime.
            if (!ok) {
                model->error = true;
                return;
            }
            auto self = weak.lock();
            if (!tellDelegateNow && self)
                if (auto listener = self->delegate.lock())
                    listener->singleChatViewControllerDidSend(self->conversation_, model);
        });
    if (tellDelegateNow)
        if (auto listener = delegate.lock())
            listener->singleChatViewControllerDidSend(conversation_, model);
}

void XQSingleChatViewController::chatReplyViewControllerDidSendText(const std::string& text)
{
    if (!myself_)
        return;
    auto model = XQChatMessageModel::initWithText(text, *myself_);
    // The bubble appears before the send begins, so the member sees the text without waiting for
    // the server.
    dialogArray_.push_back(model);
    showNewestRow();
    sendMessage(model, true);
}

void XQSingleChatViewController::chatReplyViewControllerDidChooseImage(const kit::ImagePtr& image)
{
    if (!image)
        return;
    const double scale = kit::Screen::mainScreen().scale();
    // The target length is 140 points in screen pixels, divided by the image's own scale: on a
    // screen of scale 3, an image of scale 1 gets 420 and one of scale 3 gets 140. Image scales
    // below 1, including 0, count as 1, so there is no division by zero.
    kit::Size thumbSize = XQUtil::scaleSize(image->size(), 140 * scale / std::max(1.0, image->scale()));
    int32_t ownId = 0;
    if (!myself_)
        return;
    // The login id is text, while the message needs a number. The whole string must parse: "123"
    // gives 123, but "12a", an empty string or a value beyond 32 bits ends the method without a
    // row.
    auto [end, ec] = std::from_chars(myself_->userId.data(), myself_->userId.data() + myself_->userId.size(), ownId);
    if (ec != std::errc() || end != myself_->userId.data() + myself_->userId.size())
        return;
    auto thumbnail = KQUtil::scaleImage(image, thumbSize);
    if (!thumbnail)
        return;
    ATUsersModel sender;
    sender.userId = ownId;
    sender.userName = myself_->userName;
    sender.icon = myself_->icon;
    // The bubble is built from the thumbnail, but it is given the full picture's size.
    auto model = XQChatMessageModel::initWithTempImage(thumbnail, image->size(), sender);
    std::string jpeg = image->jpegData(0.5);
    // Nothing has been added to the array, the table or the uploader dictionary yet, so a failed
    // compression needs no clean-up beyond the notice.
    if (jpeg.empty()) {
        KQUtil::showText("图片压缩出错", view());
        return;
    }
    // The upload's file name doubles as the message id. It is set before the uploader is stored,
    // because the dictionary, the resend lookup and the sent message use it. The JPEG's size is
    // also read here, before the data is moved away below.
    model->messageId = XQUtil::imageUploadFileName(*image, jpeg.size());
    auto uploader = XQChatImageUploadController::init(model, image, std::move(jpeg));
    uploader->upload();
    uploader->delegate = std::static_pointer_cast<XQChatImageUploadControllerDelegate>(kit::sharedFrom(this));
    // This entry keeps the uploader and its original picture within reach for a resend, and makes
    // tapBackButton warn before leaving.
    imageUploaderDict_[model->messageId] = uploader;
    dialogArray_.push_back(model);
    showNewestRow();
}

void XQSingleChatViewController::chatImageUploadDidFinish(const std::shared_ptr<XQChatMessageModel>& model)
{
    if (!model)
        return;
    // With the entry gone, the back button no longer warns about this picture. The message itself
    // goes out now, and the list hears of it once the send succeeds.
    imageUploaderDict_.erase(model->messageId);
    sendMessage(model, false);
}

void XQSingleChatViewController::chatDialogCellResendMessage(XQChatDialogBaseCell&,
                                                             const std::shared_ptr<XQChatMessageModel>& model)
{
    std::weak_ptr<XQSingleChatViewController> weak = kit::sharedFrom(this);
    // The alert can stay open for a while, so neither the chat nor the message is kept alive by
    // it; if either is gone, confirming does nothing.
    std::weak_ptr<XQChatMessageModel> weakModel = model;
    alertWindow_ = XQAlertWindow::makeWithTitle("重发该消息?", std::string(), "取消", "确定", [] {}, [weak, weakModel] {
        auto self = weak.lock();
        auto model = weakModel.lock();
        if (!self || !model)
            return;
        // The row is looked up by id at the moment of confirming, since messages that arrived or
        // were loaded meanwhile may have shifted it.
        auto it = std::find_if(self->dialogArray_.begin(), self->dialogArray_.end(),
                               [&](const auto& row) { return row->messageId == model->messageId; });
        if (it == self->dialogArray_.end())
            return;
        const int64_t row = it - self->dialogArray_.begin();
        // A shared reference is taken before the erase, which would otherwise invalidate the
        // iterator and might free the message. The row number above is worked out first for the
        // same reason.
        auto failed = *it;
        self->dialogArray_.erase(it);
        self->tableView()->deleteRowsAtIndexPaths({{0, row}}, kit::TableViewRowAnimation::none);
        if (isTextType(failed->type) && failed->type == static_cast<int64_t>(XQChatMessageType::text)) {
            if (!self->myself_)
                return;
            // Under the failed text's id: should the server have taken the first copy after all (a
            // send that ran out of time on a slow server), the peer still gets one text.
            auto again = XQChatMessageModel::initWithText(failed->content, *self->myself_);
            again->messageId = failed->messageId;
            // The text returns as a new bubble at the foot of the chat, not in its old place.
            self->dialogArray_.push_back(again);
            self->showNewestRow();
            self->sendMessage(again, true);
            return;
        }
        if (failed->type != static_cast<int64_t>(XQChatMessageType::picture))
            return;
        auto uploader = self->imageUploaderDict_.find(failed->messageId);
        if (uploader == self->imageUploaderDict_.end()) {
            KQUtil::showText("重发出错", self->view());
            return;
        }
        // The original picture goes through the normal choosing path again, with a new thumbnail,
        // JPEG and uploader; the old uploader is dropped afterwards.
        auto origin = uploader->second->originImage();
        self->chatReplyViewControllerDidChooseImage(origin);
        self->imageUploaderDict_.erase(failed->messageId);
    });
    alertWindow_->showWindow();
}

// --- Other cells' requests ----------------------------------------------------------------------------

void XQSingleChatViewController::chatDialogCellEnterUserPage(int32_t userId)
{
    // The router builds the profile page from a route value, so this screen needs no knowledge of
    // the page's class. The page may come back null, so it is tested together with the navigation
    // controller.
    auto page = ScreenRouter::shared().make(XQMyPageRoute{.userId = userId});
    if (auto navigation = navigationController(); navigation && page)
        navigation->pushViewController(page, true);
}

void XQSingleChatViewController::chatDialogCellShowImage(const std::shared_ptr<XQChatMessageModel>& model)
{
    auto navigation = navigationController();
    if (!model || !navigation)
        return;
    // For a picture message, content is what the viewer is given to find the picture.
    XQChatShowPicture(navigation, model->content);
}

// --- Blacklist and report -----------------------------------------------------------------------------

void XQSingleChatViewController::requestBlacklistState()
{
    std::weak_ptr<XQSingleChatViewController> weak = kit::sharedFrom(this);
    ATUsersIsImFacade().isImuserId(targetUser_.userId, [weak](std::shared_ptr<ATUsersIsImResult> result,
                                                              std::optional<kit::Error>, kit::LazyJson raw) {
        auto self = weak.lock();
        if (!self || !result)
            return;
        using Type = XQChatReplyViewController::XQChatBlacklistType;
        // A status other than 200 is treated as another kind of limit, and the server's own
        // message is shown in the input bar's place for it.
        if (result->status != 200) {
            self->replyController_->setBlackListType(Type::otherLimit, result->msg);
            return;
        }
        // The raw JSON is examined because the typed result has a data member whether or not the
        // reply carried one.
        const kit::Json& outline = raw.outline();
        if (!outline.is_object() || !outline.contains("data") || !outline["data"].is_object())
            return; // a 200 without its record changes nothing
        // Both outcomes are set explicitly, so a reply that says the member is not blacklisted
        // also lifts an earlier lock.
        if (result->data.isBlacklist >= 1)
            self->replyController_->setBlackListType(Type::inList, kBlacklistedText);
        else
            self->replyController_->setBlackListType(Type::outList, "");
    });
}

void XQSingleChatViewController::rightNavItemTaped()
{
    if (!replyController_->inputTextIsFirstResponder()) {
        showActionSheet();
        return;
    }
    // Editing ends first and the sheet follows half a second later, so the two do not overlap on
    // screen. If the chat is closed in that time, the weak action does nothing.
    replyController_->cancelEdit();
    std::weak_ptr<XQSingleChatViewController> weak = kit::sharedFrom(this);
    kit::dispatch::after(0.5, kit::weakAction(weak, &XQSingleChatViewController::showActionSheet));
}

void XQSingleChatViewController::showActionSheet()
{
    // The sheet is created on first use and kept. Its delegate and fields are filled in again at
    // each showing, before it is configured.
    if (!actionSheet_)
        actionSheet_ = kit::create<XQActionSheetView>();
    actionSheet_->delegate = std::static_pointer_cast<XQActionSheetViewDelegate>(kit::sharedFrom(this));
    actionSheet_->showRestrictButton = true;
    actionSheet_->restrictUserId = targetUser_.userId;
    actionSheet_->configShareWithStyle(XQActionSheetStyle::reportAndBlacklist, nullptr);
}

void XQSingleChatViewController::restrictUser(int32_t userId)
{
    auto& users = KQUserManager::sharedInstance();
    if (!users.loginUser())
        return;
    ATUsersModel profile = users.getUserInfo();
    // A user id of 0 means there is no usable profile to name in the notice, so nothing is sent to
    // the server either.
    if (profile.userId == 0)
        return;
    // The notice is built before the request and carried into its callback. On the peer's side it
    // arrives as a blacklistNotice, which makes didReceiveNewMessage lock the input there. It is
    // not added to dialogArray_, so no bubble appears here.
    auto notice = XQChatMessageModel::initWithBlacklistNoticeUser(profile);
    auto message = imMessage(*notice);
    std::weak_ptr<XQSingleChatViewController> weak = kit::sharedFrom(this);
    XQRestrictManager::sharedInstance().restrictUser(
        userId, [weak, message](std::shared_ptr<ATUsersAddRestrictionResult> result, std::optional<kit::Error>) {
            auto self = weak.lock();
            if (!self || !result)
                return;
            // The server's message is shown for success and refusal alike; the status test below
            // decides whether the notice follows.
            KQUtil::showText(result->msg, self->view());
            if (result->status != 200)
                return; // the notice goes only once the server has the blacklist
            // The second request gets its own weak reference, so the strong self of this callback
            // does not keep the chat alive until the notice is answered.
            std::weak_ptr<XQSingleChatViewController> again = self;
            XQChatManager::sharedInstance().sendDialog(self->conversation_, message,
                                                       [again](bool ok, std::optional<kit::Error>) {
                                                           auto self = again.lock();
                                                           if (!ok && self)
                                                               KQUtil::showText("加入黑名单失败", self->view());
                                                       });
        });
}

void XQSingleChatViewController::reportTrendReply()
{
    XQAnalytics::recordEventVersion2Value("message", "report");
    // A second sheet object is used for the report reasons, so the first sheet's settings stay
    // untouched.
    if (!actionSheet2_)
        actionSheet2_ = kit::create<XQActionSheetView>();
    actionSheet2_->delegate = std::static_pointer_cast<XQActionSheetViewDelegate>(kit::sharedFrom(this));
    // The report names both the conversation and the peer; they are filled in before the sheet is
    // configured.
    actionSheet2_->conversationId = conversation_->conversationId();
    actionSheet2_->userId = targetUser_.userId;
    actionSheet2_->configShareWithStyle(XQActionSheetStyle::reportConversation, nullptr);
}
