// Member ids as the login record keeps them (decimal text), and the ids servers send as text
// (banner values, activity links), read exactly.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "core/KQUserManager.h"

// The member id `text` names, or none when it is not a plain decimal number that fits a member id.
// Read exactly: through a float, 16777217 would become 16777216 and name another member.
inline std::optional<int32_t> exactMemberId(const std::string& text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int32_t id = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, id);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return id;
}

// The id `text` names, or none when it is not a plain decimal number (digits only, no sign, no
// space, nothing after it) that fits: "12a" names no id, not 12.
inline std::optional<int64_t> exactDecimalId(const std::string& text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t id = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, id);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return id;
}

// The logged-in member's id, or none when nobody is logged in or the record's id is not one.
inline std::optional<int32_t> loginMemberId()
{
    auto user = KQUserManager::sharedInstance().loginUser();
    return user ? exactMemberId(user->userId) : std::nullopt;
}
