/*
 * Remembers urls beside the views in a map keyed by the view's address, with one mutex around
 * reads and writes.
 */
#include "core/ImageViewUrl.h"

#include <map>
#include <mutex>

#include "kit/ui/View.h"

namespace {
struct Entry {
    // Proves that the address still means the same view: a new view may be allocated where a
    // destroyed one was.
    std::weak_ptr<const kit::View> view;
    std::string url;
};
std::mutex gUrlMutex;
std::map<const kit::View*, Entry> gUrls;

// Entries of views that went are dropped now and then, so an address never outlives its view.
void prune()
{
    for (auto it = gUrls.begin(); it != gUrls.end();) {
        if (it->second.view.expired())
            it = gUrls.erase(it);
        else
            ++it;
    }
}
} // namespace

std::optional<std::string> imageViewUrl(const kit::View& view)
{
    std::lock_guard lock(gUrlMutex);
    auto it = gUrls.find(&view);
    if (it == gUrls.end() || it->second.view.expired())
        return std::nullopt;
    return it->second.url;
}

void setImageViewUrl(const kit::View& view, std::optional<std::string> url)
{
    std::lock_guard lock(gUrlMutex);
    // Sweeping only above 256 entries spares most calls the walk; prune relies on the lock taken
    // here.
    if (gUrls.size() > 256)
        prune();
    if (!url) {
        gUrls.erase(&view);
        return;
    }
    gUrls[&view] = Entry{view.weak_from_this(), std::move(*url)};
}
