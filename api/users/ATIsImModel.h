#pragma once

#include <cstdint>
#include <string>

// The relations between the logged-in member and another member that private chat needs.
struct ATIsImModel {
    static constexpr const char* className = "ATIsImModel";

    int32_t isFollow = 0;
    int32_t isBlacklist = 0;
    int32_t isMobile = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("isFollow", isFollow);
        v("isBlacklist", isBlacklist);
        v("isMobile", isMobile);
    }
};
