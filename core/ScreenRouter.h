#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "kit/base/Json.h"
#include "kit/base/Reflection.h"

namespace kit {
class ViewController;
}

// A typed route: the screen's class name and the fields its opener hands in, declared once as a
// model (Model/Routes/<Feature>Routes.h):
//
//     struct XQGoodsListRoute {
//         static constexpr const char* className = "XQGoodsListViewController";
//         int64_t userId = 0;
//         template <class V> void fields(V& v) { v("userId", userId); }
//     };
//
// A misspelt field fails to compile; the web bridge and push payloads still open the same screen by
// its class name with the same keys.
template <class R>
concept ScreenRoute = kit::reflect::Model<R> && requires
{
    {
        R::className
        } -> std::convertible_to<const char*>;
};

// Screens by class name. A feature registers a factory for each screen that code below its own
// layer opens (a shared widget, a web page's event, a cell of another feature); the opener asks
// the router by the class name and never includes the feature. The program has every feature
// register at start-up (shell: registerFeatures). Main thread only.
class ScreenRouter final {
public:
    // Makes the screen from the opener's parameters (an object; keys as the screen's initialiser
    // names them).
    using Factory = std::function<std::shared_ptr<kit::ViewController>(const kit::Json& parameters)>;

    static ScreenRouter& shared();

    // Registers the factory of `className`, replacing an earlier one.
    void registerScreen(const std::string& className, Factory factory);
    bool canMake(const std::string& className) const;
    // A new screen of `className`; null when no feature registered it.
    std::shared_ptr<kit::ViewController> make(const std::string& className,
                                              const kit::Json& parameters = kit::Json::object()) const;

    // Registers `factory(const R&)` under R's class name; a by-name open decodes its parameters into R
    // by the models' tolerant rules.
    template <ScreenRoute R, class F> void registerRoute(F factory)
    {
        registerScreen(R::className, [factory = std::move(factory)](const kit::Json& parameters) {
            return std::shared_ptr<kit::ViewController>(factory(kit::reflect::decode<R>(parameters)));
        });
    }
    template <ScreenRoute R> std::shared_ptr<kit::ViewController> make(const R& route) const
    {
        return make(R::className, kit::reflect::archive(route));
    }
    // Pushes the route's screen on the navigation controller of `from` (the application's root one
    // when `from` is null or has none). False when no feature registered the route or nothing can
    // show it.
    template <ScreenRoute R> bool open(const R& route, const kit::ViewController* from = nullptr, bool animated = true) const
    {
        return push(make(route), from, animated);
    }
    bool push(const std::shared_ptr<kit::ViewController>& screen, const kit::ViewController* from, bool animated) const;

    // Tests: forgets every registration.
    void resetForTesting();

private:
    ScreenRouter() = default;

    std::map<std::string, Factory> factories_;
};
