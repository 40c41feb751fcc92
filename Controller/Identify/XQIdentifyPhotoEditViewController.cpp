/*
 * Builds the tagging editor from one of three inputs and, when the next button is tapped, passes
 * the first tag record to the form held weakly in identifyController, then closes.
 */
#include "Controller/Identify/XQIdentifyPhotoEditViewController.h"

#include "Controller/Identify/XQIdentifyViewController.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQIdentifyPhotoEditViewController> XQIdentifyPhotoEditViewController::initWithTagImageModelArray(
    const std::vector<std::shared_ptr<XQTagImageModel>>& models)
{
    auto editor = kit::create<XQIdentifyPhotoEditViewController>();
    editor->transitionTagImageArray(models);
    return editor;
}

std::shared_ptr<XQIdentifyPhotoEditViewController> XQIdentifyPhotoEditViewController::initWithALAssetArray(
    const std::vector<kit::AssetPtr>& assets)
{
    auto editor = kit::create<XQIdentifyPhotoEditViewController>();
    editor->transitionALAsset(assets);
    // Runs after the assets are handed over, since it takes no arguments; the factory given
    // finished tag models skips it.
    editor->initTagImageArray();
    return editor;
}

std::shared_ptr<XQIdentifyPhotoEditViewController> XQIdentifyPhotoEditViewController::initWithAssets(
    std::vector<XQAsset> assets)
{
    auto editor = kit::create<XQIdentifyPhotoEditViewController>();
    // Assets without a full-screen image are dropped, so three assets with one lacking it leave
    // two.
    for (auto& asset : assets)
        if (asset.fullScreenImage)
            editor->imageArray().push_back(std::move(asset));
    editor->initTagImageArray();
    return editor;
}

void XQIdentifyPhotoEditViewController::viewDidLoad()
{
    showAddTagViewIsThumbnailHidden(true);
    setTagLabelDesc("点击照片标注问题");
    zoomImageViewNormalScale();
    XQPhotoEditorViewController::viewDidLoad();
}

void XQIdentifyPhotoEditViewController::nextButtonTaped()
{
    // A form that is already gone, or an empty tag array, skips the hand-over, but the editor
    // still closes.
    if (auto form = identifyController.lock())
        if (!tagImageArray().empty())
            form->addImage(tagImageArray().front());
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}
