#include "app/AppDelegateFactory.h"

#include "core/AppDelegate.h"

std::shared_ptr<kit::ApplicationDelegate> makeKivAppDelegate() { return makeAppDelegate(); }
