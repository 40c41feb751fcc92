#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tools/Pictures/ZPKAsset.h"
#include "View/Editor/ZPKOverlayImageView.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/TableViewCell.h"

class XQAlbumImageView;
class ZPKAssetCell;
class ZPKImagePickerController;

// What a row of the album grid asks of the grid.
class ZPKAssetCellDelegate {
public:
    virtual ~ZPKAssetCellDelegate() = default;
    // Opens the picture viewer over the whole album at the photo's place in the album.
    virtual void pushImageViewer(ZPKAssetCell& cell, int64_t selectedIndex) = 0;
    // The camera tile was tapped.
    virtual void openCamera(ZPKAssetCell& cell) = 0;
    // Single-pick modes: the one photo goes back through the picker, or into the identify editor.
    virtual void selectAsset(const std::shared_ptr<ZPKAsset>& asset) = 0;
    virtual void enterPhotoEdit(const std::shared_ptr<ZPKAsset>& asset) = 0;
};

// One row of the album grid: up to four tiles of side (W - 20) / 4 at x = 4 + i * (side + 4), y = 2;
// in the camera modes slot 0 of row 0 is the camera tile. A tap on a tile acts by the picker's mode
// (crop screen, back through the picker, identify editor or the viewer); a tap on a tick toggles
// the photo's tick through the grid.
class ZPKAssetCell final : public kit::TableViewCell, public ZPKOverlayImageViewDelegate {
public:
    static constexpr int kSlots = 4;
    static constexpr double kSpacing = 4;
    static constexpr double kTop = 2;

    static std::shared_ptr<ZPKAssetCell> create(const std::string& reuseIdentifier);
    // The tile rectangle of a slot in a row `width` wide.
    static kit::Rect tileFrame(int slot, double width);
    // Ticks or unticks the photo (the grid may refuse a tick) and keeps the shared counter in step
    // when the state changed; answers whether it changed.
    static bool toggleTick(ZPKAsset& asset);

    kit::IndexPath currentPath;
    std::weak_ptr<ZPKImagePickerController> controller;
    bool alignmentLeft = true;
    std::weak_ptr<ZPKAssetCellDelegate> delegate;

    // Fills the row `currentPath` names: its photos, whether the grid has the camera tile (slot 0 of
    // row 0), whether photos have ticks.
    void setAssets(std::vector<std::shared_ptr<ZPKAsset>> assets, bool cameraMode, bool ticks);
    const std::vector<std::shared_ptr<ZPKAsset>>& rowAssets() const { return rowAssets_; }
    const std::vector<std::shared_ptr<XQAlbumImageView>>& imageViewArray() const { return imageViewArray_; }
    const std::vector<std::shared_ptr<ZPKOverlayImageView>>& overlayViewArray() const { return overlayViewArray_; }
    bool hasCameraTile() const { return cameraTile_; }

    // A tap at a point of the cell (what the cell's tap recogniser does).
    void cellTapped(kit::Point point);
    // The tile in a slot was tapped: the camera, or the photo by the picker's mode.
    void tileTapped(int slot);
    void tickTaped(ZPKOverlayImageView& overlay) override;
    // The photo of a slot; none for the camera tile and empty slots.
    std::shared_ptr<ZPKAsset> assetAtSlot(int slot) const;

protected:
    friend class kit::Creation;
    explicit ZPKAssetCell(std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<ZPKAsset>> rowAssets_;
    std::vector<std::shared_ptr<XQAlbumImageView>> imageViewArray_;
    std::vector<std::shared_ptr<ZPKOverlayImageView>> overlayViewArray_;
    bool cameraMode_ = false;
    bool cameraTile_ = false;
    bool ticks_ = false;
};
