#pragma once

#include <exception>

// The handler for uncaught exceptions: it ignores the exception, stores true under "kCrashReport"
// in the standard user defaults and writes them out at once. Start-up does not install it.
void XQUncaughtExceptionHandler(std::exception_ptr exception);
