/*
 * Keeps a flag and a weak link to a badge view for each image view, in one table keyed by the
 * view's address. Setting the flag creates the entry and the badge when they are missing, then
 * shows or hides the badge; the two readers only look up and never create anything.
 */
#include "ui/ImageViewGifFlag.h"

#include <map>

#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"

namespace {

struct GifFlag {
    std::weak_ptr<const kit::View> owner;
    bool shown = false;
    std::weak_ptr<kit::ImageView> badge;
};

// Values kept per image view (main thread). Entries of views that went are dropped as new ones come.
std::map<const kit::ImageView*, GifFlag>& flags()
{
    static std::map<const kit::ImageView*, GifFlag> table;
    return table;
}

GifFlag* find(const kit::ImageView& view)
{
    auto it = flags().find(&view);
    // The key is a bare address, which a new view may get after the old one is destroyed; an
    // expired owner marks such an entry as stale.
    if (it == flags().end() || it->second.owner.expired())
        return nullptr;
    return &it->second;
}

void prune()
{
    for (auto it = flags().begin(); it != flags().end();) {
        if (it->second.owner.expired())
            it = flags().erase(it);
        else
            ++it;
    }
}

} // namespace

namespace ImageViewGifFlag {

bool showGifFlag(const kit::ImageView& imageView)
{
    auto* flag = find(imageView);
    return flag && flag->shown;
}

std::shared_ptr<kit::ImageView> gifFlagView(const kit::ImageView& imageView)
{
    auto* flag = find(imageView);
    return flag ? flag->badge.lock() : nullptr;
}

void setShowGifFlag(const std::shared_ptr<kit::ImageView>& imageView, bool show)
{
    if (!imageView)
        return;
    auto* flag = find(*imageView);
    if (!flag) {
        prune();
        // The pointer stays valid because std::map does not move its elements.
        flag = &flags()[imageView.get()];
        *flag = GifFlag{imageView, false, {}};
    }
    flag->shown = show;
    auto badge = flag->badge.lock();
    if (!badge) {
        badge = kit::create<kit::ImageView>();
        badge->setImage(kit::Image::named("group.bundle/gif_flag"));
        badge->setHidden(true);
        imageView->addSubview(badge);
        kit::makeConstraints(badge, [&](kit::ConstraintMaker& make) {
            make.right().equalTo(imageView);
            make.bottom().equalTo(imageView);
        });
        // Held weakly, so once the badge is destroyed the next call builds another.
        flag->badge = badge;
    }
    badge->setHidden(!show);
}

} // namespace ImageViewGifFlag
