#pragma once

#include <memory>

#include "kit/graphics/Geometry.h"

namespace kit {

class View;
class ViewController;
class ViewControllerPreviewing;

// The platform's force-touch previewing: a screen registers source views with a delegate; a firm
// press on a source view asks the delegate for a preview screen, and pressing on commits it.
class ViewControllerPreviewingDelegate {
public:
    virtual ~ViewControllerPreviewingDelegate() = default;
    // The screen to preview for a press at `location` (in the source view), or none.
    virtual std::shared_ptr<ViewController> previewingContextViewControllerForLocation(
        ViewControllerPreviewing& context, Point location) = 0;
    // The press went on: show `controller` for good.
    virtual void previewingContextCommitViewController(ViewControllerPreviewing& context,
                                                       const std::shared_ptr<ViewController>& controller) = 0;
};

// One registration: its source view and delegate (both held weakly).
class ViewControllerPreviewing final {
public:
    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    std::shared_ptr<ViewControllerPreviewingDelegate> delegate() const { return delegate_.lock(); }

private:
    friend class Previewing;
    std::weak_ptr<View> sourceView_;
    std::weak_ptr<ViewControllerPreviewingDelegate> delegate_;
};

// The registry of previewing sources. The desktop has no pressure-sensitive input, so force touch
// is unavailable unless a test switches it on; registrations are kept all the same (the platform
// keeps them too) and a test press drives them. Main thread.
class Previewing final {
public:
    // The trait collection's forceTouchCapability.
    static bool isForceTouchAvailable();
    static void setForceTouchAvailableForTesting(bool available);

    // registerForPreviewingWithDelegate:sourceView: of a screen.
    static std::shared_ptr<ViewControllerPreviewing> registerForPreviewing(
        const std::shared_ptr<ViewControllerPreviewingDelegate>& delegate, const std::shared_ptr<View>& sourceView);
    // Registrations whose source view and delegate are alive.
    static size_t registrationCount();
    static bool isRegistered(const View& sourceView);

    // A firm press on `view` (a source view or inside one) at its centre: asks for the preview and,
    // when `commit`, commits it. Answers the preview screen (none when nothing was registered there
    // or the delegate offered none).
    static std::shared_ptr<ViewController> pressForTesting(const std::shared_ptr<View>& view, bool commit);
    static void resetForTesting();
};

} // namespace kit
