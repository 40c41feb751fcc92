#pragma once

#include <cstddef>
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
// The latest texts shown, at most kRecentToastLimit of them, oldest first (tests).
std::vector<std::string> recentToasts();
void clearRecentToasts();
inline constexpr size_t kRecentToastLimit = 64;

} // namespace KQUtil
