/*
 * Runs a one-to-one chat as a table inside a host screen. Room messages that pass a check of their
 * sender, and the viewer's own texts and pictures, become line objects in currentDialogArr_, which
 * the table reads. Own lines appear before sending is confirmed; the send callbacks share the line
 * object and flag it on failure, which a resend then starts from. A picture is uploaded first and
 * announced once the upload finishes, with its uploader kept under the line's messageId until the
 * sending succeeds. The table's bottom inset follows the input bar and the keyboard through
 * inputHeight_ and keyboardHeight_.
 */
#include "Controller/Live/XQLiveConsulterChatViewController.h"

#include <algorithm>
#include <cmath>

#include "Controller/Live/XQLiveRoomMainController.h"
#include "Model/Routes/MeRoutes.h"
#include "Tools/Compose/XQChatPictureViewer.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQUtil.h"
#include "Util/VexorConstants.h"
#include "View/Chat/XQChatDialogImageCell.h"
#include "View/Chat/XQChatDialogImageRightCell.h"
#include "View/Chat/XQChatDialogTextCell.h"
#include "View/Live/XQLiveFakeReplyView.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Log.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

constexpr kit::Color kAskerChatBackground = kit::Color::fromHex(0x21232B);
constexpr int64_t kAskerTextType = 0;
constexpr int64_t kAskerPictureType = 1;
constexpr int64_t kAskerNoticeType = 1001;

// The chat's view: its list and its input bar follow its bounds on every layout pass.
class AskerChatRootView final : public kit::View {
public:
    // Set by loadView after the view has been created; a layout pass that comes earlier finds it
    // empty and skips it.
    std::function<void()> onLayout;

protected:
    friend class kit::Creation;
    AskerChatRootView() = default;
    void layoutSubviews() override
    {
        // The base class lays out first, so the frames set by the callback are the ones that stay.
        kit::View::layoutSubviews();
        if (onLayout)
            onLayout();
    }
};

// Says which lines are measured with the text cells; notices share them with ordinary texts.
bool isTextRow(int64_t type)
{
    return type == kAskerTextType || type == kAskerNoticeType;
}

} // namespace

std::shared_ptr<XQLiveConsulterChatViewController> XQLiveConsulterChatViewController::init()
{
    return kit::create<XQLiveConsulterChatViewController>();
}

XQLiveConsulterChatViewController::XQLiveConsulterChatViewController()
    : identifier_(KQUtil::genUniqueId()), replyController_(XQChatReplyViewController::init("可以跟主播一对一啦", true)),
      fakeReplyView_(XQLiveFakeReplyView::initWithRightOffset(75, "可以跟主播一对一了")),
      myself_(KQUserManager::sharedInstance().getUserInfo())
{}

XQLiveConsulterChatViewController::~XQLiveConsulterChatViewController()
{
    kit::log::debug("XQLiveConsulterChatViewController被释放");
}

// --- Building the view --------------------------------------------------------------------------------

void XQLiveConsulterChatViewController::loadView()
{
    auto root = kit::create<AskerChatRootView>();
    root->setFrame(kit::Screen::mainScreen().bounds());
    // The controller owns the root view and the root view owns this closure, so a strong capture
    // would keep both alive.
    std::weak_ptr<XQLiveConsulterChatViewController> weak = std::static_pointer_cast<XQLiveConsulterChatViewController>(
        shared_from_this());
    root->onLayout = [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // The table fills the whole view, also behind the bars; the bottom inset, not the frame,
        // keeps the last rows clear of them.
        self->tableView()->setFrame(self->view()->bounds());
        self->replyController_->placeInHost();
    };
    setView(root);
}

void XQLiveConsulterChatViewController::viewDidLoad()
{
    // These three come before the base viewDidLoad, which would otherwise run with their earlier
    // values.
    setNavgationBarStyle(XQBarStyle::untouched);
    setDonotAddRefresh(true);
    setDonotCache(true);
    XQTableViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(kAskerChatBackground);
    auto self = std::static_pointer_cast<XQLiveConsulterChatViewController>(shared_from_this());
    // The same two types must be listed in removeNoticeObserving, or one registration would
    // outlast the other.
    for (XQIMType type : {XQIMType::ConsultingChat, XQIMType::Gift})
        XQIMManager::shareInstance().addObserver(self, type);
    registered_ = true;

    emptyView_ = kit::View::create();
    emptyView_->setBackgroundColor(kAskerChatBackground);
    auto emptyLabel = kit::Label::create();
    emptyLabel->setText("可以跟直播互动了");
    emptyLabel->setFont(XQTheme::fontRegular(13));
    emptyLabel->setTextColor(XQTheme::lightGrayText);
    emptyView_->addSubview(emptyLabel);
    root->addSubview(emptyView_);
    kit::makeConstraints(emptyView_, [&](kit::ConstraintMaker& make) {
        make.top().left().equalTo(root);
        make.width().equalTo(kScreenSize().width);
        make.height().equalTo(kEmptyBandHeight);
    });
    kit::makeConstraints(emptyLabel, [&](kit::ConstraintMaker& make) { make.center().equalTo(emptyView_); });

    // The reply controller brings the real input. It is wired here as a part of this screen: its
    // events come back through the two delegate roles set below, one for chat content and one for
    // keyboard and height.
    root->addSubview(replyController_->view());
    replyController_->setTopViewController(topViewController());
    replyController_->setChatDelegate(std::static_pointer_cast<XQChatReplyViewControllerDelegate>(self));
    replyController_->setDelegate(std::static_pointer_cast<KQPostReplyViewControllerDelegate>(self));
    replyController_->setBlackListType(XQChatReplyViewController::XQChatBlacklistType::outList, "");

    // Added after the reply controller's view and therefore above it. It is the bar seen at rest;
    // a tap on it goes to inputTaped, which hands the focus to the real input.
    root->addSubview(fakeReplyView_);
    std::weak_ptr<XQLiveConsulterChatViewController> weak = self;
    fakeReplyView_->addTarget(
        kit::weakAction(weak, &XQLiveConsulterChatViewController::inputTaped),
        kit::ControlEvents::touchUpInside);
    fakeReplyView_->setContent("");
    kit::makeConstraints(fakeReplyView_, [&](kit::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(root);
        make.height().equalTo(kFakeReplyHeight);
    });

    auto table = tableView();
    table->setBackgroundColor(kAskerChatBackground);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    // Starting value of the bottom inset; the keyboard and height callbacks below replace it
    // through setInsets.
    KQUtil::change(table, kit::EdgeInsets{0, 0, inputHeight_ + 50, 0});
    table->setContentOffset({0, 0});
    // These four identifiers are the ones cellForRowAtIndexPath chooses from. A new kind of bubble
    // needs its registration here as well as a branch there. The cells used for measuring have
    // identifiers of their own.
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
    // The table lies under the band, the input bar and the resting bar.
    root->sendSubviewToBack(table);
}

void XQLiveConsulterChatViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    // The host may have been set after the view loaded.
    replyController_->setTopViewController(topViewController());
    replyController_->ownerWillAppear();
}

void XQLiveConsulterChatViewController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    replyController_->ownerWillDisappear();
}

void XQLiveConsulterChatViewController::inputTaped()
{
    replyController_->replyBecomeFirstResponseder();
}

// --- Mode and messages --------------------------------------------------------------------------------

void XQLiveConsulterChatViewController::setRoomMode(XQLiveRoomMode mode)
{
    roomMode_ = mode;
    // Happens even when the mode passed is the current one, so a call to this method empties the
    // chat in any case.
    currentDialogArr_.clear();
    // Before the view is loaded there is no table to refresh; the first load reads the emptied
    // list anyway.
    if (isViewLoaded())
        tableView()->reloadData();
}

void XQLiveConsulterChatViewController::removeNoticeObserving()
{
    // Makes a second call, or one made before the view was loaded, do nothing.
    if (!registered_)
        return;
    for (XQIMType type : {XQIMType::ConsultingChat, XQIMType::Gift})
        XQIMManager::shareInstance().removeObserver(this, type);
    registered_ = false;
}

bool XQLiveConsulterChatViewController::speaksHere(const ATUsersModel& from) const
{
    // Refused ahead of the comparisons, because an id of 0 would equal the id of a viewer or host
    // whose record is not filled in.
    if (from.userId == 0)
        return false;
    if (from.userId == myself_.userId)
        return true;
    // If the host screen is not a live room the cast gives null, and then the viewer's own
    // messages are the ones that pass.
    auto room = std::dynamic_pointer_cast<XQLiveRoomMainController>(topViewController());
    return room && from.userId == room->roomModel().kol.userInfo.userId;
}

bool XQLiveConsulterChatViewController::givesHere(const ATUsersModel& from) const
{
    // Only while the viewer's own question is being answered, and only from the host or that
    // question's asker.
    auto room = std::dynamic_pointer_cast<XQLiveRoomMainController>(topViewController());
    // This chat and the room hold their modes separately, so both must agree; while one has
    // changed and the other has not, gifts are left out.
    if (roomMode_ != XQLiveRoomMode::myConsulting || !room || room->roomMode() != XQLiveRoomMode::myConsulting)
        return false;
    const std::shared_ptr<ATSolveModel>& question = room->myQuestion();
    // A question with id 0 counts as none, and a sender with id 0 could match an unfilled record.
    if (!question || question->solveId == 0 || from.userId == 0)
        return false;
    return from.userId == question->userInfo.userId || from.userId == room->roomModel().kol.userInfo.userId;
}

// Takes a message when its category and the type of its attachment fit together and the sender
// passes the matching check: speaksHere for talk, givesHere for gifts. Gifts must also be of type
// 1.
void XQLiveConsulterChatViewController::processingMessage(const XQIMCommonModel& model)
{
    std::shared_ptr<XQChatMessageModel> line;
    if (auto* dialog = std::get_if<XQLiveMsgDialogModel>(&model.attachment);
        dialog && model.category() == XQIMType::ConsultingChat) {
        // Only the host and the asker (the viewer) talk in this consultation.
        if (!speaksHere(dialog->userInfo))
            return;
        line = XQChatMessageModel::initWithCommonModel(model);
    } else if (auto* gift = std::get_if<XQLiveMsgGiftModel>(&model.attachment);
               gift && model.category() == XQIMType::Gift && gift->type == 1) {
        if (!givesHere(gift->userInfo))
            return;
        line = XQChatMessageModel::initWithCommonModel(model);
        line->showUserName = false;
    }
    // Still null when neither branch applied; such a message leaves the list untouched.
    if (line)
        appendLine(std::move(line));
}

void XQLiveConsulterChatViewController::appendLine(std::shared_ptr<XQChatMessageModel> line)
{
    currentDialogArr_.push_back(std::move(line));
    // The reload comes before the scroll, since the table has to know the new row before it can be
    // asked to show it.
    tableView()->reloadData();
    scrollToLastRow();
}

void XQLiveConsulterChatViewController::scrollToLastRow()
{
    if (currentDialogArr_.empty())
        return;
    // Rows count from 0 in the single section 0: with three lines the target is row 2. The empty
    // list was turned away above, as it would give row -1.
    tableView()->scrollToRowAtIndexPath({0, static_cast<int64_t>(currentDialogArr_.size()) - 1},
                                        kit::TableViewScrollPosition::bottom, true);
}

// --- Sending ------------------------------------------------------------------------------------------

std::optional<ATUsersModel> XQLiveConsulterChatViewController::sender() const
{
    // Without a valid user id there is no sender, and the callers then send nothing and add no
    // line.
    if (myself_.userId < 1)
        return std::nullopt;
    // Copies just these four fields; the rest of the viewer's record stays at its defaults and out
    // of the message.
    ATUsersModel user;
    user.userId = myself_.userId;
    user.userName = myself_.userName;
    user.icon = myself_.icon;
    user.group = myself_.group;
    return user;
}

void XQLiveConsulterChatViewController::chatReplyViewControllerDidSendText(const std::string& text)
{
    // The empty id marks a first sending, so the message keeps the id it was created with.
    sendText(text, {});
}

// Shows the line first and sends afterwards, so the text appears without waiting for the network.
// Used for new texts and for resends, which differ in resentId.
void XQLiveConsulterChatViewController::sendText(const std::string& text, const std::string& resentId)
{
    auto user = sender();
    if (!user)
        return;
    XQIMCommonModel message(XQIMType::ConsultingChat, XQLiveMsgDialogModel::initWithContent(text, *user));
    // Replaced before the line is built from the message, so that the line carries the same id and
    // a further resend reuses it.
    if (!resentId.empty())
        message.messageId = resentId;
    auto line = XQChatMessageModel::initWithCommonModel(message);
    appendLine(line);
    std::weak_ptr<XQLiveConsulterChatViewController> weak = std::static_pointer_cast<XQLiveConsulterChatViewController>(
        shared_from_this());
    // The line is captured strongly and the chat weakly: the result can be noted on the line even
    // if the list has been cleared or the screen closed meanwhile.
    XQIMManager::shareInstance().sendLiveDialog(message, [weak, line](bool succeeded) {
        if (succeeded)
            return;
        line->error = true;
        if (auto chat = weak.lock(); chat && chat->isViewLoaded())
            chat->tableView()->reloadData();
    });
    XQAnalytics::recordEventVersion2Value("live", "consulterSendMsg");
}

void XQLiveConsulterChatViewController::chatReplyViewControllerDidChooseImage(const kit::ImagePtr& image)
{
    if (!image)
        return;
    const double scale = kit::Screen::mainScreen().scale();
    // The second argument adjusts 140 to the two pixel scales. On a screen of scale 3 an image of
    // scale 1 gets 140 * 3 / 1 = 420, and one of scale 3 gets 140. The max keeps the divisor from
    // falling below 1.
    const kit::Size bubbleSize = XQUtil::scaleSize(image->size(), 140 * scale / std::max(1.0, image->scale()));
    auto user = sender();
    if (!user)
        return;
    auto bubble = KQUtil::scaleImage(image, bubbleSize);
    if (!bubble)
        return;
    // The row gets the reduced bitmap together with the size of the full image; the upload below
    // works on the full image.
    auto line = XQChatMessageModel::initWithTempImage(bubble, image->size(), *user);
    line->showTime = false;
    std::string jpeg = image->jpegData(0.5);
    // Nothing has been stored or shown at this point, so a failed compression leaves no row
    // behind.
    if (jpeg.empty()) {
        KQUtil::showText("图片压缩出错", view());
        return;
    }
    // The upload's file name doubles as the line's id and as the key in imageUploaderDict_. It
    // needs the size of the JPEG data, so it must be made before the data is moved into the
    // uploader.
    line->messageId = XQUtil::imageUploadFileName(*image, jpeg.size());
    auto uploader = XQChatImageUploadController::init(line, image, std::move(jpeg));
    uploader->delegate = std::static_pointer_cast<XQChatImageUploadControllerDelegate>(
        std::static_pointer_cast<XQLiveConsulterChatViewController>(shared_from_this()));
    // The delegate and this entry are in place before the upload starts, so a quick finish finds
    // both. The entry also keeps the uploader alive while it works.
    imageUploaderDict_[line->messageId] = uploader;
    uploader->upload();
    appendLine(line);
}

// Second half of sending a picture: the upload is done, and the room now gets a message built from
// the line's imageModel. The row has been on screen since the picture was chosen, so none is added
// here.
void XQLiveConsulterChatViewController::chatImageUploadDidFinish(const std::shared_ptr<XQChatMessageModel>& line)
{
    auto user = sender();
    if (!line || !user)
        return;
    XQIMCommonModel message(XQIMType::ConsultingChat, XQLiveMsgDialogModel::initWithImage(line->imageModel, *user));
    std::weak_ptr<XQLiveConsulterChatViewController> weak = std::static_pointer_cast<XQLiveConsulterChatViewController>(
        shared_from_this());
    XQIMManager::shareInstance().sendLiveDialog(message, [weak, line](bool succeeded) {
        auto chat = weak.lock();
        if (succeeded) {
            // The uploader holds the original image, which a resend would need; once the message
            // is out it can be let go.
            if (chat)
                chat->imageUploaderDict_.erase(line->messageId);
            return;
        }
        line->error = true; // the uploader stays, for a resend
        if (chat && chat->isViewLoaded())
            chat->tableView()->reloadData();
    });
}

// Asks first and resends on confirmation: the failed row is removed, and the text or picture goes
// through the normal sending path as a new line at the end.
void XQLiveConsulterChatViewController::chatDialogCellResendMessage(XQChatDialogBaseCell& cell,
                                                                    const std::shared_ptr<XQChatMessageModel>& model)
{
    if (!model)
        return;
    std::weak_ptr<XQLiveConsulterChatViewController> weak = std::static_pointer_cast<XQLiveConsulterChatViewController>(
        shared_from_this());
    // The chat keeps the alert window, which keeps the closures, so chat and cell are held weakly.
    // The line is held strongly, as it is needed even if the cell goes away.
    std::weak_ptr<kit::View> weakCell = cell.weak_from_this();
    alertWindow_ = XQAlertWindow::makeWithTitle(
        "重发该消息?", std::string(), "取消", "确定", [] {},
        [weak, weakCell, model] {
            auto chat = weak.lock();
            if (!chat)
                return;
            auto table = chat->tableView();
            auto shown = std::dynamic_pointer_cast<kit::TableViewCell>(weakCell.lock());
            // Looked up on confirmation rather than on the tap: while the window was open, rows
            // may have moved or the cell may have been reused for another line.
            auto path = shown ? table->indexPathForCell(*shown) : std::nullopt;
            // The row the cell shows, when it still shows the failed line.
            if (path && chat->lineAt(path->row) == model) {
                // The list shrinks before the table is told, because the table asks for the row
                // count while deleting and the two must agree.
                chat->currentDialogArr_.erase(chat->currentDialogArr_.begin() + path->row);
                table->deleteRowsAtIndexPaths({*path}, kit::TableViewRowAnimation::none);
            }
            if (model->type == kAskerTextType) {
                // Under the failed line's id: the host reads it once, should the room have taken
                // the first copy after all.
                chat->sendText(model->content, model->messageId);
                return;
            }
            // Other kinds of line have no way of being sent again.
            if (model->type != kAskerPictureType)
                return;
            // Found under the id given when the picture was chosen. Without the uploader there is
            // no original image to send, and the viewer is told so.
            auto uploader = chat->imageUploaderDict_.find(model->messageId);
            if (uploader == chat->imageUploaderDict_.end()) {
                KQUtil::showText("重发出错", chat->view());
                return;
            }
            // Taken out before the erase, which ends the iterator and may destroy the uploader.
            // The picture then starts over with a new line and a new upload.
            auto origin = uploader->second->originImage();
            chat->imageUploaderDict_.erase(uploader);
            chat->chatReplyViewControllerDidChooseImage(origin);
        });
    alertWindow_->showWindow();
}

// --- Keyboard -----------------------------------------------------------------------------------------

void XQLiveConsulterChatViewController::setInsets(double bottom, bool indicatorToo)
{
    // A larger bottom inset lets the last row scroll up until it is clear of the input bar and
    // keyboard. The flag chooses between the shared helper and setting the content inset alone.
    auto table = tableView();
    const kit::EdgeInsets insets{0, 0, bottom, 0};
    if (indicatorToo)
        KQUtil::change(table, insets);
    else
        table->setContentInset(insets);
}

void XQLiveConsulterChatViewController::replyViewControllerKeyboardPopUp(bool up, double height)
{
    if (!up) {
        // Back to rest: the input may have grown over several lines, so its height is reset to
        // that of the resting bar as well.
        keyboardHeight_ = 0;
        inputHeight_ = kFakeReplyHeight;
        setInsets(kFakeReplyHeight, true);
        return;
    }
    keyboardHeight_ = height;
    // The covered part is the bar plus the keyboard: 50 and 300 give an inset of 350. It is set
    // before the scroll, so that the last row stops above the keyboard.
    setInsets(inputHeight_ + height, true);
    scrollToLastRow();
}

void XQLiveConsulterChatViewController::replyViewControllerUpdateHeight(double height)
{
    // Remembered for the next keyboard event. If the bar grows from 50 to 80 over a keyboard of
    // 300, the inset goes from 350 to 380; with the keyboard down keyboardHeight_ is 0 and adds
    // nothing.
    inputHeight_ = height;
    setInsets(height + keyboardHeight_, false);
}

// --- Cells --------------------------------------------------------------------------------------------

void XQLiveConsulterChatViewController::chatDialogCellEnterUserPage(int32_t userId)
{
    // Pages are pushed on the host's navigation stack, as this chat is a part of that screen;
    // without a host or a stack the tap does nothing.
    auto host = topViewController();
    auto navigation = host ? host->navigationController() : nullptr;
    if (!navigation)
        return;
    if (auto page = ScreenRouter::shared().make(XQMyPageRoute{.userId = userId}))
        navigation->pushViewController(page, true);
}

void XQLiveConsulterChatViewController::chatDialogCellShowImage(const std::shared_ptr<XQChatMessageModel>& model)
{
    auto host = topViewController();
    auto navigation = host ? host->navigationController() : nullptr;
    if (!navigation || !model)
        return;
    // The address came from the host: the shared viewer opens only web pictures.
    XQChatShowPicture(navigation, model->content);
}

// --- Table --------------------------------------------------------------------------------------------

std::shared_ptr<XQChatMessageModel> XQLiveConsulterChatViewController::lineAt(int64_t row) const
{
    // Gives null outside the list: with three lines, rows 0 to 2 are valid. Callers that use a
    // line's fields must check for it.
    if (row < 0 || row >= static_cast<int64_t>(currentDialogArr_.size()))
        return nullptr;
    return currentDialogArr_[static_cast<size_t>(row)];
}

int64_t XQLiveConsulterChatViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    const auto count = static_cast<int64_t>(currentDialogArr_.size());
    // Counting the rows also switches the empty band, so a reload keeps the two in step. The check
    // covers a count asked for before viewDidLoad has made the band.
    if (emptyView_)
        emptyView_->setHidden(count >= 1);
    return count;
}

std::optional<double> XQLiveConsulterChatViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                                 const kit::IndexPath& path)
{
    auto line = lineAt(path.row);
    if (!line)
        return 0.0;
    // A height below 1 means not measured yet. The result is stored on the line, so later reloads
    // skip the measuring; a line whose content changes its height would need cellHeight set back
    // to 0.
    if (line->cellHeight < 1) {
        // Each line is measured with the cell class that shows it: own bubbles sit elsewhere.
        std::shared_ptr<XQChatDialogBaseCell> cell;
        if (line->type == kAskerPictureType)
            cell = line->isMyself
                       ? std::static_pointer_cast<XQChatDialogBaseCell>(
                             cellForReuseidentifier<XQChatDialogImageRightCell>(imageRightCellIdentForHeight))
                       : cellForReuseidentifier<XQChatDialogImageCell>(imageCellIdentForHeight);
        else if (isTextRow(line->type))
            cell = line->isMyself ? std::static_pointer_cast<XQChatDialogBaseCell>(
                                        cellForReuseidentifier<XQChatDialogTextRightCell>(textRightCellIdentForHeight))
                                  : cellForReuseidentifier<XQChatDialogTextCell>(textCellIdentForHeight);
        else
            cell = cellForReuseidentifier<XQChatDialogTextCell>("");
        // The cell must be filled before it is asked for its height, which depends on the content.
        cell->fillDialogForHeight(line, nullptr);
        line->cellHeight = cell->rowHeight();
    }
    // Rounded down to whole points on the way out, 57.6 to 57, while the line keeps the exact
    // value.
    return std::floor(line->cellHeight);
}

std::shared_ptr<kit::TableViewCell> XQLiveConsulterChatViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                             const kit::IndexPath& path)
{
    auto line = lineAt(path.row);
    // Pictures show as pictures; texts, notices and any type this version does not know as text.
    const bool picture = line && line->type == kAskerPictureType;
    const bool own = line && line->isMyself;
    // Two questions give the four registered identifiers: picture or not, own or not. A row
    // without a line falls to the left text cell.
    const char* ident = picture ? (own ? imageRightCellIdent : imageLeftCellIdent)
                                : (own ? textRightCellIdent : textLeftCellIdent);
    auto cell = table.dequeueReusableCellWithIdentifier(ident, path);
    // Set on each dequeue, since cells are reused. The content is not filled here but in
    // willDisplayCell.
    if (auto bubble = std::dynamic_pointer_cast<XQChatDialogBaseCell>(cell))
        bubble->setDelegate(std::static_pointer_cast<XQChatDialogBaseCellDelegate>(
            std::static_pointer_cast<XQLiveConsulterChatViewController>(shared_from_this())));
    return cell;
}

void XQLiveConsulterChatViewController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell,
                                                        const kit::IndexPath& path)
{
    auto* bubble = dynamic_cast<XQChatDialogBaseCell*>(&cell);
    if (!bubble)
        return;
    bubble->fillDialog(lineAt(path.row), nullptr);
    // Lays the bubble out at once, so that a reused cell does not appear with the arrangement of
    // its previous line.
    bubble->layoutIfNeeded();
}
