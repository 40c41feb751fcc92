// The list of scheduled local notifications, as the notification centre reads it back at launch (a
// file of the home, JSON): whatever it holds, the centre keeps the notifications that can fire, each
// under an identifier, works out when a daily one comes next, writes them so that they read back the
// same, and the user information each carries leads to one screen or none, as a push does.
#include <algorithm>
#include <cmath>
#include <map>

#include "fuzz/FuzzSupport.h"
#include "core/ScreenRouter.h"
#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/services/LocalNotificationCenter.h"
#include "shell/KivAppDelegate.h"

namespace {

const std::string& folder(const char* name)
{
    static std::map<std::string, std::string> folders;
    auto& path = folders[name];
    if (path.empty()) {
        path = kit::files::join(fuzz::scratchFolder(), name);
        kit::files::makeFolders(path);
    }
    return path;
}

std::vector<kit::Json> records(const kit::LocalNotificationCenter& center)
{
    std::vector<kit::Json> list;
    for (const auto& notification : center.scheduledLocalNotifications())
        list.push_back(notification.toJson());
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0; // the app keeps a notification per clock-in
    const std::string& readFolder = folder("read");
    const std::string& writeFolder = folder("write");
    fuzz::writeFile(kit::files::join(readFolder, "local-notifications.json"), fuzz::textOf(data, size));
    kit::files::remove(kit::files::join(writeFolder, "local-notifications.json"));

    static const bool registered = [] {
        registerFeatures(); // the push rows, as the program registers them at launch
        return true;
    }();
    (void)registered;
    auto center = kit::LocalNotificationCenter::create(readFolder);
    const auto scheduled = center->scheduledLocalNotifications();
    const double now = kit::Clock::now();
    for (const auto& notification : scheduled) {
        fuzz::require(!notification.identifier.empty(), "a kept notification has an identifier");
        fuzz::require(std::isfinite(notification.fireDate), "a kept notification can fire");
        auto next = center->nextFireDate(notification.identifier);
        fuzz::require(next && std::isfinite(*next), "a kept notification fires at a moment");
        if (notification.repeatInterval == kit::CalendarUnit::day) {
            const double after = kit::LocalNotification::nextLocalTimeAfter(*next, now);
            fuzz::require(std::isfinite(after) && after > std::min(*next, now) - 1, "a daily one comes again");
        }
        // Its user information is what the app reads when it fires.
        const auto target = KivAppDelegate::pushRouteFor(notification.userInfo);
        fuzz::require(target.className.empty() || ScreenRouter::shared().canMake(target.className),
                      "it leads to a screen some feature makes, or to none");
    }

    // Scheduled again one by one (a later one of the same identifier replaces the earlier), they
    // are written and read back the same.
    std::vector<kit::Json> expected;
    {
        auto writer = kit::LocalNotificationCenter::create(writeFolder);
        for (const auto& notification : scheduled) {
            const std::string id = writer->scheduleLocalNotification(notification);
            fuzz::require(id == notification.identifier, "a notification keeps its identifier");
            std::erase_if(expected, [&](const kit::Json& record) { return kit::json::text(record, "identifier") == id; });
            expected.push_back(notification.toJson());
        }
    }
    auto reread = kit::LocalNotificationCenter::create(writeFolder);
    fuzz::require(records(*reread) == expected, "what is written reads back the same");
    return 0;
}
