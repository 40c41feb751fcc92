/*
 * Builds the text a request is signed over and digests it with MD5. The sign call takes the salt
 * from the shared settings and goes through signWithSalt to signText, so a signer and a checker
 * agree when they use the same parameters and the same salt.
 */
#include "api/ATRequestSign.h"

#include <algorithm>
#include <string>
#include <vector>

#include "api/AppSettings.h"
#include "kit/base/Crypto.h"
#include "kit/base/Text.h"

namespace {

// The text a parameter value contributes after its key.
std::string signValueText(const kit::Json& value)
{
    // Signed and unsigned integers are separate JSON kinds, so each is read as its own 64-bit type
    // and a large unsigned value does not turn negative.
    switch (value.type()) {
    case kit::Json::value_t::string: return value.get<std::string>();
    case kit::Json::value_t::boolean: return value.get<bool>() ? "1" : "0";
    case kit::Json::value_t::number_integer: return kit::integerText(value.get<int64_t>());
    case kit::Json::value_t::number_unsigned: return kit::unsignedText(value.get<uint64_t>());
    case kit::Json::value_t::number_float: return kit::doubleText(value.get<double>());
    default: return {}; // null, dictionaries and anything else sign as the empty text
    }
}

} // namespace

// With salt "s", {"b":true,"a":[1,2],"c":[]} gives "a[1,2]b1s"; parameters that are not an object
// give the salt alone.
std::string ATRequestSign::signText(const kit::Json& params, std::string_view salt)
{
    std::string text;
    if (params.is_object()) {
        std::vector<std::string> keys;
        keys.reserve(params.size());
        for (auto it = params.begin(); it != params.end(); ++it)
            keys.push_back(it.key());
        std::sort(keys.begin(), keys.end()); // plain code-unit order, case-sensitive
        for (const auto& key : keys) {
            const kit::Json& value = params[key];
            if (value.is_array()) {
                if (value.empty())
                    continue; // an empty list leaves no trace, not even its key
                text += key;
                text += kit::json::compact(value);
                continue;
            }
            // A null or a nested object still leaves its key, unlike an empty list: {"k":null}
            // contributes "k".
            text += key;
            text += signValueText(value);
        }
    }
    text += salt;
    return text;
}

std::string ATRequestSign::signWithSalt(const kit::Json& params, std::string_view salt)
{
    return kit::md5Hex(signText(params, salt));
}

std::string ATRequestSign::sign(const kit::Json& params)
{
    return signWithSalt(params, AppSettings::shared().signSalt());
}
