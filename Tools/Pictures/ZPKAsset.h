#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Image.h"
#include "kit/media/AssetsLibrary.h"

class ZPKAsset;

// Who decides on ticks and receives the picked assets: the asset grid, the album list and the
// picker pass these up to the picker, which answers them.
class ZPKAssetSelectionDelegate {
public:
    virtual ~ZPKAssetSelectionDelegate() = default;
    // `previousCount`: the number of assets ticked before this one.
    virtual bool shouldSelectAsset(ZPKAsset& asset, int64_t previousCount) = 0;
    virtual bool shouldDeselectAsset(ZPKAsset& asset, int64_t previousCount) = 0;
    virtual void selectedAssets(const std::vector<std::shared_ptr<ZPKAsset>>& assets) = 0;
    // A tick was taken or given back (the grid keeps its badge and the console in step).
    virtual void assetSelected(ZPKAsset& asset) { (void)asset; }
    virtual void assetDeselected(ZPKAsset& asset) { (void)asset; }
};

// The one selection console of the application: the ticking order of the assets ticked so far in
// any picker, and the global flag that asks for results in ticking order. A picker that does not
// set `onOrder` inherits the last value set.
class ZPKConsole final {
public:
    static ZPKConsole& mainConsole();
    static void resetForTesting();

    // Appends the next number (the current count) and answers it.
    int64_t addIndex();
    // Drops the last number.
    void removeIndex();
    int64_t numOfSelectedElements() const { return int64_t(indexes_.size()); }
    void removeAllIndexes() { indexes_.clear(); }
    bool onOrder() const { return onOrder_; }
    void setOnOrder(bool onOrder) { onOrder_ = onOrder; }

private:
    std::vector<int64_t> indexes_;
    bool onOrder_ = false;
};

// One asset of the grid with its tick. Ticking asks the parent first and keeps the state when the
// parent refuses.
class ZPKAsset final : public std::enable_shared_from_this<ZPKAsset> {
public:
    static std::shared_ptr<ZPKAsset> make(kit::AssetPtr asset, std::weak_ptr<ZPKAssetSelectionDelegate> parent);

    const kit::AssetPtr& asset() const { return asset_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    // The ticking order (0 first); -1 while not ticked.
    int64_t index() const { return index_; }
    void setIndex(int64_t index) { index_ = index; }
    // Orders by ticking order: less when this one was ticked before `other`.
    std::strong_ordering compareWithIndex(const ZPKAsset& other) const { return index_ <=> other.index_; }
    // "ZPKAsset index:<index>".
    std::string description() const;
    std::weak_ptr<ZPKAssetSelectionDelegate> parent() const { return parent_; }

private:
    kit::AssetPtr asset_;
    std::weak_ptr<ZPKAssetSelectionDelegate> parent_;
    bool selected_ = false;
    int64_t index_ = -1;
};

// A picked picture as the editor and the verdict form hold it.
struct XQAsset {
    kit::ImagePtr fullScreenImage;
    kit::ImagePtr thumbnail;
};

// The application's one assets library, made on first use (safely from any thread) and kept.
std::shared_ptr<kit::AssetsLibrary> sharedAssetsLibrary();
