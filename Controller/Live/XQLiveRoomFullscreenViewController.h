/*
 * Declares a live room that works in landscape alone: one controller answers the message, reply
 * bar, keyboard and gift callbacks itself. Creation hands it the room detail, and setup and the
 * view callbacks come after that. Two pieces of state run through the class: the room mode, and
 * the speaking restriction together with the text that explains it.
 */
#pragma once

#include <memory>

#include "Controller/Live/XQLiveHeaderController.h"
#include "Controller/Base/XQGiftLayer.h"
#include "Controller/Live/XQLiveRoomMode.h"
#include "Tools/Compose/XQChatReplyViewController.h"
#include "api/room/ATRoomDetailModel.h"
#include "ui/XQViewController.h"

// Has no callbacks to implement. It only gives the delegate a type that can be held weakly and
// destroyed through a base pointer.
class XQLiveRoomFullscreenViewControllerDelegate {
public:
    virtual ~XQLiveRoomFullscreenViewControllerDelegate() = default;
};

// A self-contained landscape live room: the header in its full-screen mode, the full-screen gift
// layer and an input bar over the video, fed by the room-level messages (4, 8, 5, 9). Its caller
// presents it; it dismisses itself when the live ends. A tap on the video starts writing.
class XQLiveRoomFullscreenViewController final : public XQViewController,
                                                 public XQIMProcessingProtocol,
                                                 public XQChatReplyViewControllerDelegate,
                                                 public KQPostReplyViewControllerDelegate,
                                                 public XQGiftViewControllerDelegate {
public:
    // The detail is taken by value and moved into the member, so the caller hands over a copy.
    static std::shared_ptr<XQLiveRoomFullscreenViewController> initWithRoomDetail(ATRoomDetailModel detail);
    ~XQLiveRoomFullscreenViewController() override;

    const std::shared_ptr<ATSolveModel>& myQuestion() const override { return myQuestion_; }
    // Only swaps the pointer; the room mode stays as it is.
    void setMyQuestion(std::shared_ptr<ATSolveModel> q) override { myQuestion_ = std::move(q); }
    std::weak_ptr<XQLiveRoomFullscreenViewControllerDelegate> delegate() const { return delegate_; }
    // The delegate is held weakly, so its owner must keep it alive.
    void setDelegate(std::weak_ptr<XQLiveRoomFullscreenViewControllerDelegate> d) { delegate_ = std::move(d); }
    XQLiveRoomMode roomMode() const { return roomMode_; }
    XQChatBlacklistType blackListType() const { return blackListType_; }
    const std::string& limitMsg() const { return limitMsg_; }

    void updateRoomState(const void*) {}
    void setupMessageReceiving();
    void processingMessage(const XQIMCommonModel& model) override;
    void chatReplyViewControllerDidSendText(const std::string& text) override;
    void replyViewControllerKeyboardPopUp(bool up, double height) override;
    void giftViewControllerWillComment() override;
    // Starts editing (the comment button and a tap on the video).
    void startEditing();

    // Turning the device does not rotate this screen; the mask below names the one orientation it
    // supports.
    bool shouldAutorotate() const override { return false; }
    uint32_t supportedInterfaceOrientations() const override { return kit::InterfaceOrientationMask::landscapeRight; }

    const std::shared_ptr<XQLiveHeaderController>& headerController() const { return headerController_; }
    const std::shared_ptr<XQGiftLayer>& giftController() const { return giftController_; }
    const std::shared_ptr<XQChatReplyViewController>& replyController() const { return replyController_; }

protected:
    // The constructor and setup are protected, so the kit's creation helper needs friendship to
    // reach them.
    friend class kit::Creation;
    explicit XQLiveRoomFullscreenViewController(ATRoomDetailModel detail) : roomDetailModel_(std::move(detail)) {}
    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setRoomMode(XQLiveRoomMode mode);
    void setBlackListType(XQChatBlacklistType type, std::string message);

    // Null until setMyQuestion or the room itself supplies a question.
    std::shared_ptr<ATSolveModel> myQuestion_;
    ATRoomDetailModel roomDetailModel_;
    std::weak_ptr<XQLiveRoomFullscreenViewControllerDelegate> delegate_;
    ATUsersModel myself_;
    std::shared_ptr<XQChatReplyViewController> replyController_;
    std::shared_ptr<XQLiveHeaderController> headerController_;
    std::shared_ptr<XQGiftLayer> giftController_;
    XQLiveRoomMode roomMode_ = XQLiveRoomMode::audience;
    // This default and the text below belong together: until they are replaced, the room reports a
    // failed join.
    XQChatBlacklistType blackListType_ = XQChatBlacklistType::failed;
    std::string limitMsg_ = "加入聊天失败";
};
