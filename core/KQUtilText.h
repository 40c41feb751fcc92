#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Text.h"

// KQUtil, the application's shared helpers, one header per category: Digests, ids and time texts,
// regular expressions and input checks.
namespace KQUtil {

// --- Digests, ids, time (any thread) --------------------------------------------------------
// MD5 of the bytes up to the first zero byte, lower-case hex.
std::string getMd5_32Bit_String(std::string_view text);
// A random UUID's text through MD5, upper-case: 32 hex digits.
std::string genUniqueId();
// Milliseconds since 1970 as decimal text (the fraction cut off).
std::string getTimeSince1970();

// --- Regular expressions (any thread) ---------------------------------------------------------
// Every match (case-insensitive) replaced by the template ($1 ... name groups); none for an
// invalid pattern.
std::optional<std::string> replaceString(std::string_view text, std::string_view reg,
                                         std::string_view replacementTemplate);
// All matches ("." also matches line breaks); none for an empty text, an invalid pattern, or a
// search that ran past the regex step limit.
std::optional<std::vector<kit::RegexMatch>> matchString(std::string_view text, std::string_view reg);

// --- Input checks (any thread) -------------------------------------------------------------------
bool isValidateEmail(std::string_view text);
// Exactly 11 UTF-16 units; the characters are not checked.
bool isValidateMobile(std::string_view text);
bool stringContainsEmoji(std::string_view text);
// Upper-case Latin transliteration of Chinese text; none for none.
std::optional<std::string> chineseStringTransformPinyin(const std::optional<std::string>& text);

} // namespace KQUtil
