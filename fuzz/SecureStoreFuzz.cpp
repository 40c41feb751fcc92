// The secure store's file as the disk gives it: any content loads (an unreadable file reads as an
// empty store), and after a write every text value it held is still there.
#include <array>
#include <optional>

#include "fuzz/FuzzSupport.h"
#include "kit/base/Files.h"
#include "kit/store/SecureStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = kit::files::join(fuzz::scratchFolder(), "secure.json");
    fuzz::writeFile(path, fuzz::textOf(data, size));
    kit::store::SecureStore store(path);
    constexpr std::array<const char*, 4> keys = {"a", "loginToken", "token", ""};
    std::array<std::optional<std::string>, keys.size()> before;
    for (size_t i = 0; i < keys.size(); ++i)
        before[i] = store.get(keys[i]);
    fuzz::require(store.set("fuzz", "value"), "the store is written");
    for (size_t i = 0; i < keys.size(); ++i)
        fuzz::require(store.get(keys[i]) == before[i], "a write keeps every value");
    fuzz::require(store.get("fuzz") == std::optional<std::string>("value"), "the written value reads back");
    return 0;
}
