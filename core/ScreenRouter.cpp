#include "core/ScreenRouter.h"

#include "core/XQStandInScreen.h"
#include "kit/ui/ViewController.h"

ScreenRouter& ScreenRouter::shared()
{
    static ScreenRouter* router = new ScreenRouter();
    return *router;
}

void ScreenRouter::registerScreen(const std::string& className, Factory factory)
{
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
    return factory(parameters.is_object() ? parameters : kit::Json::object());
}

std::shared_ptr<kit::ViewController> ScreenRouter::makeOrStandIn(const std::string& className,
                                                                 const kit::Json& parameters) const
{
    if (auto screen = make(className, parameters))
        return screen;
    return kit::create<XQStandInScreen>(className, parameters);
}

void ScreenRouter::resetForTesting()
{
    factories_.clear();
}
