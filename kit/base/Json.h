#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kit {

// JSON values keep their keys in insertion order, as the server and the platform writer see them.
using Json = nlohmann::ordered_json;

namespace json {

// Tolerant reader: accepts any JSON text, bare values included ("12", "\"a\"", "null").
// Returns nullopt (never throws) on text that is not JSON, and on nesting deeper than 512 levels.
std::optional<Json> parse(std::string_view text);

// Compact writer byte for byte as the platform's JSON writer: no spaces, "/" written as "\/",
// non-ASCII as UTF-8, integers plain, doubles in shortest form, true/false/null.
// Its output enters request signatures.
std::string compact(const Json& value);

// Indented writer for logs and debugging.
std::string pretty(const Json& value);

// Lenient typed reads by key, with the defaults the decoder uses: a missing key, null, or a value of
// another type gives the default. Numbers read as text give their decimal text; text read as a
// number gives its leading-number reading.
std::string text(const Json& object, std::string_view key, std::string fallback = {});
int64_t integer(const Json& object, std::string_view key, int64_t fallback = 0);
double number(const Json& object, std::string_view key, double fallback = 0);
bool boolean(const Json& object, std::string_view key, bool fallback = false);
Json list(const Json& object, std::string_view key);       // an array, or an empty array
Json dictionary(const Json& object, std::string_view key); // an object, or an empty object

// The value under `key`, or nullptr when the key is missing, holds null, or `object` is not an
// object.
const Json* find(const Json& object, std::string_view key);

// The same lenient readings of one value. asText gives a text as it is, a number in the platform's
// number-to-text form (integers without a point, doubles in shortest form, booleans as "1"/"0"),
// and the fallback for null, lists and objects. asInteger of a double truncates toward zero and
// clamps; asBoolean of a text is its boolValue reading.
std::string asText(const Json& value, std::string fallback = {});
int64_t asInteger(const Json& value, int64_t fallback = 0);
double asNumber(const Json& value, double fallback = 0);
bool asBoolean(const Json& value, bool fallback = false);

} // namespace json
} // namespace kit
