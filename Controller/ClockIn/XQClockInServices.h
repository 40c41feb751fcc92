#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the clock-in screens ask of services outside the clock-in feature, handed in by the program's
// start-up (shell) so that no clock-in screen includes another feature.
struct XQClockInServices {
    // Shares a clock-in straight to a target (1 WeChat friends, 2 Moments, 3 QQ, 4 Weibo).
    std::function<void(int64_t target, int64_t clockId, const std::string& title, const std::string& subContent,
                       const std::string& iconUrl, int64_t userId)>
        shareClock;

    static XQClockInServices& shared();
};
