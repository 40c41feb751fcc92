#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Tools/Compose/KQPostWriteBaseViewController.h"
#include "Tools/Compose/XQAtViewController.h"
#include "api/goods/ATGoodsScoreReplyModel.h"
#include "api/posts/ATPostsReplyModel.h"
#include "api/trend/ATTrendReplyModel.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/TextView.h"
#include "ui/TQTransView.h"

namespace kit {
class Button;
class ImageView;
class Label;
class View;
} // namespace kit
class XQSequentialUploader;
struct ATQiNiuModel;

// What the comment composer tells its owner page; every operation is optional.
class KQPostReplyViewControllerDelegate {
public:
    virtual ~KQPostReplyViewControllerDelegate() = default;
    // A comment was added (news, release items, identify requests): the answer's "data".
    virtual void replyFinished(const std::optional<kit::Json>& data) { (void)data; }
    virtual void replyTrendsFinished(const std::shared_ptr<ATTrendReplyModel>& reply) { (void)reply; }
    virtual void replyPostsFinished(const std::shared_ptr<ATPostsReplyModel>& reply) { (void)reply; }
    virtual void replyScoreFinished(const std::shared_ptr<ATGoodsScoreReplyModel>& reply) { (void)reply; }
    virtual void bottomReplyButtonTaped() {}
    // True when the keyboard rises for the composer; false when a send starts or after a kept touch.
    virtual void popUp(bool up) { (void)up; }
    virtual void replyViewControllerKeyboardPopUp(bool up, double height)
    {
        (void)up;
        (void)height;
    }
    // The input bar's new height, 50 to 110.
    virtual void replyViewControllerUpdateHeight(double height) { (void)height; }
};

// The comment and reply composer that content pages embed. Its view covers the owner's view but only
// its bars, the mention banner and the picture strip are drawn; a touch elsewhere reaches the page
// unless the member is editing or the picture panel is open. Kinds: 0 news, 1 trend, 2 release item,
// 3 identify request, 4 post, 5 goods review, 6 private chat (a subclass). Kinds 0, 2, 3 and 5 show a
// cover bar while collapsed. A send uploads the tagged pictures one after the other and adds the reply
// with the text accepted at the tap; any failed picture upload sends nothing and keeps everything.
class KQPostReplyViewController : public KQPostWriteBaseViewController,
                                  public kit::TextViewDelegate,
                                  public TQTransViewDelegate,
                                  public XQAtViewControllerDelegate,
                                  public ZPKImagePickerControllerDelegate,
                                  public XQTagImagesReceiver {
public:
    enum Kind : uint32_t { news = 0, trend = 1, sell = 2, identify = 3, posts = 4, score = 5, chat = 6 };
    static constexpr double kBarHeight = 50;
    static constexpr double kMaxBarHeight = 110;
    static constexpr size_t kMaxLength = 500;
    static constexpr size_t kMaxMentions = 5;
    static constexpr int kBadgeTag = 117;
    static constexpr int kPlaceholderTag = 235;
    static constexpr int kAtContainerTag = 79;

    static std::shared_ptr<KQPostReplyViewController> initWithNewsId(int32_t newsId, int32_t replyId);
    static std::shared_ptr<KQPostReplyViewController> initWithThrendsId(int32_t trendsId);
    static std::shared_ptr<KQPostReplyViewController> initWithSellId(int32_t sellId, int32_t replyId);
    static std::shared_ptr<KQPostReplyViewController> initWithIdentifyId(int32_t identifyId, int32_t replyId);
    static std::shared_ptr<KQPostReplyViewController> initWithPostsId(int32_t postsId);
    static std::shared_ptr<KQPostReplyViewController> initWithScoreId(int32_t scoreId, int32_t goodsId);
    ~KQPostReplyViewController() override;

    // --- Settings the owner makes ---------------------------------------------------------------------
    uint32_t replyType() const { return replyType_; }
    bool canSendImage() const { return canSendImage_; }
    bool isReplyView() const { return isReplyView_; }
    void setIsReplyView(bool value) { isReplyView_ = value; }
    const std::string& placeholderString() const { return placeholderString_; }
    void setPlaceholderString(const std::string& text);
    std::shared_ptr<kit::ViewController> topViewController() const { return topViewController_.lock(); }
    void setTopViewController(std::weak_ptr<kit::ViewController> top) { topViewController_ = std::move(top); }
    std::weak_ptr<KQPostReplyViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<KQPostReplyViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The owner's appearance, forwarded: the composer listens to the keyboard between the two.
    void ownerWillAppear();
    void ownerWillDisappear();
    // Sizes the composer's view to its host's bounds.
    void placeInHost();

    // --- Operations the owners call ---------------------------------------------------------------------
    void showKeyboard();
    void replyBecomeFirstResponseder();
    bool inputTextIsFirstResponder() const;
    void cancelEdit();
    void clearText();
    void setReplyNum(int64_t count);
    void updateHeight();
    void resetDoingreply() { doingReply_ = false; }
    void replyNewsWithReplyId(int32_t replyId, const std::string& replyName);
    void replyTrendsWithReplyId(int32_t replyId, const std::string& replyName);
    void replySellWithReplyId(int32_t replyId, const std::string& replyName);
    void replyIdentifyWithReplyId(int32_t replyId, const std::string& replyName);
    void replyPostsWithReplyId(int32_t replyId, const std::string& replyName);
    void replyScoreWithReplyId(int32_t replyId, const std::string& replyName);
    // Retargets a trend or post composer that a page reuses for another item: its kind (trend or
    // posts) and id. A reply addressed to a reply of the earlier item is forgotten.
    void setReplyType(uint32_t kind);
    void setTrendsId(int32_t trendsId);
    void setPostId(int32_t postId);
    // Drops the picked pictures (and their tags) without sending them.
    void clearPickedImages();

    // --- Ids and state -----------------------------------------------------------------------------------
    int32_t trendsId() const { return trendsId_; }
    int32_t postId() const { return postId_; }
    int32_t scoreId() const { return scoreId_; }
    int32_t goodsId() const { return goodsId_; }
    // The reply-to id of the composer's kind; 0 for a comment on the content itself.
    int32_t replyToId() const;
    bool doingReply() const { return doingReply_; }
    bool imageButtonTaped() const { return imageButtonTaped_; }
    bool isEnterAtList() const { return isEnterAtList_; }
    double inputBarHeight() const { return barHeight_; }
    // How far the input bar's bottom stands above the composer's bottom.
    double inputBarBottom() const { return barBottom_; }

    // --- Actions ------------------------------------------------------------------------------------------
    void replyMessageTaped();
    virtual void readyForSendContent(const std::string& text);
    virtual void imagePickerButtonTaped();
    void bottomImageViewTaped();
    void replyButtonTaped();
    void removeSelf();
    void changeBottomContainerUp();
    void changeBottomContainerDown();
    void turnInpuTextViewToBottom();

    // --- Pictures (the panel) and mentions -----------------------------------------------------------------
    void showPickerImageView();
    void showPhotoLibraryPicker() override;
    void addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models) override;
    void addPickedImages(const std::vector<std::shared_ptr<kit::Image>>& images);
    void deleteImage(kit::Button& badge) override;
    void updateImageNumber(size_t count);
    bool imagePickerControllerDidCancel(ZPKImagePickerController& picker) override;
    void atButtonTaped();
    void pushAtViewController();
    void didSelectedAtList(const std::vector<XQAtEntry>& selection) override;
    void selectOneAndReturnForBackButtonTaped() override;
    void deleteButtonTaped(kit::Button& badge);
    std::vector<std::string> atUserIds();
    std::shared_ptr<XQAtViewController> atViewController();
    // The album picker while it is presented.
    std::shared_ptr<ZPKImagePickerController> imagePicker() const { return imagePicker_.lock(); }

    // --- Views -----------------------------------------------------------------------------------------------
    const std::shared_ptr<kit::View>& inputContainerView() const { return inputContainerView_; }
    const std::shared_ptr<kit::TextView>& inputTextView() const { return inputTextView_; }
    const std::shared_ptr<kit::Label>& placeHolderLabel() const { return placeHolderLabel_; }
    const std::shared_ptr<kit::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<kit::Button>& imagePickerButton() const { return imagePickerButton_; }
    const std::shared_ptr<kit::Button>& atButton() const { return atButton_; }
    const std::shared_ptr<kit::View>& atListBannerView() const { return atListBannerView_; }
    const std::shared_ptr<kit::View>& atContainerView() const { return atContainerView_; }
    const std::shared_ptr<kit::View>& inputContainerBottomView() const { return inputContainerBottomView_; }
    const std::shared_ptr<kit::Button>& bottomImagePickButton() const { return bottomImagePickButton_; }
    const std::shared_ptr<kit::Label>& bottomLabel() const { return bottomLabel_; }
    const std::shared_ptr<kit::Button>& replyButton() const { return replyButton_; }
    const std::shared_ptr<kit::Label>& replyNumLabel() const { return replyNumLabel_; }
    const std::shared_ptr<kit::Label>& maxDescLabel() const { return maxDescLabel_; }
    // The "内容长度不能超过500" or "最多上传6张图片" alert while it shows.
    const std::shared_ptr<kit::AlertView>& alert() const { return alert_; }

    // --- Hooks -----------------------------------------------------------------------------------------------
    bool textViewShouldBeginEditing(kit::TextView& textView) override;
    void textViewDidEndEditing(kit::TextView& textView) override;
    bool shouldChangeTextInRange(kit::TextView& textView, kit::TextRange range, const std::string& text) override;
    void textViewDidChange(kit::TextView& textView) override;
    std::optional<bool> touchWithEvent(kit::Point point, const kit::Event* event) override;

protected:
    friend class kit::Creation;
    KQPostReplyViewController(uint32_t kind, int32_t firstId, int32_t secondId);
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    uint32_t replyType_ = news;
    bool canSendImage_ = true;
    std::string placeholderString_;

private:
    void setupInputBar();
    void setupCoverBar();
    void setupBanner();
    void layoutComposer();
    void animateLayout(std::function<void()> completion = nullptr);
    void keyboardWillShow(const kit::Notification& notification);
    void keyboardWillHide(const kit::Notification& notification);
    void updatePlaceHolder();
    void setReplyToId(int32_t replyId);
    // What differs between the kinds of content a composer comments on, one row per kind: where
    // its ids go, the request that adds a reply, and what the owner is told of the added one.
    struct ReplyKind;
    static const ReplyKind& kindOf(uint32_t kind);
    void enterReplyMode(int32_t replyId, const std::string& replyName);
    const char* pageName() const;
    void recordAction(const char* value) const;
    bool hasCoverBar() const;
    void uploadImgsToQiNiu(const ATQiNiuModel& token, const std::string& content);
    void sendImagesJson(const std::optional<std::string>& imagesJson, const std::string& content);
    void sendFinished(int32_t status, const std::string& message);
    void clearImage(bool sent);
    void clearMessage();
    std::shared_ptr<kit::View> hostView();
    std::shared_ptr<kit::Button> makePictureButton(void (KQPostReplyViewController::*action)());

    int32_t trendsId_ = 0;
    int32_t postId_ = 0;
    int32_t scoreId_ = 0;
    int32_t goodsId_ = 0;
    int32_t replyToId_ = 0; // the reply of the content a reply answers; 0 for a comment on the content
    bool isReplyView_ = false;
    bool doingReply_ = false;
    bool textViewFirstResponsed_ = false;
    bool imageButtonTaped_ = false;
    bool isEnterAtList_ = false;
    bool pushAtView_ = false;
    bool observing_ = false;
    kit::Size kbSize_;
    double barHeight_ = kBarHeight;
    double barBottom_ = 0;
    double maxDescBottom_ = -40; // above the composer's bottom; negative is below it
    std::weak_ptr<kit::ViewController> topViewController_;
    std::weak_ptr<KQPostReplyViewControllerDelegate> delegate_;
    std::shared_ptr<XQSequentialUploader> uploader_;
    std::vector<kit::ObserverToken> keyboardTokens_;
    kit::ObserverToken sessionEnd_;

    std::shared_ptr<kit::View> inputContainerView_;
    std::vector<std::shared_ptr<kit::View>> hairlines_;
    std::shared_ptr<kit::TextView> inputTextView_;
    std::shared_ptr<kit::Label> placeHolderLabel_;
    std::shared_ptr<kit::Button> sendButton_;
    std::shared_ptr<kit::Button> imagePickerButton_;
    std::shared_ptr<kit::Button> atButton_;
    std::shared_ptr<kit::View> atListBannerView_;
    std::shared_ptr<kit::View> atContainerView_;
    std::shared_ptr<kit::View> inputContainerBottomView_;
    std::shared_ptr<kit::Button> bottomImagePickButton_;
    std::shared_ptr<kit::Label> bottomLabel_;
    std::shared_ptr<kit::Button> replyButton_;
    std::shared_ptr<kit::Label> replyNumLabel_;
    std::shared_ptr<kit::Label> maxDescLabel_;
    std::shared_ptr<XQAtViewController> atViewController_;
    std::weak_ptr<ZPKImagePickerController> imagePicker_;
    // Lets taps on the text field reach it: the outside tap that closes the keyboard ignores them.
    std::shared_ptr<kit::GestureRecognizerDelegate> outsideTapFilter_;
    std::shared_ptr<kit::AlertView> alert_;
};
