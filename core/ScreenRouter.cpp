/*
 * Keeps a table from class name to factory and shows the screens made from it. Features fill the
 * table first; openers then call make for a screen and push to put it on a navigation controller.
 */
#include "core/ScreenRouter.h"

#include "core/AppDelegate.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

ScreenRouter& ScreenRouter::shared()
{
    static ScreenRouter* router = new ScreenRouter();
    return *router;
}

void ScreenRouter::registerScreen(const std::string& className, Factory factory)
{
    // An empty factory removes the entry, so canMake reports false and make never calls an empty
    // std::function, which would throw.
    if (factory)
        factories_[className] = std::move(factory);
    else
        factories_.erase(className);
}

bool ScreenRouter::canMake(const std::string& className) const
{
    return factories_.count(className) > 0;
}

std::shared_ptr<kit::ViewController> ScreenRouter::make(const std::string& className, const kit::Json& parameters) const
{
    auto it = factories_.find(className);
    if (it == factories_.end())
        return nullptr;
    Factory factory = it->second; // a copy: the factory may register more while it runs
    // Factories can read the parameters as an object: null, an array or a plain value is replaced
    // by an empty object.
    return factory(parameters.is_object() ? parameters : kit::Json::object());
}

bool ScreenRouter::push(const std::shared_ptr<kit::ViewController>& screen, const kit::ViewController* from,
                        bool animated) const
{
    if (!screen)
        return false;
    std::shared_ptr<kit::NavigationController> navigation = from ? from->navigationController() : nullptr;
    if (!navigation) {
        if (auto delegate = AppDelegate::shared())
            navigation = delegate->rootNavController();
    }
    if (!navigation)
        return false;
    navigation->pushViewController(screen, animated);
    return true;
}

void ScreenRouter::resetForTesting()
{
    factories_.clear();
}
