#pragma once

#include "Controller/ClockIn/XQClockInServices.h"

// The clock-in feature's one front door, called once at start-up: it registers the typed routes of
// its screens (XQClockInMainRoute, XQClockInListRoute), keeps what its screens ask of others, and
// installs the reminder manager behind Util/XQClockInReminders.h.
namespace ClockInFeature {

void registerFeature(XQClockInServices services);

} // namespace ClockInFeature
