#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Controller/Publish/KQPostReplyViewController.h"

// What the chat input bar hands its chat screen; every operation is optional.
class XQChatReplyViewControllerDelegate {
public:
    virtual ~XQChatReplyViewControllerDelegate() = default;
    // An accepted text, after the bar has cleared its field.
    virtual void chatReplyViewControllerDidSendText(const std::string& text) { (void)text; }
    // A picked picture, one call per picture in pick order.
    virtual void chatReplyViewControllerDidChooseImage(const kit::ImagePtr& image) { (void)image; }
};

// The input bar of private chat: the comment composer in its chat kind (the send key and a line
// break send, no @ button, no cover bar, no request of its own). An accepted text and the picked
// pictures go to the chat screen, which sends them.
class XQChatReplyViewController final : public KQPostReplyViewController {
public:
    // `sendImage`: whether the picture button shows.
    static std::shared_ptr<XQChatReplyViewController> init(const std::string& placeHolder, bool sendImage);

    std::weak_ptr<XQChatReplyViewControllerDelegate> chatDelegate() const { return chatDelegate_; }
    void setChatDelegate(std::weak_ptr<XQChatReplyViewControllerDelegate> delegate)
    {
        chatDelegate_ = std::move(delegate);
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

private:
    std::weak_ptr<XQChatReplyViewControllerDelegate> chatDelegate_;
};
