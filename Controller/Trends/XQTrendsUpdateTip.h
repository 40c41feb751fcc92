#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kit {
class Button;
}

// The bar that tells how many new trends a refresh brought, shared by the trend lists: it waits
// 30 points high above the list, drops 94 points in half a second, stays four seconds and goes back
// up in half a second.
namespace XQTrendsUpdateTip {

// A tip `width` wide, still above the list.
std::shared_ptr<kit::Button> make(double width);
// Shows `count` in `tip` and runs its drop; `done` runs once it is back up. A tip released before
// it has dropped does not go back up, and `done` never runs.
void show(const std::shared_ptr<kit::Button>& tip, int32_t count, std::function<void()> done);

} // namespace XQTrendsUpdateTip
