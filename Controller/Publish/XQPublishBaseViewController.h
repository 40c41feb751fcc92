#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tools/LinkGoods/XQLinkGoodsViewController.h"
#include "Tools/Pictures/XQImagesViewerController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "api/goods/ATGoodsModel.h"
#include "core/XQTagImageModel.h"
#include "kit/graphics/ImageReduction.h"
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
class XQGoodsButtonGroupView;
class XQNavItemTool;

// The common publish screen of the picture publish screens (trends, clock-ins, new topics, posts).
// In one scroll view: a text with a placeholder, the @-mention row, up to six thumbnails with an
// add-picture cell, a line, "标识物品", the linked goods (at most six) and a second line. "取消" on
// the left asks "退出编辑？" when text or pictures would be lost; "发布" on the right collects the
// pictures, the text, the goods and the mentioned members' ids and hands them to
// readyForPublish, which each publish screen provides. The base checks nothing and sends nothing.
// Shown as the root of a navigation controller presented modally; leaving dismisses it.
class XQPublishBaseViewController : public XQViewController,
                                    public kit::TextViewDelegate,
                                    public XQImagesViewerControllerDelegate,
                                    public kit::AlertViewDelegate,
                                    public XQLinkGoodsViewControllerDelegate,
                                    public XQTagImagesReceiver {
public:
    static constexpr size_t kMaxImageCount = 6;
    static constexpr size_t kMaxGoods = 6;
    static constexpr double kAtHeight = 30;

    double edgeMargin() const { return 10; }
    // (W − 60) / 4.
    double imageWidth() const { return imageWidth_; }
    double imageMargin() const { return 10; }
    double goodsTagHieght() const { return 40; }
    double textViewHeight() const { return textViewHeight_; }
    void setTextViewHeight(double height) { textViewHeight_ = height; }
    double textViewTopOffset() const { return textViewTopOffset_; }
    void setTextViewTopOffset(double offset) { textViewTopOffset_ = offset; }
    const std::vector<std::shared_ptr<XQTagImageModel>>& imageModelArray() const { return imageModelArray_; }
    // Stores the list only: the grid shows it when the screen is built.
    void setImageModelArray(std::vector<std::shared_ptr<XQTagImageModel>> images);

    std::shared_ptr<XQNavItemTool> leftNavItems();
    std::shared_ptr<kit::TextView> contentTextView();
    std::shared_ptr<kit::Label> placeHolderLabel();
    std::shared_ptr<XQAtContainerView> atContainerView();
    std::shared_ptr<kit::View> imagesContainerView();
    std::shared_ptr<kit::View> imagesContainerLine();
    std::shared_ptr<kit::Button> addImageButton();
    std::shared_ptr<kit::Button> linkGoodsButton();
    const std::shared_ptr<XQGoodsButtonGroupView>& goodsGroupView() const { return goodsGroupView_; }
    std::shared_ptr<kit::View> goodsGroupLine();
    std::shared_ptr<kit::ScrollView> scrollView();
    const std::vector<std::shared_ptr<kit::ImageView>>& imageViewArray() const { return imageViewArray_; }
    // The picker opened by the add-picture cell, while the screen keeps it (for the record and tests).
    std::shared_ptr<ZPKImagePickerController> lastPicker() const { return lastPicker_.lock(); }
    const std::shared_ptr<kit::AlertView>& alert() const { return alert_; }

    // The publish step of each screen: pictures, text, linked goods and mentioned members' ids.
    virtual void readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>& images,
                                 const std::string& content, const std::vector<ATGoodsModel>& goods,
                                 const std::vector<std::string>& atUsers);
    void addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models) override;
    void setPlaceholder(const std::string& text);
    virtual double scrollHeight();
    virtual void controllerDismiss();
    virtual void refreshImages(size_t fromIndex);
    // The picture a thumbnail shows for `picture`: reduced to the view's pixels when it knows them.
    kit::ImagePtr thumbnailPicture(const kit::ImageView& view, const kit::ImagePtr& picture);

    void publishTaped();
    void addImageTaped();
    void thumbnailTaped(size_t index);
    void linkGoodsTaped();
    void hideKeyboard();

    void textViewDidChange(kit::TextView& textView) override;
    void removePhoto(int64_t index) override;
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;
    void linkGoodsViewControllerDidSelectGoods(const std::shared_ptr<ATGoodsModel>& goods) override;

protected:
    friend class kit::Creation;
    XQPublishBaseViewController();
    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // Builds the views; a screen that adds views calls this first.
    virtual void setupSubviews();
    // The scroll view's content size (screen width × scrollHeight) and the picture grid's height
    // for the pictures held; run again by every change of what the form holds.
    void refreshContentSize();

private:
    // The action of its control (taps reach it through the control).
    virtual void cancelTaped();
    kit::Rect cellFrame(size_t index) const;

    double imageWidth_ = 0;
    double textViewHeight_ = 100;
    double textViewTopOffset_ = 10;
    std::vector<std::shared_ptr<XQTagImageModel>> imageModelArray_;
    std::vector<std::shared_ptr<kit::ImageView>> imageViewArray_;
    // The picked pictures reduced to the thumbnails' pixels, made once per picture (a picture of an
    // edited photo is drawn in a cell a tenth of its size): the picture, the pixels and its copy.
    struct ThumbnailPicture {
        kit::ImagePtr source;
        kit::DisplayBox box;
        kit::ImagePtr copy;
    };
    std::vector<ThumbnailPicture> thumbnailPictures_;
    std::shared_ptr<XQNavItemTool> leftNavItems_;
    std::shared_ptr<kit::TextView> contentTextView_;
    std::shared_ptr<kit::Label> placeHolderLabel_;
    std::shared_ptr<XQAtContainerView> atContainerView_;
    std::shared_ptr<kit::View> imagesContainerView_;
    std::shared_ptr<kit::View> imagesContainerLine_;
    std::shared_ptr<kit::Button> addImageButton_;
    std::shared_ptr<kit::Button> linkGoodsButton_;
    std::shared_ptr<XQGoodsButtonGroupView> goodsGroupView_;
    std::shared_ptr<kit::View> goodsGroupLine_;
    std::shared_ptr<kit::ScrollView> scrollView_;
    std::weak_ptr<ZPKImagePickerController> lastPicker_;
    std::shared_ptr<kit::AlertView> alert_;
};
