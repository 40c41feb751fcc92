#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controller/Base/XQPublishTargets.h"
#include "Tools/LinkGoods/XQLinkGoodsDelegate.h"
#include "Tools/Pictures/XQImagesViewerController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "api/forum/ATForumModel.h"
#include "api/goods/ATGoodsModel.h"
#include "core/XQTagImageModel.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/TextView.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
class Label;
class ScrollView;
} // namespace kit
class XQAtContainerView;

// The older trend composer: up to 6 tagged pictures in a grid, a text of up to 500 characters,
// mentioned members and linked goods, handed to the trends home to publish. Shown as the root of a
// navigation controller, which it dismisses when it finishes.
class XQPublishViewController : public XQViewController,
                                public kit::TextViewDelegate,
                                public XQImagesViewerControllerDelegate,
                                public XQGoodsButtonGroupViewDelegate,
                                public XQTagImagesReceiver,
                                public XQLinkGoodsViewControllerDelegate {
public:
    static constexpr size_t kMaxPictures = 6;
    static constexpr size_t kMaxGoods = 6;
    static constexpr double kInterMargin = 10;
    static constexpr double kEdgeMargin = 15;

    static std::shared_ptr<XQPublishViewController> initWithTagImageArray(
        std::vector<std::shared_ptr<XQTagImageModel>> tagImages);
    // How the composers reach the trends home (the shell installs it).
    static void setTrendsHomeProvider(std::function<std::shared_ptr<XQTrendsPublisher>()> provider);
    // The trends home of the running application, none before the shell installed the provider.
    static std::shared_ptr<XQTrendsPublisher> currentTrendsHome();

    void setFirstGoods(const ATGoodsModel& goods) { firstGoods_ = goods; }
    void setPlaceholder(const std::string& text);
    void addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models) override;
    void removePhoto(int64_t index) override;
    // Links a goods item into the goods group (at most 6).
    void linkNewGoods(const ATGoodsModel& goods);
    // The link-goods screen's choice: linked like linkNewGoods.
    void linkGoodsViewControllerDidSelectGoods(const ATGoodsModel& goods);
    void linkGoodsViewControllerDidSelectGoods(const std::shared_ptr<ATGoodsModel>& goods) override;
    // The goods group: its link request opens the link-goods screen with this composer as the one
    // that receives the choice; a change of its goods updates the count "n / 6" and the form.
    void goodsButtonGroupViewLinkGoods() override;
    void goodsButtonGroupViewGoodsCountChanged(int64_t count) override;

    void publishButtonTaped();
    void addImageButtonTaped();
    void thumbnailTaped(size_t index);

    const std::vector<std::shared_ptr<XQTagImageModel>>& tagImageArray() const { return tagImageArray_; }
    const std::vector<ATGoodsModel>& goodsArray() const { return goodsArray_; }
    double imageWidth() const { return imageWidth_; }
    const std::shared_ptr<kit::TextView>& contentTextView() const { return contentTextView_; }
    const std::shared_ptr<kit::Label>& placeHolderLabel() const { return placeHolderLabel_; }
    const std::shared_ptr<kit::Label>& goodsCountLabel() const { return goodsCountLabel_; }
    const std::shared_ptr<XQGoodsButtonGroupView>& goodsGroupView() const { return goodsGroupView_; }
    const std::shared_ptr<XQAtContainerView>& atContainerView() const { return atContainerView_; }
    const std::vector<std::shared_ptr<kit::ImageView>>& imageViewArray() const { return imageViewArray_; }
    const std::shared_ptr<kit::Button>& addImageButton() const { return addImageButton_; }
    const std::shared_ptr<kit::View>& imagesContainerView() const { return imagesContainerView_; }
    // The alert while it shows.
    const std::shared_ptr<kit::AlertView>& alert() const { return alert_; }

    void textViewDidChange(kit::TextView& textView) override;

protected:
    friend class kit::Creation;
    explicit XQPublishViewController(std::vector<std::shared_ptr<XQTagImageModel>> tagImages);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The publish step; the topic composer replaces it.
    virtual void publishTrendsWith(const std::vector<std::shared_ptr<XQTagImageModel>>& images,
                                   const std::string& content, const std::vector<ATGoodsModel>& goods,
                                   const std::vector<std::string>& atUsers);
    virtual void recordCancel(const char* value);
    void showMessage(const std::string& message);
    void finish();

private:
    // The action of its control (taps reach it through the control).
    void cancelButtonTaped();
    void setupNavigationBar();
    void setupContent();
    void layoutGrid();
    double scrollHeight() const;

    std::vector<std::shared_ptr<XQTagImageModel>> tagImageArray_;
    std::vector<std::shared_ptr<kit::Image>> thumbnailArray_;
    std::vector<ATGoodsModel> goodsArray_;
    std::optional<ATGoodsModel> firstGoods_;
    double imageWidth_ = 0;
    std::string placeholder_ = "我想说...";
    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<kit::View> topWhiteView_;
    std::shared_ptr<kit::TextView> contentTextView_;
    std::shared_ptr<kit::Label> placeHolderLabel_;
    std::shared_ptr<XQAtContainerView> atContainerView_;
    std::shared_ptr<kit::Label> goodsLabel_;
    std::shared_ptr<kit::Label> goodsCountLabel_;
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView_;
    std::shared_ptr<kit::View> goodsSeparatorLine_;
    std::shared_ptr<kit::View> imagesContainerView_;
    std::vector<std::shared_ptr<kit::ImageView>> imageViewArray_;
    std::shared_ptr<kit::Button> addImageButton_;
    std::shared_ptr<kit::View> bottomLine_;
    std::shared_ptr<kit::AlertView> alert_;
};

// The older post composer of a topic: the same form, text required (up to 5000 characters),
// pictures optional, handed to the topic's posts list.
class XQPublishTopicViewController final : public XQPublishViewController {
public:
    static std::shared_ptr<XQPublishTopicViewController> initWithForum(
        const ATForumModel& forum, const std::shared_ptr<XQPostsPublisher>& topController);

    void tapBackButton() override;

protected:
    friend class kit::Creation;
    XQPublishTopicViewController(ATForumModel forum, std::weak_ptr<XQPostsPublisher> list)
        : XQPublishViewController({}), attendedForum_(std::move(forum)), postsListController_(std::move(list))
    {}
    void viewDidLoad() override;
    void publishTrendsWith(const std::vector<std::shared_ptr<XQTagImageModel>>& images, const std::string& content,
                           const std::vector<ATGoodsModel>& goods, const std::vector<std::string>& atUsers) override;
    void recordCancel(const char* value) override;

private:
    ATForumModel attendedForum_;
    std::weak_ptr<XQPostsPublisher> postsListController_;
};
