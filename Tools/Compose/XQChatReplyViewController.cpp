/*
 * Narrows the comment composer to chat use: a typed text or a picture tap first passes a check of
 * blackListType_, and what passes ends at a weakly held chat delegate. A refusal shows limitMsg_
 * and leaves the field as it is.
 */
#include "Tools/Compose/XQChatReplyViewController.h"

#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "kit/ui/View.h"

std::shared_ptr<XQChatReplyViewController> XQChatReplyViewController::init(const std::string& placeHolder,
                                                                           bool sendImage)
{
    return kit::create<XQChatReplyViewController>(placeHolder, sendImage);
}

XQChatReplyViewController::XQChatReplyViewController(std::string placeHolder, bool sendImage)
    : KQPostReplyViewController(chat, 0, 0)
{
    // These two are inherited members, so they are assigned in the body; a constructor's
    // initializer list cannot name them.
    canSendImage_ = sendImage;
    placeholderString_ = std::move(placeHolder);
}

void XQChatReplyViewController::viewDidLoad()
{
    // The base runs first so that its setup cannot undo the hiding below.
    KQPostReplyViewController::viewDidLoad();
    // A chat sends a picked picture at once: the comment's picture strip under the line has no part.
    imagesContainerScrollView()->setHidden(true);
    maxDescLabel()->setHidden(true);
}

void XQChatReplyViewController::showLimit()
{
    // With no top controller there is no view to carry the message, and the refusal passes
    // silently.
    if (auto top = topViewController())
        KQUtil::showText(limitMsg_, top->view());
}

void XQChatReplyViewController::readyForSendContent(const std::string& text)
{
    XQAnalytics::recordEventVersion2Value("message", "send");
    // Runs before the check, so the replying state is reset for refused and accepted texts alike.
    resetDoingreply();
    if (blackListType_ != XQChatBlacklistType::outList) {
        showLimit(); // the text stays for a later try
        return;
    }
    // Height is updated after clearing, so the bar is sized for the empty field.
    clearText();
    updateHeight();
    if (auto owner = chatDelegate_.lock())
        owner->chatReplyViewControllerDidSendText(text);
}

void XQChatReplyViewController::imagePickerButtonTaped()
{
    // Tested ahead of the limit: a bar without pictures ignores the tap and shows no message.
    if (!canSendImage_)
        return;
    if (blackListType_ != XQChatBlacklistType::outList) {
        showLimit();
        return;
    }
    auto picker = ZPKImagePickerController::initPickerWithChat();
    picker->setMediaTypes({kUTTypeImage});
    std::shared_ptr<ZPKImagePickerControllerDelegate> self = kit::sharedFrom(this);
    picker->imagePickerDelegate = self;
    if (auto top = topViewController())
        top->presentViewController(picker, true);
}

bool XQChatReplyViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    ZPKImagePickerController& picker, const std::vector<ZPKPickedInfo>& info)
{
    XQAnalytics::recordEventVersion2Value("message", "picture");
    picker.dismissViewController(true);
    // The picker is already dismissed here, so an empty pick just closes it.
    if (info.empty())
        return true;
    auto owner = chatDelegate_.lock();
    // Only the first item counts: of three picked pictures the last two are dropped, and a first
    // item without an original image sends nothing.
    if (owner && info.front().originalImage)
        owner->chatReplyViewControllerDidChooseImage(info.front().originalImage);
    return true;
}
