/*
 * Passes each clock-in reminder request on to XQClockInReminder through one shared instance,
 * created at its first use.
 */
#include "Controller/Account/XQLocalNotiManager.h"

#include "Controller/Account/XQClockInReminder.h"

XQLocalNotiManager& XQLocalNotiManager::shareInstance()
{
    static XQLocalNotiManager manager;
    return manager;
}

void XQLocalNotiManager::addClockInNoti(const ATClockInModel& clockIn, kit::Date date)
{
    XQClockInReminder::addClockInNoti(clockIn, date);
}
