/*
 * Keeps one process-wide pair of callbacks and forwards each reminder request to the matching one.
 */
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
    // Both callbacks are replaced together; an empty one turns its request into nothing.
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
    if (auto read = kit::date::parse(std::to_string(remind) + ":0", "HH:mm"))
        return read;
    // The platform's formatter reads "21:0" leniently as 21:00 on its reference day.
    if (remind < 0 || remind > 23)
        return std::nullopt;
    // Reached only when the parse failed and the hour is 0 to 23: 21 gives hour 21 on 1 January
    // 2000, while 24 has already returned nullopt.
    kit::date::Components fields;
    fields.year = 2000;
    fields.month = 1;
    fields.day = 1;
    fields.hour = remind;
    return kit::date::fromComponents(fields);
}

void resetForTesting()
{
    hooks() = {};
}

} // namespace XQClockInReminders
