// The sandbox's form parameters: any query or form body reads into parameters (`a[]` lists and
// `a[b]` dictionaries, however many brackets a key has), and what it builds can always be written
// and read back by the guarded JSON reader, so no request builds a value too deep to handle.
#include <string>

#include <httplib.h>

#include "fuzz/FuzzSupport.h"
#include "kit/base/Json.h"
#include "sandbox/Server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    httplib::Params pairs;
    httplib::detail::parse_query_text(std::string(fuzz::textOf(data, size)), pairs);
    kit::Json params = kit::Json::object();
    for (const auto& [key, value] : pairs)
        sandbox::addFormPair(params, key, value);
    fuzz::require(params.is_object(), "form parameters are a dictionary");
    auto again = kit::json::parse(kit::json::compact(params));
    fuzz::require(again.has_value(), "form parameters stay within the JSON reader's depth");
    return 0;
}
