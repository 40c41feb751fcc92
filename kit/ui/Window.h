#pragma once

#include <memory>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class Event;
class ViewController;

// A top-level view on the screen. Windows are stacked by level and, within a level, the newest
// shown on top. One window is key (receives non-touch input); when the key window hides, the key
// status goes back to the topmost remaining visible window. A new window is hidden and covers the
// whole screen.
class Window : public View {
public:
    static constexpr double levelNormal = 0;
    static constexpr double levelStatusBar = 1000;
    static constexpr double levelAlert = 2000;

    static std::shared_ptr<Window> create(const Rect& frame);
    static std::shared_ptr<Window> create();
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    // Puts the controller's view in the window, sized to it; a visible window makes the old root
    // disappear and the new one appear.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    void setHidden(bool hidden) override;
    double windowLevel() const { return level_; }
    void setWindowLevel(double level);

    // Delivers a touch event: hit testing for new touches, gesture recognizers, then the responder
    // chain.
    void sendEvent(const Event& event);

    // Visible windows, bottom to top.
    static std::vector<std::shared_ptr<Window>> visibleWindows();
    // Every window that exists (for animation snapshots and the test driver), bottom to top.
    static std::vector<std::shared_ptr<Window>> allWindows();
    static std::shared_ptr<Window> keyWindow();
    // The topmost visible window containing `point` (screen coordinates).
    static std::shared_ptr<Window> windowAt(Point point);

    Responder* nextResponder() const override;

protected:
    friend class Creation;
    explicit Window(const Rect& frame);
    void setup() override;

    void layoutSubviews() override;

private:
    void registerWindow();
    void resignKeyIfNeeded();

    std::shared_ptr<ViewController> root_;
    double level_ = levelNormal;
    uint64_t order_ = 0;
};

} // namespace kit
