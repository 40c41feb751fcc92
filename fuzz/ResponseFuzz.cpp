// Every answer of the server: the HTTP body read as the request client reads it, then decoded as
// one registered result or model class, chosen by the first byte of the input. The decoded object
// goes through the cache archive and must come back whole.
#include <string>
#include <vector>

#include "api/ATClasses.h"
#include "core/DTJsonDecoder.h"
#include "fuzz/FuzzSupport.h"
#include "kit/base/ClassRegistry.h"
#include "kit/net/HttpSession.h"

namespace {

const std::vector<std::string>& classNames()
{
    static const std::vector<std::string> names = [] {
        ATClasses::registerAll();
        return kit::ClassRegistry::shared().names();
    }();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto& names = classNames();
    const std::string& className = names[data[0] % names.size()];

    kit::net::Response response;
    response.statusCode = 200;
    response.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    response.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    auto [json, error] = kit::net::readJsonResponse(response);
    if (!json)
        return 0;

    kit::Object decoded = DTJsonDecoder::decoder().decodeWithClassName(className, *json);
    fuzz::require(decoded.isModel(), "every registered class decodes");
    kit::Json archived = decoded.archive();
    kit::Json again = kit::Object::unarchive(archived).archive();
    fuzz::require(again == archived, "the cache archive of a decoded answer reads back whole");
    auto stored = kit::json::parse(kit::json::compact(archived));
    fuzz::require(stored && kit::Object::unarchive(*stored).archive() == archived,
                  "the archive text of a decoded answer reads back whole");
    return 0;
}
