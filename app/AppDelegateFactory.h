#pragma once

#include <memory>

namespace kit {
class ApplicationDelegate;
}

// The application's delegate, as the platform's main function names it.
std::shared_ptr<kit::ApplicationDelegate> makeKivAppDelegate();
