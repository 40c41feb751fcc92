#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/base/Json.h"

// KQUtil, the application's shared helpers, one header per category: Tolerant readers of JSON
// dictionaries and JSON texts.
namespace KQUtil {

// --- Dictionary readers (any thread); the key comes first -------------------------------------
std::optional<kit::Json> getElementForKey(std::string_view key, const kit::Json& dict);
std::string getStringElementForKey(std::string_view key, const kit::Json& dict);
int32_t getIntElementForKey(std::string_view key, const kit::Json& dict);
bool getBoolForKey(std::string_view key, const kit::Json& dict);

// --- JSON texts (any thread) -------------------------------------------------------------------
// Compact JSON as the platform's writer gives it; none for none.
std::optional<std::string> parseJsonStr(const std::optional<kit::Json>& object);
// Any JSON value, bare values included; none for text that does not parse.
std::optional<kit::Json> parseStringToJson(std::string_view text);

} // namespace KQUtil
