#pragma once

#include "api/clockIn/ATClockInModel.h"
#include "kit/base/Date.h"

// The one reminder manager of the clock-ins.
class XQLocalNotiManager final {
public:
    static XQLocalNotiManager& shareInstance();

    // Cancels any reminder of the clock-in, then schedules one that fires daily at `date`'s time of
    // day: "[title] 时间到了", the default sound, the badge one above the current one.
    void addClockInNoti(const ATClockInModel& clockIn, kit::Date date);

private:
    XQLocalNotiManager() = default;
};
