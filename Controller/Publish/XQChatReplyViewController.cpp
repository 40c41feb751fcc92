/*
 * Adapts the reply composer to chat: nothing is requested from a server here, and text and
 * pictures go to a weakly held delegate. Text arrives through readyForSendContent, while pictures
 * start at imagePickerButtonTaped and come back through the picker callback.
 */
#include "Controller/Publish/XQChatReplyViewController.h"

std::shared_ptr<XQChatReplyViewController> XQChatReplyViewController::init(const std::string& placeHolder,
                                                                           bool sendImage)
{
    return kit::create<XQChatReplyViewController>(placeHolder, sendImage);
}

XQChatReplyViewController::XQChatReplyViewController(std::string placeHolder, bool sendImage)
    : KQPostReplyViewController(chat, 0, 0)
{
    canSendImage_ = sendImage;
    placeholderString_ = std::move(placeHolder);
}

void XQChatReplyViewController::readyForSendContent(const std::string& text)
{
    // The bar is reset before the delegate is called, and also when there is no delegate. The
    // height is updated after the clearing, so it follows the emptied field.
    resetDoingreply();
    clearText();
    updateHeight();
    if (auto owner = chatDelegate_.lock())
        owner->chatReplyViewControllerDidSendText(text);
}

void XQChatReplyViewController::imagePickerButtonTaped()
{
    if (!canSendImage_)
        return;
    auto picker = ZPKImagePickerController::initPickerWithChat();
    picker->setMediaTypes({kUTTypeImage});
    std::shared_ptr<ZPKImagePickerControllerDelegate> self = kit::sharedFrom(this);
    picker->imagePickerDelegate = self;
    // Without a top controller the picker is never presented and is simply released.
    if (auto top = topViewController())
        top->presentViewController(picker, true);
}

bool XQChatReplyViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    ZPKImagePickerController& picker, const std::vector<ZPKPickedInfo>& info)
{
    picker.dismissViewController(true);
    auto owner = chatDelegate_.lock();
    for (const auto& picked : info) {
        // Entries without an original image are skipped: three picks with one lacking it give two
        // calls.
        if (owner && picked.originalImage)
            owner->chatReplyViewControllerDidChooseImage(picked.originalImage);
    }
    return true;
}
