// KQUtil: progress indicators, the bubble guide, presenting a screen in its own navigation.
#include <mutex>
#include <vector>

#include "api/trend/ATImageModel.h"
#include "core/KQUserManager.h"
#include "core/KQUtil.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Dispatch.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

struct HudState {
    // Views that show a HUD of showHud; they lose it when the session ends.
    std::vector<std::weak_ptr<kit::View>> busyViews;
    kit::ObserverToken sessionObserver;
    KQUtil::ViewAction showNewHud;
    KQUtil::ViewAction hideNewHud;
    KQUtil::NavigationWrapper wrapper;
};

// Kept for the whole process (never destroyed, so its observer outlives no notification centre).
HudState& hudState() {
    static auto* state = new HudState();
    return *state;
}

void hideBusyHuds() {
    auto views = std::move(hudState().busyViews);
    hudState().busyViews.clear();
    for (auto& weak : views)
        if (auto view = weak.lock()) kit::ProgressHUD::hideHUDForView(view, true);
}

void observeSessionEnd() {
    auto& state = hudState();
    if (state.sessionObserver) return;
    state.sessionObserver =
        kit::NotificationCenter::defaultCenter().addObserver(kNotificationSessionEnded, [](const kit::Notification&) {
            if (kit::isMainThread()) hideBusyHuds();
            else kit::dispatch::main([] { hideBusyHuds(); });
        });
}

} // namespace

// --- Progress indicators --------------------------------------------------------------------------

void KQUtil::showHud(const std::shared_ptr<kit::View>& view) {
    if (!view) return;
    observeSessionEnd();
    kit::ProgressHUD::showHUDAddedTo(view, true);
    auto& views = hudState().busyViews;
    std::erase_if(views, [](const std::weak_ptr<kit::View>& weak) { return weak.expired(); });
    views.push_back(view);
}

void KQUtil::hideHud(const std::shared_ptr<kit::View>& view) {
    if (!view) return;
    kit::ProgressHUD::hideHUDForView(view, true);
    auto& views = hudState().busyViews;
    std::erase_if(views, [&view](const std::weak_ptr<kit::View>& weak) {
        auto shown = weak.lock();
        return !shown || shown == view;
    });
}

void KQUtil::setNewHud(ViewAction show, ViewAction hide) {
    hudState().showNewHud = std::move(show);
    hudState().hideNewHud = std::move(hide);
}

void KQUtil::showNewHud(const std::shared_ptr<kit::View>& view) {
    if (auto& show = hudState().showNewHud) show(view);
}

void KQUtil::hideNewHud(const std::shared_ptr<kit::View>& view) {
    if (auto& hide = hudState().hideNewHud) hide(view);
}

// --- Bubble guide ---------------------------------------------------------------------------------

std::shared_ptr<kit::Image> KQUtil::getResizeGuideBgImageWithName(std::string_view name) {
    auto image = kit::Image::namedIfExists(name);
    if (!image) return nullptr;
    auto size = image->size();
    return image->resizable({size.height * 0.5, size.width * 0.1, size.height * 0.5, size.width * 0.9},
                            kit::ImageResizingMode::stretch);
}

void KQUtil::finishGuide(kit::GestureRecognizer& recognizer) {
    auto mask = recognizer.view();
    if (!mask) return;
    std::weak_ptr<kit::View> weakMask = mask;
    kit::ViewAnimation::animateWithDuration(
        0.5, [weakMask] { if (auto m = weakMask.lock()) m->setAlpha(0.01); },
        [weakMask](bool) { if (auto m = weakMask.lock()) m->removeFromSuperview(); });
}

void KQUtil::displayBubbleGuideWithTitle(const std::string& title, kit::Size size, bool pointToTop, float yOffset,
                                         float leftDistance, float arrowLeftPercent) {
    auto window = kit::Window::keyWindow();
    if (!window) return;
    auto screen = kit::Screen::mainScreen().bounds();
    auto mask = kit::create<kit::View>(kit::Rect{0, 0, screen.width(), screen.height()});
    mask->setBackgroundColor(kit::Color::clearColor());
    mask->setUserInteractionEnabled(true);
    mask->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([](kit::GestureRecognizer& tap) { KQUtil::finishGuide(tap); }));

    auto bubble = kit::create<kit::ImageView>();
    bubble->setImage(getResizeGuideBgImageWithName("20_guide_background_down"));
    bubble->setFrame({leftDistance, yOffset, size.width, size.height});
    bubble->setAlpha(0);

    auto label = kit::Label::create();
    label->setText(title);
    label->setTextColor(kit::Color::whiteColor());
    label->setFont(kit::Font::systemFont(15));
    label->setNumberOfLines(0);
    label->setPreferredMaxLayoutWidth(size.width - 30);
    auto fitted = label->sizeThatFits({size.width - 30, size.height});
    double labelHeight = std::min(fitted.height, size.height);
    label->setFrame({15, (size.height - labelHeight) / 2, size.width - 30, labelHeight});

    auto arrow = kit::create<kit::ImageView>();
    arrow->setImage(kit::Image::namedIfExists(pointToTop ? "20_guide_arrow_up" : "20_guide_arrow_down"));
    kit::Size arrowSize = arrow->image() ? arrow->image()->size() : kit::Size{};
    double arrowLeft = arrowLeftPercent * size.width - 8;
    double arrowTop = pointToTop ? 2 - arrowSize.height : size.height - 2;
    arrow->setFrame({arrowLeft, arrowTop, arrowSize.width, arrowSize.height});

    window->addSubview(mask);
    mask->addSubview(bubble);
    bubble->addSubview(label);
    bubble->addSubview(arrow);

    std::weak_ptr<kit::View> weakMask = mask;
    std::weak_ptr<kit::View> weakBubble = bubble;
    kit::ViewAnimation::animateWithDuration(
        0.5, [weakBubble] { if (auto b = weakBubble.lock()) b->setAlpha(1); },
        [weakMask](bool) {
            kit::dispatch::after(4.0, [weakMask] {
                auto m = weakMask.lock();
                if (!m || m->alpha() <= 0.1) return;
                kit::ViewAnimation::animateWithDuration(
                    0.5, [weakMask] { if (auto v = weakMask.lock()) v->setAlpha(0); },
                    [weakMask](bool) { if (auto v = weakMask.lock()) v->removeFromSuperview(); });
            });
        });
}

// --- Presenting -----------------------------------------------------------------------------------

void KQUtil::setNavigationWrapper(NavigationWrapper wrapper) { hudState().wrapper = std::move(wrapper); }

void KQUtil::presentControlelr(const std::shared_ptr<kit::ViewController>& controller,
                               const std::shared_ptr<kit::ViewController>& targetController) {
    if (!controller || !targetController) return;
    auto& wrapper = hudState().wrapper;
    std::shared_ptr<kit::ViewController> nav =
        wrapper ? wrapper(controller) : kit::NavigationController::makeWithRootViewController(controller);
    targetController->presentViewController(nav, true);
}

// --- Picture lists --------------------------------------------------------------------------------

std::optional<std::string> KQUtil::getImages(const std::vector<kit::Object>& list, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= list.size()) return std::nullopt;
    auto image = list[static_cast<size_t>(index)].as<ATImageModel>();
    if (!image) return std::nullopt;
    return image->url;
}
