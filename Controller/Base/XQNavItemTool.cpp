/*
 * Makes and styles the text buttons of a navigation bar and wraps them in lists of bar button
 * items. Each registor method passes its buttons through setUp, which sets title, size, colour and
 * font on every call but attaches the tool's action only the first time. A tap then goes through
 * weak references to the tool and its target, and is dropped when either is gone.
 */
#include "core/XQTheme.h"
#include "Controller/Base/XQNavItemTool.h"

#include <algorithm>

#include "kit/graphics/Font.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace {

constexpr double kButtonSide = 44;
constexpr double kEdgeSpace = -10;
constexpr double kTitleSize = 16;

kit::Color greyText()
{
    return XQTheme::grayText;
}

} // namespace

std::shared_ptr<XQNavItemTool> XQNavItemTool::makeWithTarget(std::weak_ptr<void> target, std::function<void()> action)
{
    // The tool has to be owned by a shared_ptr: setUp takes weak_from_this, which would be empty
    // for a tool on the stack, and its buttons would then ignore every tap.
    return std::make_shared<XQNavItemTool>(std::move(target), std::move(action));
}

XQNavItemTool::XQNavItemTool(std::weak_ptr<void> target, std::function<void()> action)
    : navTarget_(std::move(target)), navAction_(std::move(action)),
      rightButton_(kit::create<kit::Button>(kit::Rect{}, kit::Button::Type::custom)),
      rightExtendsButton_(kit::create<kit::Button>(kit::Rect{}, kit::Button::Type::custom))
{}

std::shared_ptr<kit::Button> XQNavItemTool::leftButton()
{
    if (!leftButton_)
        leftButton_ = kit::create<kit::Button>(kit::Rect{}, kit::Button::Type::custom);
    return leftButton_;
}

void XQNavItemTool::setUp(kit::Button& button, const std::string& title, const kit::Color& color, bool withAction)
{
    button.setTitle(title, kit::ControlState::normal);
    button.setFrame({0, 0, kButtonSide, kButtonSide});
    // Buttons are recognised by address. Without this check a second call for the same button
    // would add the action again and one tap would run it twice.
    if (withAction && std::find(wired_.begin(), wired_.end(), &button) == wired_.end()) {
        // The target as it is now; the action is sent only while it and the tool are alive.
        std::weak_ptr<void> target = navTarget_;
        std::weak_ptr<XQNavItemTool> weak = weak_from_this();
        button.addTarget(
            [weak, target] {
                // The action is read from the tool at tap time, so a later setNavAction takes
                // effect on buttons already wired, while the target stays the one captured here.
                // The locked tool lives until the action returns, even if the action drops the
                // screen's last reference to it.
                auto self = weak.lock();
                if (self && target.lock() && self->navAction_)
                    self->navAction_();
            },
            kit::ControlEvents::touchUpInside);
        wired_.push_back(&button);
    }
    button.setTitleColor(color, kit::ControlState::normal);
    button.titleLabel()->setFont(kit::Font::named("PingFangSC-Regular", kTitleSize));
}

std::vector<std::shared_ptr<kit::BarButtonItem>> XQNavItemTool::registorLeftItem(const std::string& title,
                                                                                 std::optional<kit::Color> textColor)
{
    auto button = leftButton();
    setUp(*button, title, textColor.value_or(greyText()), true);
    return {kit::BarButtonItem::fixedSpace(kEdgeSpace), kit::BarButtonItem::makeWithCustomView(button)};
}

std::vector<std::shared_ptr<kit::BarButtonItem>> XQNavItemTool::registorRightItem(const std::string& title,
                                                                                  const kit::Color& textColor)
{
    setUp(*rightButton_, title, textColor, true);
    return {kit::BarButtonItem::fixedSpace(kEdgeSpace), kit::BarButtonItem::makeWithCustomView(rightButton_)};
}

std::vector<std::shared_ptr<kit::BarButtonItem>> XQNavItemTool::registorRightItems(const std::string& extendsTitle,
                                                                                   const std::string& title,
                                                                                   const kit::Color& textColor)
{
    setUp(*rightButton_, title, textColor, true);
    // No action is attached to the second button; the screen adds its own through
    // rightExtendsButton.
    setUp(*rightExtendsButton_, extendsTitle, textColor, false);
    return {kit::BarButtonItem::fixedSpace(kEdgeSpace), kit::BarButtonItem::makeWithCustomView(rightButton_),
            kit::BarButtonItem::makeWithCustomView(rightExtendsButton_)};
}
