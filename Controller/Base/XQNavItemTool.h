#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/Color.h"

namespace kit {
class BarButtonItem;
class Button;
} // namespace kit

// Builds the text buttons that screens put at the left or right of their navigation bar. A screen
// makes one tool for itself (held weakly) and an action, asks it for a ready list of bar button
// items and gives the list to its navigation item. Every list starts with a fixed space of -10
// points (pulling the button toward the screen edge); every button is 44 × 44 points with a
// 16-point regular title. The buttons are the tool's and stay the same across calls.
class XQNavItemTool : public std::enable_shared_from_this<XQNavItemTool> {
public:
    // The action runs on a tap only while the target is alive; it should reach the target through
    // a weak reference of its own. Make the tool with makeWithTarget (its buttons hold it weakly).
    static std::shared_ptr<XQNavItemTool> makeWithTarget(std::weak_ptr<void> target, std::function<void()> action);
    XQNavItemTool(std::weak_ptr<void> target, std::function<void()> action);

    std::shared_ptr<void> navTarget() const { return navTarget_.lock(); }
    void setNavTarget(std::weak_ptr<void> target) { navTarget_ = std::move(target); }
    const std::function<void()>& navAction() const { return navAction_; }
    void setNavAction(std::function<void()> action) { navAction_ = std::move(action); }

    // Made on first read.
    std::shared_ptr<kit::Button> leftButton();
    void setLeftButton(std::shared_ptr<kit::Button> button) { leftButton_ = std::move(button); }
    const std::shared_ptr<kit::Button>& rightButton() const { return rightButton_; }
    // A second right button, left of rightButton, without an action of the tool's own.
    const std::shared_ptr<kit::Button>& rightExtendsButton() const { return rightExtendsButton_; }

    // [fixed space -10, leftButton]; the colour is the grey text colour (127,127,142) when none.
    std::vector<std::shared_ptr<kit::BarButtonItem>> registorLeftItem(
        const std::string& title, std::optional<kit::Color> textColor = std::nullopt);
    // [fixed space -10, rightButton].
    std::vector<std::shared_ptr<kit::BarButtonItem>> registorRightItem(const std::string& title,
                                                                       const kit::Color& textColor);
    // [fixed space -10, rightButton titled `title`, rightExtendsButton titled `extendsTitle`].
    std::vector<std::shared_ptr<kit::BarButtonItem>> registorRightItems(const std::string& extendsTitle,
                                                                        const std::string& title,
                                                                        const kit::Color& textColor);

private:
    void setUp(kit::Button& button, const std::string& title, const kit::Color& color, bool withAction);

    std::weak_ptr<void> navTarget_;
    std::function<void()> navAction_;
    std::shared_ptr<kit::Button> leftButton_;
    std::shared_ptr<kit::Button> rightButton_;
    std::shared_ptr<kit::Button> rightExtendsButton_;
    // Each button gets the tool's action once; later calls only re-title and re-colour it.
    std::vector<const kit::Button*> wired_;
};
