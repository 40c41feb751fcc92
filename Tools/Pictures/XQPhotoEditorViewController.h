#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tools/Pictures/XQPhotoEditorBottomController.h"
#include "Tools/Pictures/XQPhotoEditorContentController.h"
#include "Tools/Pictures/XQPhotoEditorStickerController.h"
#include "Tools/Pictures/XQPhotoEditorTopController.h"
#include "Tools/Pictures/ZPKAsset.h"
#include "View/Editor/XQPhotoEditorStickerAddView.h"
#include "View/Base/XQTagLabel.h"
#include "View/Editor/XQZoomImageView.h"
#include "core/XQTagImageModel.h"
#include "kit/media/AssetsLibrary.h"
#include "ui/XQViewController.h"

namespace kit {
class AlertView;
class Window;
} // namespace kit
class ZPKImagePickerController;

// The photo editor screen: one to six picked pictures, each shown in a square and cropped to what
// shows, with a photo effect, up to six positioned tags and any number of stickers. It is made of
// three parts sharing it as owner and delegate (top bar with the thumbnail row, content area with
// one zoom view per picture, tool panel) and keeps five lists in step, in picture order: the
// thumbnails, `imageArray`, `tagImageArray`, the zoom views and the chosen effects. "完成" bakes
// every picture and hands the records on.
class XQPhotoEditorViewController : public XQViewController,
                                    public XQPhotoEditorTopControllerDelegate,
                                    public XQPhotoEditorBottomControllerDelegate,
                                    public XQPhotoEditorContentControllerDelegate,
                                    public XQZoomImageViewDelegate,
                                    public XQTagLabelDelegate,
                                    public XQPhotoEditorStickerAddViewDelegate,
                                    public XQPhotoEditorStickerControllerDelegate {
public:
    static constexpr size_t kMaximumPictures = XQPhotoEditorBaseController::kMaximumPictures;
    static constexpr size_t kMaximumTags = XQPhotoEditorBaseController::kMaximumTags;

    // Library assets (the usual entry); assets without a representation are skipped. May run off
    // the main thread: it reads the pictures and touches no view.
    static std::shared_ptr<XQPhotoEditorViewController> initWithALAssetArray(const std::vector<kit::AssetPtr>& assets);
    static std::shared_ptr<XQPhotoEditorViewController> initWithAssets(std::vector<XQAsset> assets);
    // Records that may carry tags; new tag ids continue after the largest one found.
    static std::shared_ptr<XQPhotoEditorViewController> initWithTagImageModelArray(
        const std::vector<std::shared_ptr<XQTagImageModel>>& models);

    // The screen finished pictures are previewed in when no composer waits for them; the feature
    // that owns it sets it at start-up. Without one the pictures are only dropped.
    using PreviewMaker =
        std::function<std::shared_ptr<kit::ViewController>(std::vector<std::shared_ptr<XQTagImageModel>> records)>;
    static void setPreviewMaker(PreviewMaker maker);

    // --- Lists ------------------------------------------------------------------------------------
    std::vector<XQAsset>& imageArray() override { return imageArray_; }
    std::vector<std::shared_ptr<XQTagImageModel>>& tagImageArray() override { return tagImageArray_; }
    int64_t currentIndex() const override { return currentIndex_; }
    void setCurrentIndex(int64_t index) override { currentIndex_ = index; }
    const XQAsset* currentAsset() const override;
    std::shared_ptr<XQTagImageModel> currentTagImageModel() const override;
    std::shared_ptr<XQZoomImageView> currentZoomImageView() override;
    int32_t nextTagId() override { return tagIdGen_++; }
    int32_t tagIdGen() const { return tagIdGen_; }
    bool isTagActive() const { return isTagActive_; }
    bool isInnerPresent() const { return isInnerPresent_; }
    void setIsInnerPresent(bool present) override { isInnerPresent_ = present; }
    std::shared_ptr<kit::ViewController> editorScreen() override { return self(); }
    std::shared_ptr<XQZoomImageViewDelegate> zoomImageViewDelegate() override { return self(); }
    std::shared_ptr<XQTagLabelDelegate> tagLabelDelegate() override { return self(); }
    std::shared_ptr<XQPhotoEditorStickerControllerDelegate> stickerControllerDelegate() override { return self(); }

    // --- Parts (made on first use) ------------------------------------------------------------
    std::shared_ptr<XQPhotoEditorTopController> topContainerController();
    std::shared_ptr<XQPhotoEditorContentController> contentController();
    std::shared_ptr<XQPhotoEditorBottomController> bottomController();
    std::shared_ptr<kit::View> topContainerView();
    // The picker whose stack holds the editor, if any.
    std::shared_ptr<ZPKImagePickerController> picker() const override;

    // --- Top bar ----------------------------------------------------------------------------------
    void updateSelectedImageView(int64_t index) override;
    void updateEffectScrollView() override;
    void removePhotosFromContentView() override;
    void exchangeAllImageAtIndex(int64_t first, int64_t second) override;
    void removeAllImageAtIndex(int64_t index) override;
    void refreshAllTag();
    void addAssetsArray(const std::vector<kit::AssetPtr>& assets);
    void addAssets(std::vector<XQAsset> assets);
    void nextButtonTaped() override;

    // --- Zoom views -----------------------------------------------------------------------------
    void zoomImageViewInitFrame(kit::Point offset, double scale, int64_t index) override;
    void zoomImageViewDidZoom(kit::Point relativeOffset, double relativeScale, kit::Size originSize,
                              XQZoomImageView& sender) override;
    void zoomImageViewTapedAtPos(kit::Point point) override;
    void tagTapAtPos(kit::Point point) { zoomImageViewTapedAtPos(point); }
    void zoomImageViewTapedForStickerResginFirstResponse() override;

    // --- Tag labels -----------------------------------------------------------------------------
    void updateTagLocation(XQTagLabel& label) override;
    void tagLabelTaped(XQTagLabel& label) override;
    void deleteTag(XQTagLabel& label) override;
    // The alert of the last deleteTag or finish, while it shows.
    std::shared_ptr<kit::AlertView> pendingAlert() const { return pendingAlert_; }

    // --- Tools ----------------------------------------------------------------------------------
    void tagButtonTaped(bool active) override;
    void allStickersEnabled(bool enabled) override;

    // --- Stickers -------------------------------------------------------------------------------
    std::shared_ptr<XQPhotoEditorStickerAddView> currentStickerView() const override { return currentStickerView_; }
    void setCurrentStickerView(std::shared_ptr<XQPhotoEditorStickerAddView> sticker);
    const std::vector<std::shared_ptr<XQPhotoEditorStickerAddView>>& addedStickerArray() const
    {
        return addedStickerArray_;
    }
    int64_t newStickerId() { return ++newStickerId_; }
    void photoEditorStickerControllerAddSticker(const kit::ImagePtr& picture) override;
    void photoEditorStickerControllerExistNewStickers(bool exist) override;
    void photoEditorStickerAddViewBecomeFirstResponder(int64_t stickerId) override;
    void photoEditorStickerAddViewRemove(int64_t stickerId) override;

    // --- Finishing ------------------------------------------------------------------------------
    // Bakes under the HUD (the work off the main thread reads a snapshot taken here) and hands the
    // records on: to the publish screen waiting in the picker, or else to a new preview screen.
    void processImageForPublish();
    // Bakes every picture now (crop, effect, stickers; tags made relative to the baked picture).
    void combineUploadingImagesWithStickers();
    // Whether a bake is running (the lists must not change meanwhile).
    bool isBaking() const { return baking_; }

    // --- Variant hooks ----------------------------------------------------------------------------
    void showAddTagViewIsThumbnailHidden(bool hidden);
    void setTagLabelDesc(const std::string& text);
    void zoomImageViewNormalScale();
    virtual void stickerGuideShow();
    void hideStickerGuideShow();
    std::shared_ptr<kit::Window> stickerGuideWindow() const { return stickerGuideWindow_; }

    // Loading the pictures (the initialisers use these; no view is touched).
    void transitionALAsset(const std::vector<kit::AssetPtr>& assets);
    void initTagImageArray();
    void transitionTagImageArray(const std::vector<std::shared_ptr<XQTagImageModel>>& models);

protected:
    friend class kit::Creation;
    XQPhotoEditorViewController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Whether this screen shows the first-visit sticker guide (the plain editor only).
    virtual bool offersStickerGuide() const { return true; }
    void handOver();

private:
    std::shared_ptr<XQPhotoEditorViewController> self();

    float width_ = 0, height_ = 0, margin_ = 10;
    int32_t tagIdGen_ = 0;
    bool isTagActive_ = false;
    bool isInnerPresent_ = false;
    bool baking_ = false;
    std::vector<XQAsset> imageArray_;
    std::vector<std::shared_ptr<XQTagImageModel>> tagImageArray_;
    int64_t currentIndex_ = 0;
    std::shared_ptr<XQPhotoEditorStickerAddView> currentStickerView_;
    std::shared_ptr<XQPhotoEditorTopController> topContainerController_;
    std::shared_ptr<XQPhotoEditorContentController> contentController_;
    std::shared_ptr<XQPhotoEditorBottomController> bottomController_;
    std::vector<std::shared_ptr<XQPhotoEditorStickerAddView>> addedStickerArray_;
    int64_t newStickerId_ = 0;
    std::shared_ptr<kit::Window> stickerGuideWindow_;
    std::weak_ptr<XQTagLabel> tmpDeleteTagLabel_;
    std::shared_ptr<kit::AlertView> pendingAlert_;
};
