#pragma once

#include <optional>
#include <string_view>

#include "kit/base/Json.h"

// The fast path of kit::json::parse: the text read by simdjson and turned into the same value the
// guarded reader builds (integers not below zero unsigned, below zero signed, a repeated key keeping
// its first place and its last value). It answers nullopt whenever it cannot promise that value
// (text it refuses, integers beyond 64 bits), and the caller then reads the text the slow way,
// which decides. The caller checks the nesting depth first, and keeps text with a negative zero
// integer ("-0", signed to the library, the same as "0" here) from it.
namespace kit::json_detail {

// What kit::json::parse checks before reading: a UTF-8 byte-order mark is cut off `text`; text
// nested deeper than the limit is refused (withinLimit false); text with a negative zero integer
// must not go to the fast reader (fastReaderMatches false).
struct TextCheck {
    bool withinLimit = true;
    bool fastReaderMatches = true;
};
TextCheck checkText(std::string_view& text);

std::optional<Json> parseFast(std::string_view text);

} // namespace kit::json_detail
