#include "Util/XQClockInReminders.h"

#include <string>
#include <utility>

namespace XQClockInReminders {

namespace {

struct Hooks {
    AddHook add;
    DeleteHook remove;
};

Hooks& hooks()
{
    static Hooks installed;
    return installed;
}

} // namespace

void install(AddHook add, DeleteHook remove)
{
    hooks() = {std::move(add), std::move(remove)};
}

void addClockInNoti(const ATClockInModel& clockIn, kit::Date date)
{
    if (hooks().add)
        hooks().add(clockIn, date);
}

void deleteClockInNotify(const std::string& clockInId)
{
    if (hooks().remove)
        hooks().remove(clockInId);
}

std::optional<kit::Date> defaultRemindDate(int32_t remind)
{
    return kit::date::parse(std::to_string(remind) + ":0", "HH:mm");
}

void resetForTesting()
{
    hooks() = {};
}

} // namespace XQClockInReminders
