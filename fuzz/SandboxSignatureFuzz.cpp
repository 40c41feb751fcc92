// The sandbox's signature check over a form body from anyone: the parameters read, every
// dictionary the client may have signed is signed, and a request carrying the signature of what it
// holds passes.
#include <string>

#include <httplib.h>

#include "fuzz/FuzzSupport.h"
#include "kit/base/Json.h"
#include "sandbox/Server.h"
#include "sandbox/Signature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    httplib::Params pairs;
    httplib::detail::parse_query_text(std::string(fuzz::textOf(data, size)), pairs);
    kit::Json params = kit::Json::object();
    for (const auto& [key, value] : pairs)
        sandbox::addFormPair(params, key, value);
    params.erase("sign");
    const std::string salt = "fuzz-salt";
    auto candidates = sandbox::signatureCandidates(params);
    fuzz::require(!candidates.empty() && candidates.front() == params, "the dictionary as received is a candidate");
    std::string own = sandbox::requestSign(params, salt);
    bool passes = false;
    for (const auto& candidate : candidates)
        passes = passes || sandbox::requestSign(candidate, salt) == own;
    fuzz::require(passes, "a request signed over what it holds passes");
    return 0;
}
