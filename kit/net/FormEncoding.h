#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kit/base/Json.h"

namespace kit::net {

// The HTTP client's default form encoding of a parameter dictionary, used for the query of a GET
// and the body of a POST: keys in ascending order; a list value as `key[]=v` pairs, a dictionary as
// `key[sub]=v`; numbers in decimal, booleans as 1 and 0; a null value as the bare key; empty lists
// and dictionaries leave nothing. Keys and values are percent escaped (every byte but letters,
// digits and "-._~/").
std::string formEncode(const Json& params);

// The same pairs before escaping, in the order they are sent.
std::vector<std::pair<std::string, std::string>> formPairs(const Json& params);

// The escaping used above.
std::string formEscape(const std::string& text);

// Appends the encoded parameters to `url` as its query ("?" or "&" as the URL needs). An empty or
// null dictionary leaves the URL unchanged.
std::string urlWithQuery(const std::string& url, const Json& params);

} // namespace kit::net
