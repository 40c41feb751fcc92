#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Controller/Picker/ZPKAsset.h"
#include "kit/media/AssetsLibrary.h"
#include "ui/XQViewController.h"

namespace kit {
class ScrollView;
class ImageView;
class Label;
} // namespace kit

// The asset grid of an album in its least form: the album's assets newest first, four to a row,
// each ticked or unticked by a tap (the picker decides whether a tick is allowed), the ticking
// order shown on each ticked picture, and "完成" handing the ticked assets (in ticking order when
// the console's onOrder is set, else in grid order) to `parent`.
class ZPKAssetTablePicker : public XQViewController, public ZPKAssetSelectionDelegate {
public:
    static constexpr int kColumns = 4;
    static constexpr double kGap = 2;

    static std::shared_ptr<ZPKAssetTablePicker> make(kit::AssetsGroupPtr group);

    std::weak_ptr<ZPKAssetSelectionDelegate> parent;
    const kit::AssetsGroupPtr& assetGroup() const { return assetGroup_; }
    const std::vector<std::shared_ptr<ZPKAsset>>& elcAssets() const { return assets_; }

    // Toggles the tick of the asset at the index (what a tap on it does).
    void toggleAssetAtIndex(size_t index);
    // The ticked assets, ordered as described above, handed to `parent`.
    void doneAction();

    bool shouldSelectAsset(ZPKAsset& asset, int64_t previousCount) override;
    bool shouldDeselectAsset(ZPKAsset& asset, int64_t previousCount) override;
    void selectedAssets(const std::vector<std::shared_ptr<ZPKAsset>>& assets) override;
    void assetSelected(ZPKAsset& asset) override;
    void assetDeselected(ZPKAsset& asset) override;

protected:
    friend class kit::Creation;
    ZPKAssetTablePicker() = default;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;

private:
    void refreshTicks();
    // Four pictures to a row across the view's width.
    void layoutGrid();

    kit::AssetsGroupPtr assetGroup_;
    std::vector<std::shared_ptr<ZPKAsset>> assets_;
    std::shared_ptr<kit::ScrollView> grid_;
    std::vector<std::shared_ptr<kit::ImageView>> cells_;
    std::vector<std::shared_ptr<kit::Label>> badges_;
};
