#pragma once

#include <atomic>
#include <cstdint>

// The reachability monitor, as far as the request client reads it: the current network status
// (0 not reachable, 1 Wi-Fi, 2 cellular). The shared module services connect it to the platform's
// reachability; until then it reports Wi-Fi.
class XQNetWorkTool final {
public:
    static XQNetWorkTool& sharedInstance();

    int32_t currentStatus() const { return status_.load(); }
    void setCurrentStatus(int32_t status) { status_.store(status); }

private:
    XQNetWorkTool() = default;
    std::atomic<int32_t> status_{1};
};
