/*
 * Keeps a static list of previewing registrations and lets a test press drive them. Registrations
 * hold their view and delegate weakly, so the methods that add to, count or search the list first
 * prune the entries that have lost either. A press looks for a match, asks its delegate for a
 * screen and may commit it.
 */
#include "kit/ui/Previewing.h"

#include <algorithm>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

namespace {

struct Registry {
    bool available = false;
    std::vector<std::shared_ptr<ViewControllerPreviewing>> registrations;

    void prune()
    {
        std::erase_if(registrations, [](const auto& r) { return !r->sourceView() || !r->delegate(); });
    }
};

Registry& previewRegistry()
{
    static Registry instance;
    return instance;
}

} // namespace

bool Previewing::isForceTouchAvailable()
{
    return previewRegistry().available;
}

void Previewing::setForceTouchAvailableForTesting(bool available)
{
    previewRegistry().available = available;
}

std::shared_ptr<ViewControllerPreviewing> Previewing::registerForPreviewing(
    const std::shared_ptr<ViewControllerPreviewingDelegate>& delegate, const std::shared_ptr<View>& sourceView)
{
    auto context = std::make_shared<ViewControllerPreviewing>();
    // The caller still gets a context, but an empty one that is not listed.
    if (!delegate || !sourceView)
        return context;
    context->sourceView_ = sourceView;
    context->delegate_ = delegate;
    auto& r = previewRegistry();
    r.prune();
    r.registrations.push_back(context);
    return context;
}

size_t Previewing::registrationCount()
{
    previewRegistry().prune();
    return previewRegistry().registrations.size();
}

bool Previewing::isRegistered(const View& sourceView)
{
    previewRegistry().prune();
    const auto& all = previewRegistry().registrations;
    return std::any_of(all.begin(), all.end(), [&](const auto& r) { return r->sourceView().get() == &sourceView; });
}

std::shared_ptr<ViewController> Previewing::pressForTesting(const std::shared_ptr<View>& view, bool commit)
{
    auto& r = previewRegistry();
    r.prune();
    // Walks from the newest registration, so where source views nest or repeat, the latest one
    // wins.
    for (auto it = r.registrations.rbegin(); it != r.registrations.rend(); ++it) {
        // This copy keeps the context alive if the delegate's callbacks change the list.
        auto context = *it;
        auto source = context->sourceView();
        if (!view || !source || !(view == source || view->isDescendantOfView(source.get())))
            continue;
        auto delegate = context->delegate();
        Rect b = view->bounds();
        Point location = view->convertPoint({b.size.width / 2, b.size.height / 2}, source.get());
        auto preview = delegate->previewingContextViewControllerForLocation(*context, location);
        if (preview && commit)
            delegate->previewingContextCommitViewController(*context, preview);
        // Returned even when null: older registrations are not asked after the first match.
        return preview;
    }
    return nullptr;
}

void Previewing::resetForTesting()
{
    previewRegistry() = Registry{};
}

} // namespace kit
