#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tools/Compose/XQChatImageUploadController.h"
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
} // namespace kit
class XQAlertWindow;
class XQLiveFakeReplyView;

// The asker's one-to-one chat with the host while the host answers the viewer's own question
// (mode 2), laid over the group chat. It lists the consultation's dialog (category 2) from the
// host and from the viewer as chat bubbles, and the viewer's own gifts of the consultation
// (category 3, type 1). Own texts and pictures show at once and go out as category 2; a picture is
// uploaded first (JPEG 0.5, its bubble following the upload) and announced once stored. A line the
// IM service refused is marked and sent again after "重发该消息?". Every write of the mode empties
// the list. Rows are measured once with the cell class that shows them.
class XQLiveConsulterChatViewController final : public XQTableViewController,
                                                public XQIMProcessingProtocol,
                                                public XQChatReplyViewControllerDelegate,
                                                public KQPostReplyViewControllerDelegate,
                                                public XQChatDialogBaseCellDelegate,
                                                public XQChatImageUploadControllerDelegate {
public:
    static constexpr const char* textLeftCellIdent = "XQChatDialogTextLeftCell";
    static constexpr const char* textRightCellIdent = "XQChatDialogTextRightCell";
    static constexpr const char* imageLeftCellIdent = "XQChatDialogImageLeftCell";
    static constexpr const char* imageRightCellIdent = "XQChatDialogImageRightCell";
    static constexpr const char* textCellIdentForHeight = "XQChatDialogTextCellForHeight";
    static constexpr const char* imageCellIdentForHeight = "XQChatDialogImageCellForHeight";
    static constexpr const char* textRightCellIdentForHeight = "XQChatDialogTextRightCellForHeight";
    static constexpr const char* imageRightCellIdentForHeight = "XQChatDialogImageRightCellForHeight";
    static constexpr double kFakeReplyHeight = 60;
    static constexpr double kEmptyBandHeight = 55;

    static std::shared_ptr<XQLiveConsulterChatViewController> init();
    ~XQLiveConsulterChatViewController() override;

    const std::string& identifier() const { return identifier_; }
    XQLiveRoomMode roomMode() const { return roomMode_; }
    // Stores the mode and empties the list, also for the same mode.
    void setRoomMode(XQLiveRoomMode mode);
    void removeNoticeObserving();
    // The room's history is not shown here.
    void showMessagesBeforeJoined(const std::vector<XQIMCommonModel>& messages) { (void)messages; }
    void processingMessage(const XQIMCommonModel& model) override;

    const std::shared_ptr<XQChatReplyViewController>& replyController() const { return replyController_; }
    const std::shared_ptr<XQLiveFakeReplyView>& fakeReplyView() const { return fakeReplyView_; }
    const std::vector<std::shared_ptr<XQChatMessageModel>>& currentDialogArr() const { return currentDialogArr_; }
    const std::map<std::string, std::shared_ptr<XQChatImageUploadController>>& imageUploaderDict() const
    {
        return imageUploaderDict_;
    }
    const std::shared_ptr<kit::View>& emptyView() const { return emptyView_; }
    const std::shared_ptr<XQAlertWindow>& alertWindow() const { return alertWindow_; }
    double keyboardHeight() const { return keyboardHeight_; }
    double inputHeight() const { return inputHeight_; }

    void inputTaped();

    // --- Delegates ------------------------------------------------------------------------------------
    void chatReplyViewControllerDidSendText(const std::string& text) override;
    void chatReplyViewControllerDidChooseImage(const kit::ImagePtr& image) override;
    void replyViewControllerKeyboardPopUp(bool up, double height) override;
    void replyViewControllerUpdateHeight(double height) override;
    void chatDialogCellEnterUserPage(int32_t userId) override;
    void chatDialogCellShowImage(const std::shared_ptr<XQChatMessageModel>& model) override;
    void chatDialogCellResendMessage(XQChatDialogBaseCell& cell, const std::shared_ptr<XQChatMessageModel>& model) override;
    void chatImageUploadDidFinish(const std::shared_ptr<XQChatMessageModel>& model) override;

    // --- Table ----------------------------------------------------------------------------------------
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void willDisplayCell(kit::TableView& tableView, kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQLiveConsulterChatViewController();
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // The viewer as its own lines carry it: the member fields only.
    std::optional<ATUsersModel> sender() const;
    // Whether a dialog line comes from the host or the viewer, the two who talk here.
    bool speaksHere(const ATUsersModel& from) const;
    // Whether a consultation's gift (type 1) belongs here: the viewer's own question is being
    // answered and the gift comes from its asker or the host.
    bool givesHere(const ATUsersModel& from) const;
    void appendLine(std::shared_ptr<XQChatMessageModel> line);
    // A new text, or one sent again under the id of its failed send.
    void sendText(const std::string& text, const std::string& resentId);
    void scrollToLastRow();
    std::shared_ptr<XQChatMessageModel> lineAt(int64_t row) const;
    void setInsets(double bottom, bool indicatorToo);

    std::string identifier_;
    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    std::shared_ptr<XQChatReplyViewController> replyController_;
    std::shared_ptr<XQLiveFakeReplyView> fakeReplyView_;
    std::vector<std::shared_ptr<XQChatMessageModel>> currentDialogArr_;
    std::map<std::string, std::shared_ptr<XQChatImageUploadController>> imageUploaderDict_;
    ATUsersModel myself_;
    std::shared_ptr<kit::View> emptyView_;
    double keyboardHeight_ = 0;
    double inputHeight_ = kFakeReplyHeight;
    std::shared_ptr<XQAlertWindow> alertWindow_;
    bool registered_ = false;
};
