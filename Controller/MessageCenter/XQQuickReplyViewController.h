#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controller/MessageCenter/XQMessageCenterServices.h"
#include "api/notice/ATNoticeTrendsModel.h"
#include "core/XQTagImageModel.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/TextView.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit
class XQNavItemTool;

enum class XQQuickReplyType { Trends, Posts, Sell, News, Identify, GoodsComment };

// The quick reply composer: one reply to the comment a reply or mention notice is about, under the
// notice's target, with text, @-mentions and (but for goods reviews) up to six pictures, uploaded
// to object storage before the reply goes to the endpoint of the target's kind. Every upload
// answer is checked; a refused token, a token answer without data, a refused or lost upload or a
// refused reply stops the send with the server's message and keeps the text and pictures (a retry
// sends only the pictures not yet confirmed). Only an accepted reply toasts and pops. Nothing is
// stored: leaving drops the text and the pictures, but not a send under way, which goes on and
// tells its end on the window.
class XQQuickReplyViewController final : public XQViewController,
                                         public kit::TextViewDelegate,
                                         public kit::AlertViewDelegate {
public:
    static constexpr int64_t kMaxImageCount = 6;
    static constexpr double kImageMargin = 10;
    static constexpr int64_t kLeaveAlertTag = 1;

    static std::shared_ptr<XQQuickReplyViewController> initWithNoticeModel(const ATNoticeTrendsModel& notice);
    static XQQuickReplyType replyTypeOf(int32_t noticeType);

    XQQuickReplyType replyType() const { return replyType_; }
    const ATNoticeTrendsModel& noticeModel() const { return noticeModel_; }
    double imageWidth() const;
    bool doingSendRely() const { return doingSendRely_; }
    const std::vector<std::shared_ptr<XQTagImageModel>>& imageModelArray() const { return imageModelArray_; }
    const std::vector<std::shared_ptr<kit::ImageView>>& imageViewArray() const { return imageViewArray_; }
    std::shared_ptr<kit::TextView> contentTextView();
    std::shared_ptr<kit::Label> placeHolderLabel();
    const std::shared_ptr<kit::View>& atContainerView() const { return atRow_.view; }
    std::shared_ptr<kit::View> imagesContainerView();
    std::shared_ptr<kit::Button> addImageButton();
    // The "发送" button of the navigation bar (none before the view loads).
    std::shared_ptr<kit::Button> sendButton() const;

    void sendReply();
    void addImageTaped();
    void thumbnailTaped(int64_t index);
    void cancelInput();
    void tapBackButton() override;
    void addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& images);
    void removePhoto(int64_t index);
    void textViewDidChange(kit::TextView& textView) override;
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

protected:
    friend class kit::Creation;
    explicit XQQuickReplyViewController(const ATNoticeTrendsModel& notice);
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void refreshImageViews(size_t from);
    // On top of its navigation stack.
    bool isShown() const;
    void showAlert(const std::string& message);
    void stopSending(const std::string& message);
    void uploadPictures(const std::string& token, const std::string& domain, const std::string& content,
                        const std::vector<std::string>& atUserIds);
    void sendRequest(const std::optional<std::string>& images, const std::string& content,
                     const std::vector<std::string>& atUserIds);
    void replyAnswered(bool accepted, const std::string& message);

    ATNoticeTrendsModel noticeModel_;
    XQQuickReplyType replyType_;
    bool firstAppear_ = true;
    bool doingSendRely_ = false;
    std::vector<std::shared_ptr<XQTagImageModel>> imageModelArray_;
    std::vector<std::shared_ptr<kit::ImageView>> imageViewArray_;
    std::shared_ptr<kit::TextView> contentTextView_;
    std::shared_ptr<kit::Label> placeHolderLabel_;
    XQQuickReplyAtRow atRow_;
    std::shared_ptr<kit::View> imagesContainerView_;
    std::shared_ptr<kit::Button> addImageButton_;
    // The uploads of the pictures attached now; kept across tries so a retry re-uses what the
    // storage confirmed, dropped when the pictures change.
    std::shared_ptr<XQQuickReplyUploads> uploads_;
    std::shared_ptr<XQNavItemTool> navTool_;
    std::shared_ptr<void> pickerLink_;
    std::shared_ptr<void> viewerLink_;
};
