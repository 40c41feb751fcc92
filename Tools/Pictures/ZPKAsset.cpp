/*
 * Keeps each photo's tick and the shared count that numbers ticks. A photo asks its parent before
 * changing and tells it afterwards. The console is only read on that path, so the caller must step
 * it.
 */
#include "Tools/Pictures/ZPKAsset.h"

#include <mutex>

namespace {

ZPKConsole*& consoleSlot()
{
    static ZPKConsole* console = new ZPKConsole();
    return console;
}

} // namespace

ZPKConsole& ZPKConsole::mainConsole()
{
    return *consoleSlot();
}

void ZPKConsole::resetForTesting()
{
    *consoleSlot() = ZPKConsole();
}

int64_t ZPKConsole::addIndex()
{
    // The stored numbers run from 0 without gaps: with three stored, the next is 3.
    int64_t next = numOfSelectedElements();
    indexes_.push_back(next);
    return next;
}

void ZPKConsole::removeIndex()
{
    if (!indexes_.empty())
        indexes_.pop_back();
}

std::shared_ptr<ZPKAsset> ZPKAsset::make(kit::AssetPtr asset, std::weak_ptr<ZPKAssetSelectionDelegate> parent)
{
    auto made = std::make_shared<ZPKAsset>();
    made->asset_ = std::move(asset);
    made->parent_ = std::move(parent);
    return made;
}

std::string ZPKAsset::description() const
{
    return "ZPKAsset index:" + std::to_string(index_);
}

void ZPKAsset::setSelected(bool selected)
{
    // Setting the same state again ends here, so the parent is neither asked nor told twice.
    if (selected == selected_)
        return;
    auto owner = parent_.lock();
    int64_t count = ZPKConsole::mainConsole().numOfSelectedElements();
    if (owner) {
        bool allowed = selected ? owner->shouldSelectAsset(*this, count) : owner->shouldDeselectAsset(*this, count);
        if (!allowed)
            return;
    }
    // Changed before the parent is told, because the grid recounts its photos by selected() and
    // would miss this one.
    selected_ = selected;
    if (!owner)
        return;
    if (selected)
        owner->assetSelected(*this);
    else
        owner->assetDeselected(*this);
}

std::shared_ptr<kit::AssetsLibrary> sharedAssetsLibrary()
{
    static std::once_flag once;
    static std::shared_ptr<kit::AssetsLibrary> library;
    std::call_once(once, [] { library = kit::AssetsLibrary::create(); });
    return library;
}
