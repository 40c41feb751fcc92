#include "sandbox/Signature.h"

#include <algorithm>

#include "kit/base/Crypto.h"
#include "kit/base/Text.h"

namespace sandbox {

namespace {

std::string valueText(const kit::Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    if (value.is_number_unsigned())
        return kit::unsignedText(value.get<uint64_t>());
    if (value.is_number_integer())
        return kit::integerText(value.get<int64_t>());
    if (value.is_number_float())
        return kit::doubleText(value.get<double>());
    return {};
}

// A decimal text that reads back to itself as a number.
std::optional<kit::Json> numberFromText(const std::string& text)
{
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size() || !std::all_of(text.begin() + start, text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (text.size() - start > 1 && text[start] == '0')
        return std::nullopt;
    return kit::Json(kit::longLongValue(text));
}

} // namespace

std::string requestSign(const kit::Json& params, const std::string& salt)
{
    std::vector<std::string> keys;
    if (params.is_object()) {
        for (auto it = params.begin(); it != params.end(); ++it)
            keys.push_back(it.key());
    }
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (const auto& key : keys) {
        const kit::Json& value = params.at(key);
        if (value.is_array()) {
            if (!value.empty())
                text += key + kit::json::compact(value);
            continue;
        }
        text += key + valueText(value);
    }
    text += salt;
    return kit::md5Hex(text);
}

std::vector<kit::Json> signatureCandidates(const kit::Json& receivedWithoutSign)
{
    std::vector<kit::Json> out{receivedWithoutSign};
    kit::Json numeric = receivedWithoutSign;
    bool changed = false;
    for (auto it = numeric.begin(); it != numeric.end(); ++it) {
        if (!it->is_array())
            continue;
        for (auto& element : *it) {
            if (!element.is_string())
                continue;
            if (auto number = numberFromText(element.get<std::string>())) {
                element = *number;
                changed = true;
            }
        }
    }
    if (changed)
        out.push_back(std::move(numeric));
    return out;
}

} // namespace sandbox
