/*
 * Builds a scrolling grid of an album's pictures, lets taps tick them in order and hands the
 * ticked ones on. viewDidLoad makes one cell and one badge for each asset, so assets_, cells_ and
 * badges_ share one index. A tap goes through toggleAssetAtIndex, which keeps the asset's own
 * number and the count in the shared ZPKConsole in step, and refreshTicks then redraws the badges
 * from the assets. The grid is also its assets' delegate and passes their questions to `parent`.
 */
#include "Controller/Picker/ZPKAssetTablePicker.h"

#include <algorithm>

#include "View/Editor/XQAlbumImageView.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

namespace {

constexpr double kBadgeSide = 22;

} // namespace

std::shared_ptr<ZPKAssetTablePicker> ZPKAssetTablePicker::make(kit::AssetsGroupPtr group)
{
    auto grid = kit::create<ZPKAssetTablePicker>();
    grid->assetGroup_ = std::move(group);
    return grid;
}

void ZPKAssetTablePicker::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::untouched);
    XQViewController::viewDidLoad();
    // Each grid starts with nothing ticked.
    ZPKConsole::mainConsole().removeAllIndexes();
    view()->setBackgroundColor(kit::Color::whiteColor());
    // A null group gives an empty title here and an empty grid below.
    std::string name = assetGroup_ ? assetGroup_->name() : std::string();
    navigationItem().setTitle(kit::lowercased(name) == "camera roll" ? std::string("相机胶卷") : name);
    std::weak_ptr<ZPKAssetTablePicker> weak = kit::sharedFrom(this);
    navigationItem().setRightBarButtonItem(
        kit::BarButtonItem::makeWithTitle("完成", kit::BarButtonItem::Style::done, [weak] {
            if (auto self = weak.lock())
                self->doneAction();
        }));

    grid_ = kit::ScrollView::create(view()->bounds());
    // The first row starts under the navigation bar.
    grid_->setContentInset({XQTheme::navigationBarHeight, 0, 0, 0});
    grid_->setContentOffset({0, -XQTheme::navigationBarHeight});
    view()->addSubview(grid_);
    auto self = std::static_pointer_cast<ZPKAssetSelectionDelegate>(kit::sharedFrom(this));
    if (assetGroup_)
        for (const auto& asset : assetGroup_->assetsNewestFirst())
            assets_.push_back(ZPKAsset::make(asset, self));
    for (size_t i = 0; i < assets_.size(); ++i) {
        auto cell = XQAlbumImageView::create({});
        cell->setContentMode(kit::ContentMode::scaleAspectFill);
        cell->setClipsToBounds(true);
        cell->setImage(assets_[i]->asset()->thumbnail());
        cell->setUserInteractionEnabled(true);
        // The tap carries the index, which stays right because assets_ is filled once, before this
        // loop. The weak pointer avoids a cycle from grid to cell to gesture and back.
        cell->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, i](kit::GestureRecognizer&) {
            if (auto grid = weak.lock())
                grid->toggleAssetAtIndex(i);
        }));
        auto badge = kit::Label::create();
        badge->setFont(XQTheme::fontRegular(12));
        badge->setTextColor(kit::Color::whiteColor());
        badge->setTextAlignment(kit::TextAlignment::center);
        badge->setBackgroundColor(XQTheme::theme);
        badge->layer().setCornerRadius(kBadgeSide / 2);
        badge->setClipsToBounds(true);
        badge->setHidden(true);
        cell->addSubview(badge);
        grid_->addSubview(cell);
        cells_.push_back(cell);
        badges_.push_back(badge);
    }
}

void ZPKAssetTablePicker::viewDidLayoutSubviews()
{
    XQViewController::viewDidLayoutSubviews();
    layoutGrid();
}

void ZPKAssetTablePicker::layoutGrid()
{
    kit::Rect bounds = view()->bounds();
    grid_->setFrame(bounds);
    // A row holds kColumns cells and one gap more than that. At width 375 the side is (375 - 2 *
    // 5) / 4 = 91.25, and cell 5 (column 1, row 1) lands at x = y = 2 + 93.25 = 95.25.
    double side = (bounds.size.width - kGap * (kColumns + 1)) / kColumns;
    for (size_t i = 0; i < cells_.size(); ++i) {
        double x = kGap + double(i % kColumns) * (side + kGap);
        double y = kGap + double(i / kColumns) * (side + kGap);
        cells_[i]->setFrame({x, y, side, side});
        // Measured inside the cell: 4 points from its top and right edges.
        badges_[i]->setFrame({side - kBadgeSide - 4, 4, kBadgeSide, kBadgeSide});
    }
    // Rounds up, so 9 cells take (9 + 3) / 4 = 3 rows and no cells take 0.
    size_t rows = (cells_.size() + kColumns - 1) / kColumns;
    grid_->setContentSize({bounds.size.width, kGap + double(rows) * (side + kGap)});
}

void ZPKAssetTablePicker::toggleAssetAtIndex(size_t index)
{
    if (index >= assets_.size())
        return;
    auto& asset = assets_[index];
    bool was = asset->selected();
    asset->setSelected(!was);
    // The tick can be refused, so the state is read again. Without this check a refused tap would
    // still take a number or change the console's count.
    if (asset->selected() != was) {
        auto& console = ZPKConsole::mainConsole();
        if (asset->selected()) {
            asset->setIndex(console.addIndex());
        } else {
            // Later ticks move up one place, so the order stays 0..n-1.
            int64_t gone = asset->index();
            // The asset itself is already unticked and is passed over. With A, B and C at 0, 1 and
            // 2, unticking A leaves B at 0 and C at 1.
            for (const auto& other : assets_)
                if (other->selected() && other->index() > gone)
                    other->setIndex(other->index() - 1);
            asset->setIndex(-1);
            console.removeIndex();
        }
    }
    // Runs after the numbers are settled, since one untick can change the badges of several other
    // cells.
    refreshTicks();
}

void ZPKAssetTablePicker::refreshTicks()
{
    // Both sizes are checked because viewDidLoad fills assets_ before the first badge exists.
    for (size_t i = 0; i < assets_.size() && i < badges_.size(); ++i) {
        badges_[i]->setHidden(!assets_[i]->selected());
        // Places count from 0 but are shown from 1. An unticked asset at -1 would read "0", but
        // its badge is hidden.
        badges_[i]->setText(std::to_string(assets_[i]->index() + 1));
    }
}

void ZPKAssetTablePicker::doneAction()
{
    std::vector<std::shared_ptr<ZPKAsset>> ticked;
    for (const auto& asset : assets_)
        if (asset->selected())
            ticked.push_back(asset);
    // The assets were gathered in grid order, which stands unless the console asks for ticking
    // order.
    if (ZPKConsole::mainConsole().onOrder())
        std::stable_sort(ticked.begin(), ticked.end(),
                         [](const auto& a, const auto& b) { return a->index() < b->index(); });
    selectedAssets(ticked);
}

// With no `parent` left, ticking is refused but unticking is allowed, so a tick can still be taken
// back.
bool ZPKAssetTablePicker::shouldSelectAsset(ZPKAsset& asset, int64_t previousCount)
{
    auto owner = parent.lock();
    return owner && owner->shouldSelectAsset(asset, previousCount);
}

bool ZPKAssetTablePicker::shouldDeselectAsset(ZPKAsset& asset, int64_t previousCount)
{
    auto owner = parent.lock();
    return !owner || owner->shouldDeselectAsset(asset, previousCount);
}

void ZPKAssetTablePicker::selectedAssets(const std::vector<std::shared_ptr<ZPKAsset>>& assets)
{
    if (auto owner = parent.lock())
        owner->selectedAssets(assets);
}

void ZPKAssetTablePicker::assetSelected(ZPKAsset&)
{
    refreshTicks();
}

void ZPKAssetTablePicker::assetDeselected(ZPKAsset&)
{
    refreshTicks();
}

void ZPKAssetTablePicker::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    layoutGrid();
    // Ticks made in the viewer show when the grid comes back.
    refreshTicks();
}
