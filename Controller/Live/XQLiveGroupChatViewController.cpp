/*
 * Runs the group chat of a live room: a table of lines kept in groupDialogArr_, oldest first, with
 * an input at the foot. Incoming messages enter through processingMessage, earlier ones through
 * showMessagesBeforeJoined and the member's own through sendText; lineOf decides which received
 * messages get a row. The scroll callbacks keep fingerDrag_ and needScrollBottom_, which decide
 * whether a new line is scrolled to or counted on the reminder button. The table's bottom inset is
 * the input's height plus the keyboard's, and has to be applied again whenever either changes.
 */
#include "Controller/Live/XQLiveGroupChatViewController.h"

#include "Model/Routes/MeRoutes.h"
#include "Tools/Compose/XQChatPictureViewer.h"
#include <algorithm>
#include <cmath>

#include "Controller/Live/XQLiveRoomMainController.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "View/Chat/XQChatDialogImageCell.h"
#include "View/Chat/XQChatDialogImageRightCell.h"
#include "View/Chat/XQChatDialogTextCell.h"
#include "View/Live/XQLiveFakeReplyView.h"
#include "View/Live/XQLiveGroupChatGiftRightCell.h"
#include "core/KQUserManager.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Log.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"

namespace {

constexpr const char* kJoinFailedText = "加入聊天失败";
constexpr const char* kBannedText = "你已被禁言";
constexpr kit::Color kReminderColor = kit::Color::fromRGB255(22, 165, 175, 0.9);
// One list serves both adding and removing the observers, so a type added here is also
// unregistered.
constexpr XQIMType kObservedTypes[] = {XQIMType::CommonChat, XQIMType::Gift, XQIMType::ForbidSpeaking};

// A blacklist notice counts as text, so lineOf lets it through and it is measured and drawn as a
// text bubble.
bool isTextType(int64_t type)
{
    return type == static_cast<int64_t>(XQChatMessageType::text) ||
           type == static_cast<int64_t>(XQChatMessageType::blacklistNotice);
}

bool isPictureType(int64_t type)
{
    return type == static_cast<int64_t>(XQChatMessageType::picture);
}

} // namespace

// The chat has to be owned by a shared_ptr, because the set-up from viewDidLoad on calls
// kit::sharedFrom(this).
std::shared_ptr<XQLiveGroupChatViewController> XQLiveGroupChatViewController::init()
{
    return kit::create<XQLiveGroupChatViewController>();
}

XQLiveGroupChatViewController::XQLiveGroupChatViewController()
    : identifier_(KQUtil::genUniqueId()), myself_(KQUserManager::sharedInstance().getUserInfo()),
      replyController_(XQChatReplyViewController::init(kPlaceholder, false))
{}

XQLiveGroupChatViewController::~XQLiveGroupChatViewController()
{
    kit::log::debug("XQLiveGroupChatViewControlle被释放");
}

// --- Building the view ----------------------------------------------------------------------------

void XQLiveGroupChatViewController::viewDidLoad()
{
    // These settings come before the base's viewDidLoad so that they are in place when it runs.
    setNavgationBarStyle(XQBarStyle::untouched);
    setDonotAddRefresh(true);
    setDonotCache(true);
    XQTableViewController::viewDidLoad();
    // The list keeps the view's bounds as the host sizes the view.
    tableView()->setFrame(view()->bounds());
    tableView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    // The list is drawn in the colour of the view behind it: opaque, so a scroll moves the rows
    // drawn before instead of drawing the view behind them and every row again.
    tableView()->setBackgroundColor(view()->backgroundColor());
    auto self = kit::sharedFrom(this);
    for (XQIMType type : kObservedTypes)
        XQIMManager::shareInstance().addObserver(self, type);
    // Remembered so that removeNoticeObserving undoes the registration once and does nothing if
    // the view never loaded.
    registered_ = true;
    setupEmptyView();
    setupReplyController();
    setupFakeReplyView();
    setupNewMsgReminder();
    // Room for the input bar, so the last row can rest above it. The top edge may have been set
    // before the view existed and is applied here for the first time.
    bottomEdge_ = inputHeight_;
    tableView()->setContentInset({topEdge_, 0, bottomEdge_, 0});
    // The cells must be registered before the reload in showNewestLine, which asks for them by
    // identifier. Lines can already be waiting here when showMessagesBeforeJoined was what caused
    // the view to load.
    registerCells();
    if (!groupDialogArr_.empty())
        showNewestLine();
}

// The hint shown while there are no lines. numberOfRowsInSection switches it with the row count,
// and showAppendedLine hides it when a row is inserted.
void XQLiveGroupChatViewController::setupEmptyView()
{
    emptyView_ = kit::View::create();
    auto label = kit::Label::create();
    label->setText("还没有人参与讨论");
    label->setFont(XQTheme::fontRegular(13));
    label->setTextColor(XQTheme::lightGrayText);
    emptyView_->addSubview(label);
    view()->addSubview(emptyView_);
    kit::makeConstraints(emptyView_, [&](kit::ConstraintMaker& make) {
        make.top().left().equalTo(view());
        make.width().equalTo(kScreenSize().width);
        make.height().equalTo(55.0);
    });
    kit::makeConstraints(label, [&](kit::ConstraintMaker& make) { make.center().equalTo(emptyView_); });
}

void XQLiveGroupChatViewController::setupReplyController()
{
    auto self = kit::sharedFrom(this);
    view()->addSubview(replyController_->view());
    replyController_->placeInHost();
    replyController_->view()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    // Passed weakly, because this object owns the reply controller and a strong pointer back would
    // keep both alive.
    replyController_->setTopViewController(weak_from_this());
    replyController_->setChatDelegate(std::static_pointer_cast<XQChatReplyViewControllerDelegate>(self));
    replyController_->setDelegate(std::static_pointer_cast<KQPostReplyViewControllerDelegate>(self));
    // The input starts out in the failed state with the join-failed text; processingMessage moves
    // it to forbidSpeaking when the member is banned.
    replyController_->setBlackListType(XQChatReplyViewController::XQChatBlacklistType::failed, kJoinFailedText);
    if (auto picker = replyController_->imagePickerButton())
        picker->setHidden(true);
}

// This bar only opens the input: a tap goes to inputTaped, which gives the focus to the reply
// controller. Its height is taken from inputHeight_ once, so later changes of the input's height
// do not resize it.
void XQLiveGroupChatViewController::setupFakeReplyView()
{
    fakeReplyView_ = XQLiveFakeReplyView::initWithRightOffset(kFakeReplyRightOffset, kPlaceholder);
    std::weak_ptr<XQLiveGroupChatViewController> weak = kit::sharedFrom(this);
    fakeReplyView_->addTarget(
        kit::weakAction(weak, &XQLiveGroupChatViewController::inputTaped),
        kit::ControlEvents::touchUpInside);
    fakeReplyView_->setContent("");
    view()->addSubview(fakeReplyView_);
    kit::makeConstraints(fakeReplyView_, [&](kit::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(view());
        make.height().equalTo(inputHeight_);
    });
}

// Built on the first call and returned as it is afterwards, so the icon is added only once.
const std::shared_ptr<kit::Button>& XQLiveGroupChatViewController::newMsgReminder()
{
    if (newMsgReminder_)
        return newMsgReminder_;
    newMsgReminder_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    newMsgReminder_->setBackgroundColor(kReminderColor);
    newMsgReminder_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    newMsgReminder_->titleLabel()->setFont(XQTheme::fontRegular(12));
    newMsgReminder_->layer().setCornerRadius(15);
    auto icon = kit::ImageView::createWithImage(kit::Image::named("232_live_msg_remind"));
    newMsgReminder_->addSubview(icon);
    kit::makeConstraints(icon, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(newMsgReminder_);
        make.right().equalTo(newMsgReminder_).offset(-10);
    });
    reminderIcon_ = icon;
    return newMsgReminder_;
}

void XQLiveGroupChatViewController::setupNewMsgReminder()
{
    auto reminder = newMsgReminder();
    std::weak_ptr<XQLiveGroupChatViewController> weak = kit::sharedFrom(this);
    reminder->addTarget(
        kit::weakAction(weak, &XQLiveGroupChatViewController::newMessageTaped),
        kit::ControlEvents::touchUpInside);
    view()->addSubview(reminder);
    kit::makeConstraints(reminder, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(view()).offset(15);
        // 15 points above the input bar at its resting height of 60.
        make.bottom().equalTo(view()).offset(-75);
        make.height().equalTo(30.0);
    });
    // This must follow the creation of the button, since setNewMsgCount leaves the title and
    // visibility alone while there is none. A count of 0 hides it.
    setNewMsgCount(0);
}

void XQLiveGroupChatViewController::registerCells()
{
    // Each kind of line has a left cell for other members and a right one for the member's own. An
    // identifier that cellForRowAtIndexPath can choose has to be registered here.
    auto table = tableView();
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
    table->registerCell(giftLeftCellIdent, [](const std::string& ident) {
        return XQLiveGroupChatGiftLeftCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    table->registerCell(giftRightCellIdent, [](const std::string& ident) {
        return XQLiveGroupChatGiftRightCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
}

void XQLiveGroupChatViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    // The reply controller's view was added by hand in setupReplyController, so the chat passes
    // its own appearing and disappearing on to it.
    replyController_->ownerWillAppear();
}

void XQLiveGroupChatViewController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    replyController_->ownerWillDisappear();
}

void XQLiveGroupChatViewController::viewWillLayoutSubviews()
{
    XQTableViewController::viewWillLayoutSubviews();
    tableView()->setFrame(view()->bounds());
}

void XQLiveGroupChatViewController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    // Placed again after each layout pass, when the chat's view has the size the host gave it.
    replyController_->placeInHost();
}

// --- Insets and the reminder --------------------------------------------------------------------------

void XQLiveGroupChatViewController::setTopEdge(double edge)
{
    // The edge may be set before the view loads: it is kept, and viewDidLoad applies it. The check
    // keeps this setter from touching the table too early.
    topEdge_ = edge;
    if (isViewLoaded())
        tableView()->setContentInset({topEdge_, 0, bottomEdge_, 0});
}

// Keyboard moves pass true and go through KQUtil::change, while a change of the input's height
// sets the content inset alone. Both use the same two edges, so the callers must update
// bottomEdge_ first.
void XQLiveGroupChatViewController::applyInsets(bool indicatorToo)
{
    const kit::EdgeInsets insets{topEdge_, 0, bottomEdge_, 0};
    if (indicatorToo)
        KQUtil::change(tableView(), insets);
    else
        tableView()->setContentInset(insets);
}

// The count is stored even without a button. The trailing spaces in the title keep the text clear
// of the icon at the right edge, and a count below 1 hides the button.
void XQLiveGroupChatViewController::setNewMsgCount(int64_t count)
{
    newMsgCount_ = count;
    if (!newMsgReminder_)
        return;
    newMsgReminder_->setTitle("   " + std::to_string(newMsgCount_) + "条新消息      ", kit::ControlState::normal);
    newMsgReminder_->setHidden(newMsgCount_ < 1);
}

// The reload comes before the scroll so that the table knows the row it is sent to: with 5 lines
// that is row 4. An empty list would give row -1, hence the early return.
void XQLiveGroupChatViewController::showNewestLine()
{
    if (groupDialogArr_.empty())
        return;
    tableView()->reloadData();
    setNewMsgCount(0);
    tableView()->scrollToRowAtIndexPath({0, static_cast<int64_t>(groupDialogArr_.size()) - 1},
                                        kit::TableViewScrollPosition::bottom, true);
}

void XQLiveGroupChatViewController::showAppendedLine()
{
    // The rows on screen stay as they are and only the new one is made: a reload would make every
    // row on screen again (and draw it) for each line of a busy room.
    auto table = tableView();
    // Expects exactly one line to have been pushed just before. With 5 lines now, last is 4, and
    // the insertion is used only if the table still shows 4 rows. For the first line, or when the
    // table is out of step with the list, the reload brings both together.
    const auto last = static_cast<int64_t>(groupDialogArr_.size()) - 1;
    if (last >= 1 && table->numberOfRowsInSection(0) == last) {
        table->insertRowsAtIndexPaths({{0, last}}, kit::TableViewRowAnimation::none);
        if (emptyView_)
            emptyView_->setHidden(true);
        return;
    }
    table->reloadData();
}

// --- Messages -------------------------------------------------------------------------------------------

std::shared_ptr<XQChatMessageModel> XQLiveGroupChatViewController::lineOf(const XQIMCommonModel& model)
{
    // Null means that the message gets no row, and both callers skip it. get_if gives null when
    // the attachment is of another kind than the category says, so such a message is dropped
    // instead of throwing.
    if (model.category() == XQIMType::CommonChat) {
        auto* dialog = std::get_if<XQLiveMsgDialogModel>(&model.attachment);
        // Only texts and pictures have a row kind.
        if (!dialog || !(isTextType(dialog->type) || isPictureType(dialog->type)))
            return nullptr;
        return XQChatMessageModel::initWithCommonModel(model);
    }
    if (model.category() == XQIMType::Gift) {
        auto* gift = std::get_if<XQLiveMsgGiftModel>(&model.attachment);
        // Type 3 is a departure notice without a gift.
        if (!gift || gift->type == 3)
            return nullptr;
        auto line = XQChatMessageModel::initWithCommonModel(model);
        line->showUserName = true;
        return line;
    }
    return nullptr;
}

void XQLiveGroupChatViewController::processingMessage(const XQIMCommonModel& model)
{
    if (model.category() == XQIMType::ForbidSpeaking) {
        auto* ban = std::get_if<XQLiveMsgForbidModel>(&model.attachment);
        const int32_t me = KQUserManager::sharedInstance().getUserInfo().userId;
        // A ban on another member changes nothing here, and no ban adds a line. An own id of 0 is
        // ruled out so that a notice whose id is also 0 is not taken for a ban on this member.
        if (ban && me != 0 && ban->userInfo.userId == me)
            replyController_->setBlackListType(XQChatReplyViewController::XQChatBlacklistType::forbidSpeaking,
                                               kBannedText);
        return;
    }
    auto line = lineOf(model);
    if (!line)
        return;
    // The view has to load before the count and the list change: viewDidLoad sets the count to 0,
    // and the table must exist with its old rows for showAppendedLine to add just one.
    loadViewIfNeeded();
    setNewMsgCount(newMsgCount_ + 1);
    groupDialogArr_.push_back(std::move(line));
    showAppendedLine();
    // The list follows only if it was near its foot and no drag is under way, so a reader is not
    // pulled away. When it follows, the count just raised goes back to 0; otherwise it stays on
    // the reminder.
    if (!fingerDrag_ && needScrollBottom_) {
        setNewMsgCount(0);
        tableView()->scrollToRowAtIndexPath({0, static_cast<int64_t>(groupDialogArr_.size()) - 1},
                                            kit::TableViewScrollPosition::bottom, true);
    }
}

void XQLiveGroupChatViewController::showMessagesBeforeJoined(const std::vector<XQIMCommonModel>& messages)
{
    std::vector<std::shared_ptr<XQChatMessageModel>> lines;
    for (const auto& message : messages)
        if (auto line = lineOf(message))
            lines.push_back(std::move(line));
    // Lines that arrived in the meantime stay behind the earlier ones: messages A and B with C
    // already listed give A, B, C.
    lines.insert(lines.end(), groupDialogArr_.begin(), groupDialogArr_.end());
    groupDialogArr_ = std::move(lines);
    // The table is made with the view.
    loadViewIfNeeded();
    showNewestLine();
}

// May be called more than once, or before the view has loaded; only a registration that
// viewDidLoad made is undone.
void XQLiveGroupChatViewController::removeNoticeObserving()
{
    if (!registered_)
        return;
    for (XQIMType type : kObservedTypes)
        XQIMManager::shareInstance().removeObserver(this, type);
    registered_ = false;
}

// --- Sending ------------------------------------------------------------------------------------------

void XQLiveGroupChatViewController::inputTaped()
{
    replyController_->replyBecomeFirstResponseder();
}

void XQLiveGroupChatViewController::chatReplyViewControllerDidSendText(const std::string& text)
{
    sendText(text);
}

// The line is shown before the room has answered and marked afterwards if sending failed. An empty
// resentId leaves the message with its own id, while a resend passes the id of the failed line.
void XQLiveGroupChatViewController::sendText(const std::string& text, const std::string& resentId)
{
    XQIMCommonModel message(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent(text, myself_));
    if (!resentId.empty())
        message.messageId = resentId;
    auto line = XQChatMessageModel::initWithCommonModel(message);
    groupDialogArr_.push_back(line);
    showAppendedLine();
    // The member's own line is scrolled to even when the list was not following, so there is
    // nothing left to count as unseen.
    setNewMsgCount(0);
    tableView()->scrollToRowAtIndexPath({0, static_cast<int64_t>(groupDialogArr_.size()) - 1},
                                        kit::TableViewScrollPosition::bottom, true);
    std::weak_ptr<XQLiveGroupChatViewController> weak = kit::sharedFrom(this);
    // The page is held weakly and the line strongly: the failure is noted on the line even if the
    // page has gone, and the table is touched only while it exists.
    XQIMManager::shareInstance().sendLiveDialog(message, [weak, line](bool succeeded) {
        if (succeeded)
            return;
        line->error = true;
        // The reload is cheap for the other rows: willDisplayCell compares the error mark, so rows
        // on screen that have not changed keep their content and the failed one is filled again.
        if (auto self = weak.lock(); self && self->isViewLoaded())
            self->tableView()->reloadData();
    });
    XQAnalytics::recordEventVersion2Value("live", "videoCommment");
}

void XQLiveGroupChatViewController::chatDialogCellResendMessage(XQChatDialogBaseCell&,
                                                                const std::shared_ptr<XQChatMessageModel>& model)
{
    if (!model)
        return;
    // The page keeps the alert in alertWindow_ and the alert keeps this action, so a strong
    // pointer to the page would close a cycle.
    std::weak_ptr<XQLiveGroupChatViewController> weak = kit::sharedFrom(this);
    alertWindow_ = XQAlertWindow::makeWithTitle(
        "重发该消息?", std::string(), "取消", "确定", [] {},
        [weak, model] {
            auto self = weak.lock();
            if (!self)
                return;
            // The line itself is looked up: by the time the member confirms, the cell that asked may
            // show another line.
            auto& lines = self->groupDialogArr_;
            // The search compares pointers, not text, so of two lines with the same words the
            // right one is found.
            auto it = std::find(lines.begin(), lines.end(), model);
            if (it != lines.end()) {
                // The row is worked out before the erase, which invalidates the iterator, and the
                // list shrinks before the table is told, since the table then asks for the new
                // count. With the third of 5 lines, row 2 goes and 4 remain; sendText then appends
                // the line again as row 4.
                const int64_t row = it - lines.begin();
                lines.erase(it);
                self->tableView()->deleteRowsAtIndexPaths({{0, row}}, kit::TableViewRowAnimation::none);
            }
            // Under the failed line's id: should the room have taken the first copy after all (a
            // send that ran out of time on a slow server), the others still read it once.
            self->sendText(model->content, model->messageId);
        });
    alertWindow_->showWindow();
}

// --- Keyboard -------------------------------------------------------------------------------------------

void XQLiveGroupChatViewController::replyViewControllerKeyboardPopUp(bool up, double height)
{
    // Under a host of another class the cast gives null; the chat then adjusts only its own
    // insets.
    auto host = std::dynamic_pointer_cast<XQLiveRoomMainController>(topViewController());
    if (!up) {
        keyboardHeight_ = 0;
        // Closing the keyboard returns the input to its resting 60 points, so the height reported
        // while typing does not linger in the inset.
        inputHeight_ = 60;
        bottomEdge_ = 60;
        applyInsets(true);
        restAtFoot();
        if (host)
            host->changeInteractView(0);
        return;
    }
    keyboardHeight_ = height;
    // An input of 60 over a keyboard of 300 gives a bottom inset of 360. The inset is applied
    // before the scroll, so that the last row comes to rest above both.
    bottomEdge_ = inputHeight_ + height;
    applyInsets(true);
    if (!groupDialogArr_.empty())
        tableView()->scrollToRowAtIndexPath({0, static_cast<int64_t>(groupDialogArr_.size()) - 1},
                                            kit::TableViewScrollPosition::bottom, true);
    if (host)
        host->changeInteractView(-kInteractionPoolHeight);
}

void XQLiveGroupChatViewController::restAtFoot()
{
    auto table = tableView();
    // The largest offset at which the last row still rests on the input. Content of 1000, an inset
    // of 60 and a table 400 high give 660. Content of 100 would give -240, so the offset of the
    // top, -topEdge_, is taken instead.
    const double foot = std::max(-topEdge_, table->contentSize().height + bottomEdge_ - table->bounds().height());
    // Only a list scrolled past its foot is moved back; one further up stays where it is. The half
    // point of tolerance keeps rounding from starting another animation when this is called again
    // at the end of a scroll.
    if (table->contentOffset().y > foot + 0.5)
        table->setContentOffset({table->contentOffset().x, foot}, true);
}

void XQLiveGroupChatViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidEndScrollingAnimation(scrollView);
    // A scroll started under the keyboard's inset ends where that inset no longer is.
    restAtFoot();
}

void XQLiveGroupChatViewController::replyViewControllerUpdateHeight(double height)
{
    // With the keyboard closed keyboardHeight_ is 0 and the inset is the input alone; with 300 of
    // keyboard, an input grown to 80 gives 380.
    inputHeight_ = height;
    bottomEdge_ = keyboardHeight_ + height;
    applyInsets(false);
}

// --- Cells' requests ----------------------------------------------------------------------------------

void XQLiveGroupChatViewController::chatDialogCellEnterUserPage(int32_t userId)
{
    // Pages are pushed on the host's navigation controller, as the chat is embedded in the host.
    // Without a host, or with a host outside a navigation controller, the request is dropped.
    auto host = topViewController();
    auto navigation = host ? host->navigationController() : nullptr;
    if (!navigation)
        return;
    if (auto page = ScreenRouter::shared().make(XQMyPageRoute{.userId = userId}))
        navigation->pushViewController(page, true);
}

void XQLiveGroupChatViewController::chatDialogCellShowImage(const std::shared_ptr<XQChatMessageModel>& model)
{
    auto host = topViewController();
    auto navigation = host ? host->navigationController() : nullptr;
    if (!model || !navigation)
        return;
    // The address came from another member: the shared viewer opens only web pictures.
    XQChatShowPicture(navigation, model->content);
}

// --- Table --------------------------------------------------------------------------------------------

std::shared_ptr<XQChatMessageModel> XQLiveGroupChatViewController::lineAt(int64_t row) const
{
    // A row outside the list gives null, which cellForRowAtIndexPath answers with a left text cell
    // instead of reading past the end.
    if (row < 0 || row >= static_cast<int64_t>(groupDialogArr_.size()))
        return nullptr;
    return groupDialogArr_[static_cast<size_t>(row)];
}

int64_t XQLiveGroupChatViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    const auto count = static_cast<int64_t>(groupDialogArr_.size());
    // Counting the rows also switches the empty hint, so a reload brings the hint up to date
    // without a separate call.
    if (emptyView_)
        emptyView_->setHidden(count >= 1);
    return count;
}

std::optional<double> XQLiveGroupChatViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                             const kit::IndexPath& path)
{
    // Asked for every row at each reload: the kept height is read without touching the line's count.
    if (path.row < 0 || path.row >= static_cast<int64_t>(groupDialogArr_.size()))
        return 0.0;
    const std::shared_ptr<XQChatMessageModel>& line = groupDialogArr_[static_cast<size_t>(path.row)];
    if (line->isGiftMsg)
        return kGiftRowHeight;
    // A height below 1 means not measured yet. A cell used only for measuring is filled with the
    // line, and the result is kept on the line, so later reloads do not measure it again.
    if (line->cellHeight < 1) {
        std::shared_ptr<XQChatDialogBaseCell> prototype;
        if (isPictureType(line->type))
            prototype = cellForReuseidentifier<XQChatDialogImageCell>(imageCellIdentForHeight);
        else
            prototype = cellForReuseidentifier<XQChatDialogTextCell>(textCellIdentForHeight);
        prototype->fillDialogForHeight(line, nullptr);
        line->cellHeight = prototype->rowHeight();
    }
    // Rounded down to whole points on the way out: a kept height of 57.6 is reported as 57.
    return std::floor(line->cellHeight);
}

std::shared_ptr<kit::TableViewCell> XQLiveGroupChatViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                         const kit::IndexPath& path)
{
    // Only the kind of cell is chosen here; its content is filled in by willDisplayCell.
    auto line = lineAt(path.row);
    const bool own = line && line->isMyself;
    const char* ident = nullptr;
    if (line && line->isGiftMsg)
        ident = own ? giftRightCellIdent : giftLeftCellIdent;
    else if (line && isPictureType(line->type))
        ident = own ? imageRightCellIdent : imageLeftCellIdent;
    else
        ident = own ? textRightCellIdent : textLeftCellIdent;
    return table.dequeueReusableCellWithIdentifier(ident, path);
}

void XQLiveGroupChatViewController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell,
                                                    const kit::IndexPath& path)
{
    auto line = lineAt(path.row);
    // Every reload shows the rows on screen again: a row already showing this line as it is now
    // (its failure mark included) keeps what it shows, so only new rows are filled and drawn.
    Shown& shown = shownLines_[&cell];
    // The map is keyed by the cell's address, which a new cell may get once an old one is freed;
    // the weak pointer has expired by then, so the new cell is not mistaken for the old. A fresh
    // entry has no cell and is filled, and a missing line is never skipped.
    if (shown.cell.lock().get() == &cell && shown.line == line.get() && line && shown.error == line->error)
        return;
    shown = Shown{cell.weak_from_this(), line.get(), line && line->error};
    auto self = kit::sharedFrom(this);
    // The cell's class decides how it is filled: bubbles through fillDialog, gift cells through
    // fillModel. Both report back to this object through the same delegate interface.
    if (auto* bubble = dynamic_cast<XQChatDialogBaseCell*>(&cell)) {
        bubble->fillDialog(line, nullptr);
        bubble->setDelegate(std::static_pointer_cast<XQChatDialogBaseCellDelegate>(self));
        bubble->layoutIfNeeded();
        return;
    }
    if (auto* gift = dynamic_cast<XQLiveGroupChatGiftLeftCell*>(&cell)) {
        gift->fillModel(line);
        gift->setDelegate(std::static_pointer_cast<XQChatDialogBaseCellDelegate>(self));
    }
}

// --- Following the newest line ------------------------------------------------------------------------

void XQLiveGroupChatViewController::scrollViewWillBeginDragging(kit::ScrollView&)
{
    fingerDrag_ = true;
}

void XQLiveGroupChatViewController::scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate)
{
    XQTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    // A list that coasts on after the finger lifts still counts as dragged until
    // scrollViewDidEndDecelerating; one that stops at once is released here.
    fingerDrag_ = willDecelerate;
}

void XQLiveGroupChatViewController::scrollViewDidEndDecelerating(kit::ScrollView&)
{
    fingerDrag_ = false;
}

void XQLiveGroupChatViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    // Only the member's own scrolling decides about following. A scroll started by code passes
    // through middle positions, which would otherwise switch the following off on the way.
    if (!fingerDrag_)
        return;
    const kit::Size screen = kScreenSize();
    // How much content lies below the visible part, whose height is taken as the screen less the
    // video and another 50. On a screen of 800 with a video of 200 that is 550; at offset 400,
    // content of 1000 leaves 50 below. Under kFollowDistance the list follows again and the count
    // is cleared.
    const double distance = scrollView.contentSize().height -
                            (screen.height - liveVideoHeight() - 50 + scrollView.contentOffset().y);
    needScrollBottom_ = distance < kFollowDistance;
    if (needScrollBottom_)
        setNewMsgCount(0);
}

// The jump also sets the count to 0, which hides the button that was tapped.
void XQLiveGroupChatViewController::newMessageTaped()
{
    showNewestLine();
}
