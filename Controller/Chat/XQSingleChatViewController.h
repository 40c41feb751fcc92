/*
 * Declares a one-to-one chat screen built on the common table controller, with an optional
 * delegate for whoever opened it. The screen implements the callbacks of its input bar, message
 * cells, picture uploads and action sheets, so events from all of them meet in one object.
 * Messages travel as shared XQChatMessageModel pointers: the same model type is held in the list,
 * passed to the sending code and handed back by upload and resend callbacks. Instances come from
 * the static factory, since the constructor is protected.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tools/Compose/XQChatImageUploadController.h"
#include "Tools/Compose/XQChatReplyViewController.h"
#include "Util/IM/XQChatMessageModel.h"
#include "View/Base/XQChatDialogBaseCell.h"
#include "api/users/ATUsersModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQTableViewController.h"

namespace kit {
// Forward declarations are enough here because the header uses these types only through shared_ptr
// or references. A source file that calls into one of them needs its full header.
class IMConversation;
class RefreshControl;
} // namespace kit
struct KQUser;
class XQAlertWindow;
class XQNavItemTool;

class XQSingleChatViewControllerDelegate {
public:
    // Both callbacks have empty bodies rather than being pure virtual, so a delegate overrides
    // just the events it cares about. The void casts only silence unused-parameter warnings.
    virtual ~XQSingleChatViewControllerDelegate() = default;
    // A text at its hand-over to the IM client, a picture once delivered.
    virtual void singleChatViewControllerDidSend(const std::shared_ptr<kit::IMConversation>& conversation,
                                                 const std::shared_ptr<XQChatMessageModel>& message)
    {
        (void)conversation;
        (void)message;
    }
    virtual void singleChatViewControllerDidPop(const std::shared_ptr<kit::IMConversation>& conversation)
    {
        (void)conversation;
    }
};

// The private conversation with one other member: bubbles oldest first (the newest 20 from the
// local store at the first appearance, older pages of 20 by pulling down), messages that arrive
// while it is open, and the input bar at its foot. Texts and pictures go out through XQChatManager
// (a picture after its upload); a failed one shows its mark and can be sent again. The bar stays
// blocked until /users/isIm says the member may write; "举报" offers the blacklist and the report.
class XQSingleChatViewController final : public XQTableViewController,
                                         public XQChatReplyViewControllerDelegate,
                                         public KQPostReplyViewControllerDelegate,
                                         public XQChatDialogBaseCellDelegate,
                                         public XQChatImageUploadControllerDelegate,
                                         public XQActionSheetViewDelegate {
public:
    // The unit of history paging: 45 stored messages would come as pages of 20, 20 and 5.
    static constexpr size_t pageSize = 20;
    static constexpr double kInputHeight = 50;
    // Side and content kind together choose one of four identifiers. The two ForHeight strings
    // differ from all four, which keeps cells registered for measuring apart from those registered
    // for display.
    static constexpr const char* textLeftCellIdent = "XQChatDialogTextLeftCell";
    static constexpr const char* textRightCellIdent = "XQChatDialogTextRightCell";
    static constexpr const char* imageLeftCellIdent = "XQChatDialogImageLeftCell";
    static constexpr const char* imageRightCellIdent = "XQChatDialogImageRightCell";
    static constexpr const char* textCellIdentForHeight = "XQChatDialogTextCellForHeight";
    static constexpr const char* imageCellIdentForHeight = "XQChatDialogImageCellForHeight";

    static std::shared_ptr<XQSingleChatViewController> initWithTargetUser(const ATUsersModel& targetUser,
                                                                         std::shared_ptr<kit::IMConversation> conv);
    ~XQSingleChatViewController() override;

    // Weak, so the screen does not keep its delegate alive. It has to be locked for each use, and
    // the lock yields null once the delegate is gone.
    std::weak_ptr<XQSingleChatViewControllerDelegate> delegate;

    // These accessors return references into the screen, not copies, so they must not outlive it.
    // Callers cannot add or remove messages through dialogArray(), but the models it points to are
    // still mutable and shared with the screen.
    const ATUsersModel& targetUser() const { return targetUser_; }
    const std::shared_ptr<kit::IMConversation>& conversation() const { return conversation_; }
    const std::vector<std::shared_ptr<XQChatMessageModel>>& dialogArray() const { return dialogArray_; }
    const std::map<std::string, std::shared_ptr<XQChatImageUploadController>>& imageUploaderDict() const
    {
        return imageUploaderDict_;
    }
    const std::shared_ptr<XQChatReplyViewController>& replyController() const { return replyController_; }
    const std::shared_ptr<kit::RefreshControl>& refreshControl() const { return refreshControl_; }
    const std::shared_ptr<XQAlertWindow>& alertWindow() const { return alertWindow_; }

    void didReceiveNewMessage(const kit::Notification& notification);
    void loadHistoryMessages();
    void rightNavItemTaped();
    void showActionSheet();
    void tapBackButton() override;

    // --- Delegates ------------------------------------------------------------------------------------
    void chatReplyViewControllerDidSendText(const std::string& text) override;
    void chatReplyViewControllerDidChooseImage(const kit::ImagePtr& image) override;
    void chatImageUploadDidFinish(const std::shared_ptr<XQChatMessageModel>& model) override;
    void chatDialogCellEnterUserPage(int32_t userId) override;
    void chatDialogCellShowImage(const std::shared_ptr<XQChatMessageModel>& model) override;
    // Table cells are reused for other rows, so the model, not the cell, is the lasting identity
    // of the message to resend.
    void chatDialogCellResendMessage(XQChatDialogBaseCell& cell, const std::shared_ptr<XQChatMessageModel>& model) override;
    void replyViewControllerKeyboardPopUp(bool up, double height) override;
    void replyViewControllerUpdateHeight(double height) override;
    void restrictUser(int32_t userId) override;
    void reportTrendReply() override;

    // --- Table ----------------------------------------------------------------------------------------
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void willDisplayCell(kit::TableView& tableView, kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;

protected:
    // Lets the framework's creation helper reach the protected constructor; a plain
    // std::make_shared from outside would not compile.
    friend class kit::Creation;
    XQSingleChatViewController(ATUsersModel targetUser, std::shared_ptr<kit::IMConversation> conversation);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void requestBlacklistState();
    void loadNewestPage();
    void showNewestRow();
    // The delegate hears of a text at hand-over but of a picture only after delivery;
    // tellDelegateNow lets one sending method serve both timings.
    void sendMessage(const std::shared_ptr<XQChatMessageModel>& model, bool tellDelegateNow);
    std::shared_ptr<kit::IMTextMessage> imMessage(const XQChatMessageModel& model) const;
    // Rows are signed while dialogArray_ is indexed by size_t. A row of -1 cast to size_t becomes
    // a huge index, so the sign matters before any cast.
    std::shared_ptr<XQChatMessageModel> modelAt(int64_t row) const;
    void leave();
    void setInsets(double bottom, bool indicatorToo);

    // Held by value: later changes to the caller's ATUsersModel do not show up here.
    ATUsersModel targetUser_;
    std::shared_ptr<kit::IMConversation> conversation_;
    std::shared_ptr<XQChatReplyViewController> replyController_;
    // Oldest first, so index 0 is the top row. Putting an older page in front shifts every index:
    // after a full page of 20, the message at row 3 sits at row 23. Code that waits for an upload
    // or a send should therefore hold on to the model pointer, not a row number.
    std::vector<std::shared_ptr<XQChatMessageModel>> dialogArray_;
    // Shares ownership of the uploaders, so each stays alive at least as long as its entry is in
    // the map.
    std::map<std::string, std::shared_ptr<XQChatImageUploadController>> imageUploaderDict_;
    std::shared_ptr<KQUser> myself_;
    std::shared_ptr<XQAlertWindow> alertWindow_;
    std::shared_ptr<XQNavItemTool> rightNavItems_;
    std::shared_ptr<kit::RefreshControl> refreshControl_;
    // Two sheets can exist side by side, yet restrictUser and reportTrendReply receive no sheet
    // argument, so these callbacks cannot tell from their parameters which one was tapped.
    std::shared_ptr<XQActionSheetView> actionSheet_;
    std::shared_ptr<XQActionSheetView> actionSheet2_;
    kit::ObserverToken newMessageToken_;
    int bonus_ = 1;
    bool scrollToFootOnAppear_ = false;
    // Keyboard and input bar heights arrive through separate callbacks, hence two fields. The
    // keyboard starts at 0 and the bar at kInputHeight, 50, which are the values before either
    // callback has run.
    double keyboardHeight_ = 0;
    double inputHeight_ = kInputHeight;
};
