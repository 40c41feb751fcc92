#pragma once

#include <memory>
#include <vector>

#include "Tools/Pictures/XQPhotoEditorViewController.h"

// The editor in which a member tags the pictures chosen for a reply: thumbnails shown, only the tag
// tool; "完成" bakes the pictures and hands them all to the reply composer.
class XQPhotoTagEditViewController final : public XQPhotoEditorViewController {
public:
    static std::shared_ptr<XQPhotoTagEditViewController> initWithALAssetArray(const std::vector<kit::AssetPtr>& assets);
    static std::shared_ptr<XQPhotoTagEditViewController> initWithAssets(std::vector<XQAsset> assets);

    void nextButtonTaped() override;
    void stickerGuideShow() override {}

protected:
    friend class kit::Creation;
    XQPhotoTagEditViewController() = default;
    void viewDidLoad() override;
    bool offersStickerGuide() const override { return false; }
};
