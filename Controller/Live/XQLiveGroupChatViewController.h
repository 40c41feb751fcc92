#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Controller/Live/XQLiveRoomMode.h"
#include "Tools/Compose/XQChatReplyViewController.h"
#include "Util/IM/XQChatMessageModel.h"
#include "Util/IM/XQIMManager.h"
#include "View/Base/XQChatDialogBaseCell.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Button;
class Label;
class View;
} // namespace kit
class XQAlertWindow;
class XQLiveFakeReplyView;

// The public chat of a live room under the video: viewers' lines and pictures as chat bubbles and
// gifts as gift lines, oldest first, the history of joining before the lines that came live. It
// follows the newest line while the member stays near the bottom; otherwise new lines are counted
// in the reminder button. The member's own line shows at once, is marked when the IM service
// refuses it and can be resent after "重发该消息?". The input bar starts refused ("加入聊天失败")
// until the host says joining went ahead; a ban naming the member refuses it with "你已被禁言".
// Heights of bubble rows are measured once per line and kept on the line. Main thread.
class XQLiveGroupChatViewController final : public XQTableViewController,
                                            public XQIMProcessingProtocol,
                                            public XQChatReplyViewControllerDelegate,
                                            public XQChatDialogBaseCellDelegate,
                                            public KQPostReplyViewControllerDelegate {
public:
    static constexpr const char* kPlaceholder = "和大家说点什么";
    static constexpr double kFakeReplyRightOffset = 140;
    static constexpr double kGiftRowHeight = 50;
    static constexpr double kFollowDistance = 120;
    static constexpr const char* textLeftCellIdent = "XQChatDialogTextLeftCell";
    static constexpr const char* textRightCellIdent = "XQChatDialogTextRightCell";
    static constexpr const char* imageLeftCellIdent = "XQChatDialogImageLeftCell";
    static constexpr const char* imageRightCellIdent = "XQChatDialogImageRightCell";
    static constexpr const char* giftLeftCellIdent = "XQLiveGroupChatGiftLeftCell";
    static constexpr const char* giftRightCellIdent = "XQLiveGroupChatGiftRightCell";
    static constexpr const char* textCellIdentForHeight = "XQChatDialogTextCellForHeight";
    static constexpr const char* imageCellIdentForHeight = "XQChatDialogImageCellForHeight";

    static std::shared_ptr<XQLiveGroupChatViewController> init();
    ~XQLiveGroupChatViewController() override;

    const std::string& identifier() const { return identifier_; }
    XQLiveRoomMode roomMode() const { return roomMode_; }
    void setRoomMode(XQLiveRoomMode mode) { roomMode_ = mode; }
    const std::shared_ptr<XQChatReplyViewController>& replyController() const { return replyController_; }
    const std::shared_ptr<XQLiveFakeReplyView>& fakeReplyView() const { return fakeReplyView_; }
    // Made on first use.
    const std::shared_ptr<kit::Button>& newMsgReminder();
    int64_t newMsgCount() const { return newMsgCount_; }
    const std::vector<std::shared_ptr<XQChatMessageModel>>& groupDialogArr() const { return groupDialogArr_; }
    const std::shared_ptr<kit::View>& emptyView() const { return emptyView_; }
    const std::shared_ptr<XQAlertWindow>& alertWindow() const { return alertWindow_; }
    bool fingerDrag() const { return fingerDrag_; }
    void setFingerDrag(bool value) { fingerDrag_ = value; }
    bool needScrollBottom() const { return needScrollBottom_; }
    void setNeedScrollBottom(bool value) { needScrollBottom_ = value; }
    double keyboardHeight() const { return keyboardHeight_; }
    double inputHeight() const { return inputHeight_; }
    double topEdge() const { return topEdge_; }
    // Applies the list's content inset (top `topEdge`, bottom `bottomEdge`).
    void setTopEdge(double edge);
    double bottomEdge() const { return bottomEdge_; }
    // Stores the value only.
    void setBottomEdge(double edge) { bottomEdge_ = edge; }

    // The history that came with joining, placed before the lines already shown.
    void showMessagesBeforeJoined(const std::vector<XQIMCommonModel>& messages);
    // One live message of category 1, 3 or 8 (the dispatcher's, or one the host made).
    void processingMessage(const XQIMCommonModel& model) override;
    void removeNoticeObserving();

    void inputTaped();
    void newMessageTaped();

    // --- Input bar and cells ----------------------------------------------------------------------------
    void chatReplyViewControllerDidSendText(const std::string& text) override;
    void chatReplyViewControllerDidChooseImage(const kit::ImagePtr& image) override { (void)image; }
    void replyViewControllerKeyboardPopUp(bool up, double height) override;
    void replyViewControllerUpdateHeight(double height) override;
    void chatDialogCellEnterUserPage(int32_t userId) override;
    void chatDialogCellShowImage(const std::shared_ptr<XQChatMessageModel>& model) override;
    void chatDialogCellResendMessage(XQChatDialogBaseCell& cell,
                                     const std::shared_ptr<XQChatMessageModel>& model) override;

    // --- Table and scrolling ------------------------------------------------------------------------------
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void willDisplayCell(kit::TableView& tableView, kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    XQLiveGroupChatViewController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;

private:
    void setupEmptyView();
    void setupReplyController();
    void setupFakeReplyView();
    void setupNewMsgReminder();
    void registerCells();
    void setNewMsgCount(int64_t count);
    // Reloads, forgets the count and shows the newest line (nothing for an empty list).
    void showNewestLine();
    // Shows the line just appended at the list's end.
    void showAppendedLine();
    // A new line, or one sent again under the id of its failed send.
    void sendText(const std::string& text, const std::string& resentId = {});
    void applyInsets(bool indicatorToo);
    // Moves the list back to its foot when it rests past it (after the keyboard's inset is gone).
    void restAtFoot();
    std::shared_ptr<XQChatMessageModel> lineAt(int64_t row) const;
    static std::shared_ptr<XQChatMessageModel> lineOf(const XQIMCommonModel& model);

    std::string identifier_;
    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    ATUsersModel myself_;
    std::shared_ptr<XQChatReplyViewController> replyController_;
    std::shared_ptr<XQLiveFakeReplyView> fakeReplyView_;
    int64_t newMsgCount_ = 0;
    std::shared_ptr<kit::Button> newMsgReminder_;
    std::shared_ptr<kit::View> reminderIcon_;
    std::vector<std::shared_ptr<XQChatMessageModel>> groupDialogArr_;
    std::shared_ptr<kit::View> emptyView_;
    bool fingerDrag_ = false;
    bool needScrollBottom_ = true;
    double keyboardHeight_ = 0;
    double inputHeight_ = 60;
    std::shared_ptr<XQAlertWindow> alertWindow_;
    double topEdge_ = 0;
    double bottomEdge_ = 0;
    bool registered_ = false;
    // What each row cell shows, by cell (the cell held weakly, so a new cell at a freed one's
    // address is not taken for it).
    struct Shown {
        std::weak_ptr<kit::View> cell;
        const XQChatMessageModel* line = nullptr;
        bool error = false;
    };
    std::map<const kit::TableViewCell*, Shown> shownLines_;
};
