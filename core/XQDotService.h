#pragma once

#include <mutex>
#include <optional>

#include "kit/base/Json.h"

// The red-dot service, as far as the request client feeds it: every successful answer's "notice"
// counts arrive here. The shared module services give it its dots, parents and persistence.
class XQDotService final {
public:
    static XQDotService& sharedInstance();

    // Takes the answer's "notice" element (a dictionary of counts, or none) and keeps the counts
    // that are a text key with an integer value as the last notice counts.
    void refreshNotice(const std::optional<kit::Json>& notice);

    // The counts of the last refreshNotice (an object; empty before the first).
    kit::Json lastNotice() const;
    // How many times refreshNotice ran (tests).
    int refreshCount() const;

    static void resetForTesting();

private:
    XQDotService() = default;
    mutable std::mutex mutex_;
    kit::Json lastNotice_ = kit::Json::object();
    int refreshCount_ = 0;
};
