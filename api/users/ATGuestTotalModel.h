/*
 * Holds four counters that start at 0 and a list of image strings, and hands them by name to a
 * visitor.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The counters shown on the guest screens.
struct ATGuestTotalModel {
    static constexpr const char* className = "ATGuestTotalModel";

    int32_t newsTotal = 0;
    int32_t solveTotal = 0;
    int32_t identifyTotal = 0;
    int32_t postsTotal = 0;
    // Plain strings have no element model to complete, hence no include after the struct.
    std::vector<std::string> images;

    template <class Visitor> void fields(Visitor& v)
    {
        v("newsTotal", newsTotal);
        v("solveTotal", solveTotal);
        v("identifyTotal", identifyTotal);
        v("postsTotal", postsTotal);
        v("images", images);
    }
};
