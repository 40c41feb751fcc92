/*
 * Reuses the full photo editor for tagging reply pictures, changing how it is created, which guide
 * it offers and where the finished records go.
 */
#include "Tools/Pictures/XQPhotoTagEditViewController.h"

#include "Tools/Pictures/ZPKImagePickerController.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQPhotoTagEditViewController> XQPhotoTagEditViewController::initWithALAssetArray(
    const std::vector<kit::AssetPtr>& assets)
{
    auto editor = kit::create<XQPhotoTagEditViewController>();
    editor->transitionALAsset(assets);
    editor->initTagImageArray();
    return editor;
}

std::shared_ptr<XQPhotoTagEditViewController> XQPhotoTagEditViewController::initWithAssets(std::vector<XQAsset> assets)
{
    auto editor = kit::create<XQPhotoTagEditViewController>();
    // Assets without a full-screen picture are dropped before initTagImageArray() runs, so the tag
    // records are set up from the filtered list.
    for (auto& asset : assets)
        if (asset.fullScreenImage)
            editor->imageArray().push_back(std::move(asset));
    editor->initTagImageArray();
    return editor;
}

void XQPhotoTagEditViewController::viewDidLoad()
{
    showAddTagViewIsThumbnailHidden(false);
    XQPhotoEditorViewController::viewDidLoad();
}

void XQPhotoTagEditViewController::nextButtonTaped()
{
    // Baking comes first because the records handed over below must already hold the finished
    // pictures.
    combineUploadingImagesWithStickers();
    auto pickerStack = picker();
    std::shared_ptr<XQTagImagesReceiver> composer;
    if (pickerStack) {
        // The reply screen has priority; the general receiver is asked only if that screen is gone
        // or cannot take records.
        composer = std::dynamic_pointer_cast<XQTagImagesReceiver>(pickerStack->postReplyController.lock());
        if (!composer)
            composer = pickerStack->tagImagesReceiver.lock();
    }
    if (composer)
        composer->addTagImages(tagImageArray());
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}
