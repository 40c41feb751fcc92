/*
 * Keeps a process-wide registry of windows and derives stacking order, key status and hit testing
 * from it. Each window enters the registry during setup, and showing a hidden one gives it the
 * next order number. Sorting by level and then by that number yields the list that windowAt
 * searches from the top and that supplies a new key window when the current one hides.
 */
#include "kit/ui/Window.h"

#include <algorithm>

#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"

namespace kit {

void deliverTouchEvent(Window& window, const Event& event); // TouchDelivery.cpp

namespace {

struct Registry {
    // Weak, so the registry keeps no window alive; expired entries are skipped by allWindows and
    // dropped at the next registration.
    std::vector<std::weak_ptr<Window>> windows;
    std::weak_ptr<Window> key;
    uint64_t nextOrder = 1;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

std::shared_ptr<Window> Window::create(const Rect& frame)
{
    return kit::create<Window>(frame);
}

std::shared_ptr<Window> Window::create()
{
    return create(Screen::mainScreen().bounds());
}

Window::Window(const Rect& frame) : View(frame)
{
    // Calls the base version directly, as the override's appearance and key handling has no use
    // here.
    View::setHidden(true);
}

void Window::setup()
{
    View::setup();
    // Needs a shared pointer to this window, which does not exist yet in the constructor.
    registerWindow();
}

Window::~Window() = default;

void Window::registerWindow()
{
    auto& r = registry();
    std::erase_if(r.windows, [](const auto& w) { return w.expired(); });
    r.windows.push_back(kit::sharedFrom(this));
    moveToWindow(kit::sharedFrom(this));
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (root_ == controller)
        return;
    auto old = root_;
    const bool visible = !isHidden();
    if (old && visible)
        old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    // The old controller finishes disappearing before root_ changes and the new one begins to
    // appear.
    if (old && visible)
        old->endAppearanceTransition();
    root_ = std::move(controller);
    if (!root_)
        return;
    if (visible)
        root_->beginAppearanceTransition(true, false);
    auto v = root_->view();
    v->setFrame(bounds());
    addSubview(v);
    if (visible)
        root_->endAppearanceTransition();
}

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
}

void Window::makeKeyWindow()
{
    auto& r = registry();
    r.key = kit::sharedFrom(this);
}

bool Window::isKeyWindow() const
{
    return registry().key.lock().get() == this;
}

void Window::setHidden(bool hidden)
{
    // Showing a visible window again stops here, so it does not rise in the stack.
    if (hidden == isHidden())
        return;
    if (!hidden) {
        // Two windows shown in turn get 1 and 2; hiding and showing the first gives it 3, above
        // the second.
        order_ = registry().nextOrder++;
        if (root_)
            root_->beginAppearanceTransition(true, false);
        View::setHidden(false);
        if (root_)
            root_->endAppearanceTransition();
        return;
    }
    if (root_)
        root_->beginAppearanceTransition(false, false);
    View::setHidden(true);
    if (root_)
        root_->endAppearanceTransition();
    // Must come after the window is hidden, or visibleWindows could choose this same window again.
    resignKeyIfNeeded();
}

void Window::resignKeyIfNeeded()
{
    if (!isKeyWindow())
        return;
    auto visible = visibleWindows();
    registry().key = visible.empty() ? std::weak_ptr<Window>() : std::weak_ptr<Window>(visible.back());
}

void Window::setWindowLevel(double level)
{
    level_ = level;
}

std::vector<std::shared_ptr<Window>> Window::allWindows()
{
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& w : registry().windows)
        if (auto s = w.lock())
            out.push_back(s);
    // Windows never shown share order 0; the stable sort keeps them in creation order within a
    // level.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (a->level_ != b->level_)
            return a->level_ < b->level_;
        return a->order_ < b->order_;
    });
    return out;
}

std::vector<std::shared_ptr<Window>> Window::visibleWindows()
{
    auto all = allWindows();
    std::erase_if(all, [](const auto& w) { return w->isHidden(); });
    return all;
}

std::shared_ptr<Window> Window::keyWindow()
{
    return registry().key.lock();
}

std::shared_ptr<Window> Window::windowAt(Point point)
{
    auto visible = visibleWindows();
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        // Converts to the window's coordinates: with its origin at (0, 20), the point (10, 50)
        // becomes (10, 30). A window whose hit test finds nothing lets the next one down be tried.
        Point p{point.x - (*it)->frame().x(), point.y - (*it)->frame().y()};
        if ((*it)->hitTest(p))
            return *it;
    }
    return nullptr;
}

void Window::sendEvent(const Event& event)
{
    deliverTouchEvent(*this, event);
}

Responder* Window::nextResponder() const
{
    return &Application::sharedApplication();
}

void Window::layoutSubviews()
{
    // Checks for a loaded view first, so layout does not cause one to be loaded.
    if (root_ && root_->isViewLoaded())
        root_->view()->setFrame(bounds());
}

} // namespace kit
