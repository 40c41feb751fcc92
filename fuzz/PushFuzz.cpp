// Push payloads, as the platform hands them to the app: any payload leads to one screen or to none,
// read from the payload alone (numbers of any size included: "pt", "XQLocalNotiId" and "v" may be
// 1e300). The routing is a function of the payload: no screen is made, so every input starts from
// the same state. The rows are those the features register at launch. (Opened addresses go to the
// social login service: social_callback.)
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "core/ScreenRouter.h"
#include "kit/base/Json.h"
#include "shell/KivAppDelegate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0; // a push payload is a few kilobytes at most
    auto payload = kit::json::parse(fuzz::textOf(data, size));
    if (!payload || !payload->is_object())
        return 0; // the platform hands over dictionaries only
    static const bool registered = [] {
        registerFeatures(); // the push rows, as the program registers them at launch
        return true;
    }();
    (void)registered;
    const auto target = KivAppDelegate::pushRouteFor(*payload);
    fuzz::require(target.className.empty() || ScreenRouter::shared().canMake(target.className),
                  "a payload leads to a screen some feature makes, or to none");
    fuzz::require(target.parameters.is_object(), "the screen's parameters are an object");
    if (target.className == "XQLiveRoomTempViewController") {
        const auto room = target.parameters.value("roomId", int64_t{0});
        fuzz::require(room >= INT32_MIN && room <= INT32_MAX, "a push names a 32-bit room");
    }
    fuzz::require(target == KivAppDelegate::pushRouteFor(*payload), "the same payload leads to the same screen");
    return 0;
}
