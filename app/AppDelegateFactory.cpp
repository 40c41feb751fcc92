/*
 * Hands the platform's main function the delegate that the shell builds.
 */
#include "app/AppDelegateFactory.h"

#include "shell/KivAppDelegate.h"

std::shared_ptr<kit::ApplicationDelegate> makeKivAppDelegate()
{
    return makeAppDelegate();
}
