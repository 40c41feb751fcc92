/*
 * Keeps the integer counts of the latest notice and how often one arrived, both under one mutex.
 * Each refresh replaces the earlier counts rather than merging them, and readers get copies.
 */
#include "core/XQDotService.h"

XQDotService& XQDotService::sharedInstance() {
    static XQDotService instance;
    return instance;
}

void XQDotService::resetForTesting() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex_);
    shared.lastNotice_ = kit::Json::object();
    shared.refreshCount_ = 0;
}

void XQDotService::refreshNotice(const std::optional<kit::Json>& notice) {
    kit::Json counts = kit::Json::object();
    if (notice && notice->is_object()) {
        for (auto it = notice->begin(); it != notice->end(); ++it)
            if (it.value().is_number_integer()) counts[it.key()] = it.value();
    }
    std::lock_guard lock(mutex_);
    // A missing or non-object notice leaves counts empty, so it clears the previous ones and is
    // still counted as a refresh.
    lastNotice_ = std::move(counts);
    ++refreshCount_;
}

kit::Json XQDotService::lastNotice() const {
    std::lock_guard lock(mutex_);
    return lastNotice_;
}

int XQDotService::refreshCount() const {
    std::lock_guard lock(mutex_);
    return refreshCount_;
}
