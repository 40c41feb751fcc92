#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class View;
} // namespace kit

// KQUtil, the application's shared helpers, one header per category: Text toasts.
namespace KQUtil {

// --- Toasts (main thread) ----------------------------------------------------------------------
// A text toast in the view (the application's window when none), hidden after 1.5 s.
void showText(const std::string& text, const std::shared_ptr<kit::View>& view);
// Told the text of every toast as it is asked for (on the asking thread); one observer, null for
// none. The program keeps no record of its toasts.
using ToastObserver = std::function<void(const std::string& text)>;
void setToastObserver(ToastObserver observer);

// The test build's record of the latest toasts, at most kRecentToastLimit of them, oldest first.
// Defined in tests/support/TestHooks.cpp through setToastObserver, not in the program.
std::vector<std::string> recentToasts();
void clearRecentToasts();
inline constexpr size_t kRecentToastLimit = 64;

} // namespace KQUtil
