#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "api/clockIn/ATClockInModel.h"
#include "kit/base/Date.h"

// The daily clock-in reminders as screens of other features reach them: the clock-in feature
// installs its reminder manager here at start-up, so a publish screen or the recommendations after
// registration schedule a reminder without knowing the clock-in screens. Main thread only.
namespace XQClockInReminders {

using AddHook = std::function<void(const ATClockInModel& clockIn, kit::Date date)>;
using DeleteHook = std::function<void(const std::string& clockInId)>;

void install(AddHook add, DeleteHook remove);
// Schedules the clock-in's reminder at `date`'s local time of day, replacing the one it had;
// nothing when no manager is installed.
void addClockInNoti(const ATClockInModel& clockIn, kit::Date date);
// Removes the reminder of the clock-in with that id; nothing when it has none.
void deleteClockInNotify(const std::string& clockInId);

// The clock-in's default reminder time: "<remind>:0" read with the format "HH:mm" (a time of day on
// the formatter's reference day, 1 January 2000); nullopt when it is no hour of the day.
std::optional<kit::Date> defaultRemindDate(int32_t remind);

// Tests: forgets the installed manager.
void resetForTesting();

} // namespace XQClockInReminders
