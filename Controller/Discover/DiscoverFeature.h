#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/clockIn/ATClockInModel.h"

class XQDiscoverViewController;
namespace kit {
class ViewController;
}

// The discover feature's front door: its routes, and what it needs of other features, handed in
// by the composition root.
namespace DiscoverFeature {

struct Hooks {
    // The clock-ins chosen on other screens since the last call (emptied by the call).
    std::function<std::vector<ATClockInModel>()> takeWaitingClockIns;
    // Cancels the local reminder of a clock-in removed from the grid (its id as decimal text).
    std::function<void(const std::string&)> cancelClockInReminder;
};

void registerFeature(Hooks hooks);
const Hooks& hooks();

// The discover screen when the screen is one (the discover tab's root), for the composition root.
std::shared_ptr<XQDiscoverViewController> asDiscoverScreen(const std::shared_ptr<kit::ViewController>& screen);
// Asks the discover screen for its counters again (a push arrived).
void requestMessage(XQDiscoverViewController& discover);

} // namespace DiscoverFeature
