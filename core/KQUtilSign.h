#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/base/Json.h"

// KQUtil, the application's shared helpers, one header per category: The request signature the
// server checks, and the MD5 text it is made of.
namespace KQUtil {

// --- Request signature (any thread) ---------------------------------------------------------
// Keys in ascending order, each followed by its value's text (numbers in decimal, booleans 1/0,
// other non-texts empty) or, for a non-empty list, its compact JSON (empty lists leave nothing);
// then the salt; the MD5 of it all in lower-case hex.
std::string getRequestCodeSign(const kit::Json& params);
// The same with an explicit salt.
std::string requestSignWithSalt(const kit::Json& params, std::string_view salt);
// The text that is digested (tests).
std::string requestSignText(const kit::Json& params, std::string_view salt);

// MD5 of the UTF-8 bytes in lower-case hex; none for an empty text.
std::optional<std::string> stringFromMD5(std::string_view text);

} // namespace KQUtil
