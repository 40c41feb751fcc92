#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controller/Identify/XQIdentifyViewControllerDelegate.h"
#include "api/client/ATQiNiuModel.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/TextView.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Image;
class Label;
class ScrollView;
} // namespace kit
class XQSequentialUploader;

// The common base of the two identify forms (the member's request form and the expert's verdict
// form): a scroll view as the root view, "取消" and "发布" in the navigation bar with a confirmation
// before the form is abandoned, the text view with its placeholder, the photo-slot vocabulary of
// the two item categories (0 shoes, any other value jersey) with the slot metrics, and the upload
// of a list of pictures to object storage.
class XQIdentifyBaseViewController : public XQViewController,
                                     public kit::AlertViewDelegate,
                                     public kit::TextViewDelegate {
public:
    // What an upload pass ends with: the public addresses in picture order, or the failure.
    struct UploadOutcome {
        std::vector<std::string> urls;
        bool ok = true;
        std::string message; // on failure: what the member is told
    };
    using UploadCompletion = std::function<void(const UploadOutcome& outcome)>;

    float width() const { return width_; }
    float height() const { return height_; }
    std::weak_ptr<XQIdentifyViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQIdentifyViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    virtual uint32_t identifyType() const { return identifyType_; }
    void setIdentifyType(uint32_t type) { identifyType_ = type; }

    std::shared_ptr<kit::ScrollView> scrollView();
    std::shared_ptr<kit::Button> cancelButton();
    std::shared_ptr<kit::Button> publishButton();
    std::shared_ptr<kit::TextView> contentTextView();
    std::shared_ptr<kit::Label> placeHolderLabel();
    // The six labels of the required photos and the seven sample pictures (the six slots, then
    // the add-more button), chosen by the category when first read.
    const std::vector<std::string>& labelArray();
    const std::vector<std::string>& defaultPhotoArray();

    void cancelEdit();
    void cancel();
    virtual void confirmCancel() {}
    virtual void publish() {}

    // Uploads the pictures one after the other (JPEG at 0.5, each under its own key) and hands
    // their public addresses ("domain/key") in picture order to the completion, on the main loop.
    // The first upload that fails ends the pass: the completion then gets the failure, and no
    // address (nothing must be sent on for pictures that are not stored). An empty list gives an
    // empty result at once.
    void uploadImages(const std::vector<std::shared_ptr<kit::Image>>& images, const ATQiNiuModel& qiniuModel,
                      UploadCompletion completion);
    // The object-storage key: member id, byte count, a fresh unique id, "w" pixel width, "h" pixel
    // height, ".png".
    virtual std::string genImageFileNameWithImage(const kit::Image& image, uint64_t imageDataSize);

    // kit::AlertViewDelegate, kit::TextViewDelegate
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;
    void textViewDidChange(kit::TextView& textView) override;

    // Tests: the confirmation or message alert on show, if any.
    const std::shared_ptr<kit::AlertView>& lastAlert() const { return lastAlert_; }

protected:
    friend class kit::Creation;
    XQIdentifyBaseViewController();
    void loadView() override;
    void viewDidLoad() override;
    // A platform alert with no title, the message and the single button "确定".
    void showMessage(const std::string& message);
    void setLastAlert(std::shared_ptr<kit::AlertView> alert) { lastAlert_ = std::move(alert); }

    float width_ = 0;
    float height_ = 0;

private:
    std::weak_ptr<XQIdentifyViewControllerDelegate> delegate_;
    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<kit::Button> cancelButton_;
    std::shared_ptr<kit::Button> publishButton_;
    std::shared_ptr<kit::TextView> contentTextView_;
    std::shared_ptr<kit::Label> placeHolderLabel_;
    std::optional<std::vector<std::string>> labelArray_;
    std::optional<std::vector<std::string>> defaultPhotoArray_;
    uint32_t identifyType_ = 0;
    std::shared_ptr<XQSequentialUploader> uploader_;
    std::shared_ptr<kit::AlertView> lastAlert_;
};
