#pragma once

#include <vector>

#include "api/clockIn/ATClockInModel.h"

// The account feature's front door, called once at start-up: the recommendations after
// registration (`XQLoginRecommendRoute`), account security and the profile, by name.
namespace AccountFeature {

void registerFeature();

// The clock-ins ticked on the recommendations since the last call (emptied by the call), handed
// to the discover tab.
std::vector<ATClockInModel> takeWaitingClockIns();

} // namespace AccountFeature
