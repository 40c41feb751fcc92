/*
 * Flattens JSON parameters into key and value pairs and joins them as form or query text.
 * appendObject and appendPairs call each other down the nested values, building bracketed keys on
 * the way, and scalarText writes the leaves. formEncode then escapes both sides of each pair, and
 * urlWithQuery attaches the result to an address.
 */
#include "kit/net/FormEncoding.h"

#include <algorithm>

#include "kit/base/Text.h"

namespace kit::net {

namespace {

// "?" is legal in a query but some servers refuse it there, so it is escaped as well.
constexpr std::string_view kFormAllowed = "-._~/";

std::string scalarText(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    // Tested before the signed case, because is_number_integer is true for unsigned values too and
    // those above the int64_t range would not fit there.
    if (value.is_number_unsigned())
        return unsignedText(value.get<uint64_t>());
    if (value.is_number_integer())
        return integerText(value.get<int64_t>());
    if (value.is_number_float())
        return doubleText(value.get<double>());
    return {};
}

void appendPairs(const std::string& key, const Json& value, std::vector<std::pair<std::string, std::string>>& out);

void appendNull(const std::string& key, std::vector<std::pair<std::string, std::string>>& out)
{
    // A null value is written as the bare key; the second member marks it.
    out.emplace_back(key, std::string(1, '\0'));
}

// Keys are sorted so that equal parameters give the same text whatever order the object holds them
// in. At the top level the prefix is empty and keys stand alone; below it {"a": {"b": 1}} gives
// the key a[b].
void appendObject(const std::string& prefix, const Json& object, std::vector<std::pair<std::string, std::string>>& out)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    for (const auto& key : keys)
        appendPairs(prefix.empty() ? key : prefix + "[" + key + "]", object.at(key), out);
}

void appendPairs(const std::string& key, const Json& value, std::vector<std::pair<std::string, std::string>>& out)
{
    if (value.is_object()) {
        appendObject(key, value, out);
        return;
    }
    // Elements keep their order and share one key: {"ids": [3, 5]} gives ids[] twice, with 3 and
    // then 5. An empty array or object adds no pair, so its key disappears.
    if (value.is_array()) {
        for (const auto& element : value)
            appendPairs(key + "[]", element, out);
        return;
    }
    if (value.is_null()) {
        appendNull(key, out);
        return;
    }
    out.emplace_back(key, scalarText(value));
}

} // namespace

std::string formEscape(const std::string& text)
{
    return percentEscape(text, kFormAllowed);
}

// The pairs are not escaped yet, and a null still carries its one-character marker, which a caller
// has to recognise as formEncode does. Parameters that are not an object give no pairs.
std::vector<std::pair<std::string, std::string>> formPairs(const Json& params)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (params.is_object())
        appendObject({}, params, pairs);
    return pairs;
}

std::string formEncode(const Json& params)
{
    std::string out;
    for (const auto& [key, value] : formPairs(params)) {
        if (!out.empty())
            out += '&';
        out += formEscape(key);
        // The null marker ends the pair before the equals sign, while an empty string keeps it:
        // {"b": null, "a": ""} becomes a=&b.
        if (value.size() == 1 && value[0] == '\0')
            continue;
        out += '=';
        out += formEscape(value);
    }
    return out;
}

std::string urlWithQuery(const std::string& url, const Json& params)
{
    std::string query = formEncode(params);
    // Without parameters the address stays as it is, with no trailing question mark.
    if (query.empty())
        return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

} // namespace kit::net
