#pragma once

#include <string>
#include <vector>

#include "core/TQMonitorPointManager.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"

namespace kiv_test {

// The event monitor's queue of `type` as the monitor stored it (Documents/logs, written after
// every change), oldest first; empty when there is none.
inline std::vector<kit::Json> storedMonitorQueue(TQMonitorPointDataCenter::QueueType type)
{
    static const char* const kFiles[4] = {"terminate.log", "event.log", "detectapps.log", "error.log"};
    std::vector<kit::Json> records;
    auto bytes = kit::files::read(kit::files::join(kit::files::documentsFolder(), std::string("logs/") + kFiles[type]));
    auto json = bytes ? kit::json::parse(*bytes) : std::nullopt;
    if (json && json->is_array())
        for (const auto& record : *json)
            records.push_back(record);
    return records;
}

} // namespace kiv_test
