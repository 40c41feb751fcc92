#pragma once

#include "kit/base/Date.h"

#include "api/clockIn/ATClockInModel.h"

// Daily clock-in reminders as local notifications: the least the recommendations screen needs
// until the clock-in module's reminder manager is there.
namespace XQClockInReminder {

// Cancels any reminder of the clock-in, then schedules one at `date`'s time of day (default time
// zone), repeating daily, alert "[title] 时间到了", default sound, badge one above the current
// one, user info {"XQLocalNotiName": "XQClockInLocalNoti", "XQLocalNotiId": id text, "pt": 9}.
void addClockInNoti(const ATClockInModel& clockIn, kit::Date date);

} // namespace XQClockInReminder
