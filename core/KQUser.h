#pragma once

#include <cstdint>
#include <string>

// The logged-in member as the session stores it.
struct KQUser {
    std::string userId; // the member id as decimal text
    std::string userName;
    std::string icon;
    std::string idiograph;
    std::string mobile;
    int32_t sex = 0;
    std::string token; // the login token
    std::string vip;   // the profile's VIP flag as decimal text
    int64_t balance = 0;
};
