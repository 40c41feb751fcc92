#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tools/Pictures/XQImagesViewerController.h"
#include "Tools/Pictures/ZPKAsset.h"
#include "Tools/Pictures/ZPKAssetCell.h"
#include "kit/media/AssetsLibrary.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Button;
class NavigationController;
} // namespace kit
class XQDoneButton;
class ZPKImagePickerController;

// The album grid: the photos of one album, newest first, four tiles a row. In the camera modes slot
// 0 of row 0 is the camera tile. In the multi-pick and trends modes photos are ticked up to the
// picker's maximum, previewed ("预览") and handed on ("选中") in ticking order; in the single-pick
// modes a tap hands one photo on. The album is read off the main thread; the table fills on it.
class ZPKAssetTablePicker : public XQTableViewController,
                            public ZPKAssetSelectionDelegate,
                            public ZPKAssetCellDelegate,
                            public XQImagesViewerControllerDelegate {
public:
    static constexpr int kDefaultColumns = 4;
    static constexpr double kBarButtonSide = 44;

    static std::shared_ptr<ZPKAssetTablePicker> make(kit::AssetsGroupPtr group);

    std::weak_ptr<ZPKAssetSelectionDelegate> parent;
    const kit::AssetsGroupPtr& assetGroup() const { return assetGroup_; }
    const std::vector<std::shared_ptr<ZPKAsset>>& zpkAssets() const { return zpkAssets_; }
    const std::vector<std::shared_ptr<ZPKAsset>>& elcAssets() const { return zpkAssets_; }
    // The album has been read and the table filled.
    bool isLoaded() const { return loaded_; }
    int columns = kDefaultColumns;
    // The grid turns with the device.
    bool shouldAutorotate() const override { return true; }

    // --- The picker this grid serves ----------------------------------------------------------------
    std::shared_ptr<ZPKImagePickerController> picker() const;
    // Slot 0 of row 0 opens the camera (all modes but trends, avatar and goods cover).
    bool hasCameraTile() const;
    // Photos carry ticks and the toolbar shows (multi-pick and trends modes).
    bool hasTicks() const;

    // --- Rows -----------------------------------------------------------------------------------------
    int64_t numberOfRows() const;
    std::vector<std::shared_ptr<ZPKAsset>> assetsForIndexPath(const kit::IndexPath& indexPath) const;
    // The ticked photos in album order.
    std::vector<std::shared_ptr<ZPKAsset>> zpkAssetImageArray() const;
    const std::vector<int64_t>& selectedIndexArray() const { return selectedIndexArray_; }
    // The ticked photos' assets in ticking order: the grid's result.
    const std::vector<kit::AssetPtr>& selectedAssetsArray() const { return selectedAssetsArray_; }
    void updateSelectedIndex();
    int64_t selectedCount() const;
    std::shared_ptr<ZPKAssetCell> cellForRow(int64_t row);

    // --- Actions --------------------------------------------------------------------------------------
    void preparePhotos();
    // What a tap on the tick of the photo at `index` of the album does.
    void toggleAssetAtIndex(size_t index);
    void previewButtonTaped();
    void finishButtonTaped() override;
    // The done button's action (the same as the viewer's finish).
    void doneAction() { finishButtonTaped(); }
    void takePhoto();
    void tapBackButton() override;
    void cancel();
    std::shared_ptr<kit::Button> previewButton() const { return previewButton_; }
    std::shared_ptr<XQDoneButton> doneButton() const { return doneButton_; }

    // ZPKAssetCellDelegate
    void pushImageViewer(ZPKAssetCell& cell, int64_t selectedIndex) override;
    void openCamera(ZPKAssetCell& cell) override;
    void selectAsset(const std::shared_ptr<ZPKAsset>& asset) override;
    void enterPhotoEdit(const std::shared_ptr<ZPKAsset>& asset) override;

    // ZPKAssetSelectionDelegate (the parent of every ZPKAsset)
    bool shouldSelectAsset(ZPKAsset& asset, int64_t previousCount) override;
    bool shouldDeselectAsset(ZPKAsset& asset, int64_t previousCount) override;
    void selectedAssets(const std::vector<std::shared_ptr<ZPKAsset>>& assets) override;
    void assetSelected(ZPKAsset& asset) override;
    void assetDeselected(ZPKAsset& asset) override;

    // Table
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void requestFirstPage() override {}
    void requestNextPage() override {}

protected:
    friend class kit::Creation;
    ZPKAssetTablePicker() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadView() override;

private:
    void showToolbar();
    void finishWithEditor();
    void loaded(std::vector<std::shared_ptr<ZPKAsset>> assets);

    kit::AssetsGroupPtr assetGroup_;
    std::vector<int64_t> selectedIndexArray_;
    std::vector<kit::AssetPtr> selectedAssetsArray_;
    std::vector<std::shared_ptr<ZPKAsset>> zpkAssets_;
    std::shared_ptr<kit::Button> previewButton_;
    std::shared_ptr<XQDoneButton> doneButton_;
    // The navigation controller whose toolbar this grid showed (kept to hide it once popped).
    std::weak_ptr<kit::NavigationController> toolbarNavigation_;
    bool loaded_ = false;
    bool finishing_ = false;
};
