#pragma once

#include <memory>
#include <vector>

#include "Tools/Pictures/XQPhotoEditorViewController.h"

class XQIdentifyViewController;

// The editor in which an identify expert marks problem spots of one photo with tags: no thumbnail
// row, no effects or stickers, the photo never zoomed out below the square; "完成" hands the record
// back to the verdict form.
class XQIdentifyPhotoEditViewController final : public XQPhotoEditorViewController {
public:
    static std::shared_ptr<XQIdentifyPhotoEditViewController> initWithTagImageModelArray(
        const std::vector<std::shared_ptr<XQTagImageModel>>& models);
    static std::shared_ptr<XQIdentifyPhotoEditViewController> initWithALAssetArray(
        const std::vector<kit::AssetPtr>& assets);
    static std::shared_ptr<XQIdentifyPhotoEditViewController> initWithAssets(std::vector<XQAsset> assets);

    std::weak_ptr<XQIdentifyViewController> identifyController;

    void nextButtonTaped() override;
    void stickerGuideShow() override {}

protected:
    friend class kit::Creation;
    XQIdentifyPhotoEditViewController() = default;
    void viewDidLoad() override;
    bool offersStickerGuide() const override { return false; }
};
