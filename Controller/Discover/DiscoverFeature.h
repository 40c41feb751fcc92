#pragma once

#include <functional>
#include <string>
#include <vector>

#include "api/clockIn/ATClockInModel.h"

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

} // namespace DiscoverFeature
