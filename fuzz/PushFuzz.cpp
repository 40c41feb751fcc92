// Push payloads, as the platform hands them to the app: any payload leads to one screen or to none,
// read from the payload alone (numbers of any size included: "pt", "XQLocalNotiId" and "v" may be
// 1e300). The routing is a function of the payload: no screen is made, so every input starts from
// the same state. (Opened addresses go to the social login service: social_callback.)
#include "fuzz/FuzzSupport.h"
#include "kit/base/Json.h"
#include "shell/KivAppDelegate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0; // a push payload is a few kilobytes at most
    auto payload = kit::json::parse(fuzz::textOf(data, size));
    if (!payload || !payload->is_object())
        return 0; // the platform hands over dictionaries only
    using Screen = KivAppDelegate::PushRoute::Screen;
    const auto route = KivAppDelegate::pushRouteFor(*payload);
    fuzz::require(route.screen == Screen::messageCenter || route.messageTab == 0, "a tab only for the messages");
    fuzz::require(route.messageTab >= 0 && route.messageTab <= 2, "the message centre has three tabs");
    fuzz::require(route.screen == Screen::clockIn || route.screen == Screen::liveRoom || route.id == 0,
                  "an id only for the screens that take one");
    fuzz::require(route == KivAppDelegate::pushRouteFor(*payload), "the same payload leads to the same screen");
    return 0;
}
