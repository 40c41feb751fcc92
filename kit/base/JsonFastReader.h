#pragma once

#include <optional>
#include <string_view>

#include "kit/base/Json.h"

// The fast path of kit::json::parse: the text read by simdjson and turned into the same value the
// guarded reader builds (integers not below zero unsigned, below zero signed, a repeated key keeping
// its first place and its last value). It answers nullopt whenever it cannot promise that value
// (text it refuses, integers beyond 64 bits, a negative zero), and the caller then reads the text
// the slow way, which decides. The caller checks the nesting depth first.
namespace kit::json_detail {

std::optional<Json> parseFast(std::string_view text);

} // namespace kit::json_detail
