/*
 * Draws up to four photos side by side and turns a touch into a tick or an action chosen by the
 * picker's mode. The grid sets currentPath, controller and delegate and then calls setAssets,
 * which fills the row from tile views kept for reuse. Tile, overlay, tag and slot share one index,
 * so layout and taps agree on which photo is meant. Ticks go through toggleTick, which moves the
 * photo and the shared console together.
 */
#include "Tools/Pictures/ZPKAssetCell.h"

#include "Tools/Pictures/XQPhotoSelecteController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "View/Editor/XQAlbumImageView.h"
#include "kit/ui/GestureRecognizer.h"

std::shared_ptr<ZPKAssetCell> ZPKAssetCell::create(const std::string& reuseIdentifier)
{
    return kit::create<ZPKAssetCell>(reuseIdentifier);
}

ZPKAssetCell::ZPKAssetCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier))
{}

void ZPKAssetCell::setup()
{
    kit::TableViewCell::setup();
    alignmentLeft = true;
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    // The cell holds the recogniser, so the handler takes the cell weakly; a strong capture would
    // make a cycle and the cell would never be freed.
    std::weak_ptr<ZPKAssetCell> weak = kit::sharedFrom(this);
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->cellTapped(recognizer.locationInView(self.get()));
    }));
}

kit::Rect ZPKAssetCell::tileFrame(int slot, double width)
{
    // The 20 is five gaps of 4: one at each edge and three between tiles. A row 320 wide gives a
    // side of 75 and tiles at x 4, 83, 162 and 241, the last ending at 316.
    double side = (width - 20) / 4;
    return {kSpacing + slot * (side + kSpacing), kTop, side, side};
}

bool ZPKAssetCell::toggleTick(ZPKAsset& asset)
{
    bool was = asset.selected();
    asset.setSelected(!was);
    // setSelected reports nothing, so a refusal shows only as an unchanged state; the console must
    // then stay as it is.
    if (asset.selected() == was)
        return false;
    auto& console = ZPKConsole::mainConsole();
    if (asset.selected()) {
        // Read before addIndex grows the count: with two photos ticked this one gets 2, and the
        // count becomes 3.
        asset.setIndex(console.numOfSelectedElements());
        console.addIndex();
    } else {
        console.removeIndex();
    }
    return true;
}

void ZPKAssetCell::setAssets(std::vector<std::shared_ptr<ZPKAsset>> assets, bool cameraMode, bool ticks)
{
    rowAssets_ = std::move(assets);
    cameraMode_ = cameraMode;
    // currentPath must be set before this call; a reused cell would otherwise decide by its former
    // row.
    bool cameraTile = cameraMode && currentPath.row == 0;
    cameraTile_ = cameraTile;
    ticks_ = ticks;
    for (const auto& view : imageViewArray_) {
        view->setImage(nullptr);
        view->removeFromSuperview();
    }
    for (const auto& overlay : overlayViewArray_)
        overlay->removeFromSuperview();

    auto self = std::static_pointer_cast<ZPKOverlayImageViewDelegate>(kit::sharedFrom(this));
    size_t firstPhotoSlot = cameraTile ? 1 : 0;
    size_t used = 0;
    auto tileAt = [&](size_t index) {
        // Views are made on first need and kept for later rows. Tile and overlay are added as a
        // pair, so both arrays stay the same length.
        while (imageViewArray_.size() <= index) {
            auto tile = XQAlbumImageView::create({});
            tile->setContentMode(kit::ContentMode::scaleAspectFill);
            tile->setClipsToBounds(true);
            imageViewArray_.push_back(tile);
            auto overlay = ZPKOverlayImageView::create({});
            overlay->delegate = self;
            overlayViewArray_.push_back(overlay);
        }
        return index;
    };
    if (cameraTile) {
        size_t index = tileAt(used++);
        imageViewArray_[index]->setUpCamera();
        contentView()->addSubview(imageViewArray_[index]);
    }
    for (size_t i = 0; i < rowAssets_.size() && firstPhotoSlot + i < size_t(kSlots); ++i) {
        size_t index = tileAt(used++);
        const auto& asset = rowAssets_[i];
        imageViewArray_[index]->setImage(asset && asset->asset() ? asset->asset()->aspectRatioThumbnail() : nullptr);
        contentView()->addSubview(imageViewArray_[index]);
        if (ticks) {
            overlayViewArray_[index]->setSelected(asset && asset->selected(), false);
            contentView()->addSubview(overlayViewArray_[index]);
        }
    }
    for (size_t i = 0; i < imageViewArray_.size(); ++i) {
        imageViewArray_[i]->setTag(int64_t(i));
        overlayViewArray_[i]->setTag(int64_t(i));
    }
    setNeedsLayout();
}

void ZPKAssetCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    double width = bounds().size.width;
    for (size_t i = 0; i < imageViewArray_.size(); ++i) {
        kit::Rect frame = tileFrame(int(i), width);
        imageViewArray_[i]->setFrame(frame);
        overlayViewArray_[i]->setFrame(frame);
    }
}

std::shared_ptr<ZPKAsset> ZPKAssetCell::assetAtSlot(int slot) const
{
    // With the camera in slot 0 the photos start at slot 1: slot 1 is rowAssets_[0], and slot 0
    // gives -1, which the range check turns into no photo.
    int index = cameraTile_ ? slot - 1 : slot;
    if (slot < 0 || slot >= kSlots || index < 0 || size_t(index) >= rowAssets_.size())
        return nullptr;
    return rowAssets_[size_t(index)];
}

void ZPKAssetCell::cellTapped(kit::Point point)
{
    double width = bounds().size.width;
    for (int slot = 0; slot < kSlots; ++slot) {
        kit::Rect tile = tileFrame(slot, width);
        if (!tile.contains(point))
            continue;
        // The tick's own target answers its touches.
        bool onTick = ticks_ && assetAtSlot(slot) &&
                      kit::Rect{tile.maxX() - ZPKOverlayImageView::kTargetSide,
                                tile.maxY() - ZPKOverlayImageView::kTargetSide, ZPKOverlayImageView::kTargetSide,
                                ZPKOverlayImageView::kTargetSide}
                          .contains(point);
        if (!onTick)
            tileTapped(slot);
        return;
    }
}

void ZPKAssetCell::tileTapped(int slot)
{
    auto owner = delegate.lock();
    if (cameraTile_ && slot == 0) {
        if (owner)
            owner->openCamera(*this);
        return;
    }
    auto asset = assetAtSlot(slot);
    if (!asset)
        return;
    auto picker = controller.lock();
    if (!picker)
        return;
    auto fullScreen = [&asset]() -> kit::ImagePtr {
        const auto& representation = asset->asset() ? asset->asset()->defaultRepresentation() : nullptr;
        return representation ? representation->fullScreenImage() : nullptr;
    };
    // The first mode that is set wins, so the order of these branches decides when several flags
    // are on.
    if (picker->isPickerHeaderPhoto) {
        if (auto image = fullScreen()) {
            auto crop = XQPhotoSelecteController::initWithImage(image);
            crop->setTakePhotoType(picker->isRegisiterPhoto ? 2 : 1);
            picker->pushViewController(crop, true);
        }
    } else if (picker->isRequestIdentify || picker->isChat) {
        if (owner)
            owner->selectAsset(asset);
    } else if (picker->isIdentify) {
        if (owner)
            owner->enterPhotoEdit(asset);
    } else if (picker->isEditGoods) {
        if (auto image = fullScreen()) {
            auto crop = XQPhotoSelecteController::initWithImage(image, int32_t(picker->goodsId));
            crop->setTakePhotoType(3);
            picker->pushViewController(crop, true);
        }
    } else if (owner) {
        int64_t row = currentPath.row;
        // Turns a slot into a place in the album: with a camera tile, slot 2 of row 1 is 2 + 4 - 1
        // = 5, since that tile takes one place before it.
        owner->pushImageViewer(*this, cameraMode_ ? slot + 4 * row - 1 : slot + 4 * row);
    }
}

void ZPKAssetCell::tickTaped(ZPKOverlayImageView& overlay)
{
    auto asset = assetAtSlot(int(overlay.tag()));
    if (!asset)
        return;
    toggleTick(*asset);
    // Reads the state back from the photo instead of assuming the toggle worked, so a refused tick
    // is drawn as not ticked.
    overlay.setSelected(asset->selected(), true);
}
