// The request signature as KQUtil offers it: the rule itself lives with the API layer
// (api/ATRequestSign.h), where the sandbox server checks signatures with the same code.
#include <string>

#include "api/ATRequestSign.h"
#include "core/KQUtilSign.h"
#include "kit/base/Crypto.h"
#include "kit/base/Json.h"

std::string KQUtil::requestSignText(const kit::Json& params, std::string_view salt)
{
    return ATRequestSign::signText(params, salt);
}

std::string KQUtil::requestSignWithSalt(const kit::Json& params, std::string_view salt)
{
    return ATRequestSign::signWithSalt(params, salt);
}

std::string KQUtil::getRequestCodeSign(const kit::Json& params)
{
    return ATRequestSign::sign(params);
}

std::optional<std::string> KQUtil::stringFromMD5(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    return kit::md5Hex(text);
}
