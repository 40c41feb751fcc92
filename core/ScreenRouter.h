#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "kit/base/Json.h"

namespace kit {
class ViewController;
}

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
    // The registered screen, or else a titled stand-in named after the class (a feature not built yet).
    std::shared_ptr<kit::ViewController> makeOrStandIn(const std::string& className,
                                                       const kit::Json& parameters = kit::Json::object()) const;

    // Tests: forgets every registration.
    void resetForTesting();

private:
    ScreenRouter() = default;

    std::map<std::string, Factory> factories_;
};
