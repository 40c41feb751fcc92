#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tools/Compose/KQPostReplyViewController.h"

// What the chat input bar hands its chat screen; every operation is optional.
class XQChatReplyViewControllerDelegate {
public:
    virtual ~XQChatReplyViewControllerDelegate() = default;
    // An accepted text, after the bar has cleared its field.
    virtual void chatReplyViewControllerDidSendText(const std::string& text) { (void)text; }
    // The picked picture (the first of the pick), full size.
    virtual void chatReplyViewControllerDidChooseImage(const kit::ImagePtr& image) { (void)image; }
};

// The input bar of every chat screen: the comment composer in its chat kind (the send key and a
// line break send, no @ button, no cover bar, no request of its own). An accepted text and the
// picked picture go to the chat screen, which sends them. While the host says the member may not
// send (not connected, on the other member's blacklist, banned), a send or a picture tap shows
// `limitMsg` instead; the bar starts that way until its host says otherwise.
class XQChatReplyViewController final : public KQPostReplyViewController {
public:
    // The numbers are the wire's; only outList lets a message or a picture through.
    enum class XQChatBlacklistType : uint8_t { outList = 0, inList = 1, forbidSpeaking = 2, otherLimit = 3, failed = 4 };

    // `sendImage`: whether the picture button shows.
    static std::shared_ptr<XQChatReplyViewController> init(const std::string& placeHolder, bool sendImage);

    std::weak_ptr<XQChatReplyViewControllerDelegate> chatDelegate() const { return chatDelegate_; }
    void setChatDelegate(std::weak_ptr<XQChatReplyViewControllerDelegate> delegate)
    {
        chatDelegate_ = std::move(delegate);
    }

    XQChatBlacklistType blackListType() const { return blackListType_; }
    const std::string& limitMsg() const { return limitMsg_; }
    void setBlackListType(XQChatBlacklistType type, std::string limitMsg)
    {
        blackListType_ = type;
        limitMsg_ = std::move(limitMsg);
    }

    // Hands the text to the chat screen in place of sending a comment.
    void readyForSendContent(const std::string& text) override;
    // Opens the photo picker in its chat mode, the bar receiving the pictures.
    void imagePickerButtonTaped() override;
    bool imagePickerControllerDidFinishPickingMediaWithInfo(ZPKImagePickerController& picker,
                                                            const std::vector<ZPKPickedInfo>& info) override;

protected:
    friend class kit::Creation;
    XQChatReplyViewController(std::string placeHolder, bool sendImage);
    void viewDidLoad() override;

private:
    void showLimit();

    XQChatBlacklistType blackListType_ = XQChatBlacklistType::failed;
    std::string limitMsg_ = "连接服务器失败，请退出重试";
    std::weak_ptr<XQChatReplyViewControllerDelegate> chatDelegate_;
};
