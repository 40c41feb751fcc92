#pragma once

#include <string>

// Stops the program with an internal-inconsistency error naming `reason`. Abstract operations of
// the base screens call it: it marks a subclass that lacks the operation.
[[noreturn]] void XQInternalInconsistency(const std::string& reason);
