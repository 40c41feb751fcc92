// The user defaults file as the disk gives it: any content loads (a damaged file is set aside and
// the store starts empty), the typed readers take any stored value, and after a write the file
// reads back with every value it held.
#include <array>

#include "fuzz/FuzzSupport.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/UserDefaults.h"

namespace {

constexpr std::array<const char*, 6> kKeys = {"a",          "LAST_LOGINID",  "KQWEBSOCKETPORT",
                                              "RZDarkMode", "KQWebSocketIp", "data"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = kit::files::join(fuzz::scratchFolder(), "defaults.json");
    kit::files::remove(path + ".damaged");
    fuzz::writeFile(path, fuzz::textOf(data, size));

    std::array<kit::Json, kKeys.size()> before;
    {
        kit::UserDefaults defaults(path);
        for (size_t i = 0; i < kKeys.size(); ++i) {
            const char* key = kKeys[i];
            (void)defaults.boolForKey(key);
            (void)defaults.integerForKey(key);
            (void)defaults.doubleForKey(key);
            (void)defaults.stringForKey(key);
            (void)defaults.dataForKey(key);
            before[i] = defaults.objectForKey(key);
        }
        defaults.setInteger(static_cast<int64_t>(size), "fuzz.size");
        fuzz::require(defaults.synchronize(), "the defaults file is written");
    }
    kit::UserDefaults reread(path);
    for (size_t i = 0; i < kKeys.size(); ++i)
        fuzz::require(reread.objectForKey(kKeys[i]) == before[i], "a write keeps every stored value");
    fuzz::require(reread.integerForKey("fuzz.size") == static_cast<int64_t>(size), "the written value reads back");
    return 0;
}
