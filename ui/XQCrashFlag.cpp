/*
 * Records in the user defaults that an exception went uncaught, whatever it was.
 */
#include "ui/XQCrashFlag.h"

#include "kit/base/UserDefaults.h"

void XQUncaughtExceptionHandler(std::exception_ptr exception)
{
    (void)exception;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setBool(true, "kCrashReport");
    defaults.synchronize();
}
