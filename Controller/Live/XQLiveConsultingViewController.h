#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Controller/Live/XQLiveRoomMode.h"
#include "Util/IM/XQChatMessageModel.h"
#include "Util/IM/XQIMManager.h"
#include "View/Live/XQLiveConsultingBaseCell.h"
#include "api/room/ATRoomModel.h"
#include "api/room/ATSolveModel.h"
#include "ui/XQTableViewController.h"

class XQLiveConsultingHeaderIntroView;

// The consulting window over the video: while the host answers a question, everybody in the room
// follows the one-to-one dialog (category 2) here, under a header that repeats the question and
// the asker's name; the host's lines on the left, the asker's on the right. Only lines of the host
// and of the current question's asker are listed; every write of the mode empties the list. The
// window sends nothing. Rows are measured once on off-screen cells and kept on their lines.
class XQLiveConsultingViewController final : public XQTableViewController,
                                             public XQIMProcessingProtocol,
                                             public XQLiveConsultingBaseCellDelegate {
public:
    static constexpr const char* textLeftCellIdent = "XQLiveConsultingTextLeftCell";
    static constexpr const char* textRightCellIdent = "XQLiveConsultingTextRightCell";
    static constexpr const char* imageLeftCellIdent = "XQLiveConsultingImageLeftCell";
    static constexpr const char* imageRightCellIdent = "XQLiveConsultingImageRightCell";
    static constexpr const char* textLeftCellIdentForHeight = "XQLiveConsultingTextLeftCellForHeight";
    static constexpr const char* imageLeftCellIdentForHeight = "XQLiveConsultingImageLeftCellForHeight";
    static constexpr const char* textRightCellIdentForHeight = "XQLiveConsultingTextRightCellForHeight";
    static constexpr const char* imageRightCellIdentForHeight = "XQLiveConsultingImageRightCellForHeight";

    static std::shared_ptr<XQLiveConsultingViewController> initWithRoom(const ATRoomModel& room);
    ~XQLiveConsultingViewController() override;

    XQLiveRoomMode roomMode() const { return roomMode_; }
    // Stores the mode and empties the list, also for the same mode.
    void setRoomMode(XQLiveRoomMode mode);
    std::shared_ptr<ATSolveModel> currentQuestion() const { return currentQuestion_; }
    // A question rebuilds the header; none only clears the field (the header stays).
    void setCurrentQuestion(std::shared_ptr<ATSolveModel> question);

    // The room's earlier messages: those that pass the filter go above the rows listed.
    void showMessagesBeforeJoined(const std::vector<XQIMCommonModel>& messages);
    void processingMessage(const XQIMCommonModel& model) override;
    void removeNoticeObserving();

    void liveConsultingCellEnterUserPage(int32_t userId) override;
    void liveConsultingCellShowImage(const std::shared_ptr<XQChatMessageModel>& model) override;

    const std::vector<std::shared_ptr<XQChatMessageModel>>& dialogArray() const { return dialogArray_; }
    const std::shared_ptr<XQLiveConsultingHeaderIntroView>& introHeaderView() const { return introHeaderView_; }
    const ATRoomModel& roomModel() const { return roomModel_; }

    // --- Table ------------------------------------------------------------------------------------
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void willDisplayCell(kit::TableView& tableView, kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    explicit XQLiveConsultingViewController(ATRoomModel room);
    void loadView() override;
    void viewDidLoad() override;

private:
    // The line of a live message that passes the window's filter; none otherwise.
    std::shared_ptr<XQChatMessageModel> acceptedLine(const XQIMCommonModel& model) const;
    bool isHost(const XQChatMessageModel& line) const;
    std::shared_ptr<XQChatMessageModel> lineAt(int64_t row) const;

    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    std::shared_ptr<ATSolveModel> currentQuestion_;
    std::shared_ptr<XQLiveConsultingHeaderIntroView> introHeaderView_;
    std::vector<std::shared_ptr<XQChatMessageModel>> dialogArray_;
    ATRoomModel roomModel_;
    bool registered_ = false;
};
