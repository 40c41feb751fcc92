#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/base/Json.h"

// Connects the platform-service stand-ins to the running application: the push service's device
// token and payloads, and fired local notifications, reach kit::Application as the platform
// delivers them; payloads given on the command line arrive at launch or while running.
class HostBridge final {
public:
    HostBridge();
    ~HostBridge();

    // The launch options' payload: the first command-line payload, else the first one waiting in the
    // push drop folder. The other command-line payloads are delivered once the app runs.
    void launch(const std::vector<std::string>& pushArguments);

    // Reports the first bad command-line payload, if any.
    const std::string& error() const { return error_; }

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    std::string error_;
};
