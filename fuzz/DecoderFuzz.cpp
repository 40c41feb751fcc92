// Feeds arbitrary bytes, read as JSON, to the decoder of the configuration document and of a
// member profile, and round-trips the results through the cache archive. Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/client/ATInitModel.h"
#include "api/users/ATMyModel.h"
#include "core/DTJsonDecoder.h"
#include "kit/base/Json.h"
#include "kit/base/Reflection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = kit::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    auto decoder = DTJsonDecoder::decoder();
    auto config = decoder.decode<ATInitModel>(*json);
    auto users = decoder.decode<ATUsersModel>(*json);
    auto my = decoder.decode<ATMyModel>(*json);
    auto back = kit::reflect::unarchive<ATInitModel>(kit::reflect::archive(config));
    (void)kit::reflect::equal(back, config);
    (void)kit::reflect::unarchive<ATMyModel>(*json); // a damaged archive must not crash either
    (void)users;
    (void)my;
    return 0;
}
