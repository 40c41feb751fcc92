#pragma once

#include <string>

#include "kit/base/Json.h"

// Every analytics event goes through here: to the hosted analytics service, and as one event
// record to the in-house event monitor.
class XQAnalytics final {
public:
    // `attributes` is a JSON object of texts (its order is the enumeration order).
    static void recordEvent(const std::string& event, const kit::Json& attributes);
    // The single attribute {"version_2": value}.
    static void recordEventValue(const std::string& event, const std::string& value);
    static void recordEventVersion2Value(const std::string& event, const std::string& value);

    // The monitor's tag of an event: name, "_", then key "_" value for every attribute.
    static std::string recordText(const std::string& event, const kit::Json& attributes);

    XQAnalytics() = delete;
};

// Records the event "BasicForum" with the given attributes.
class KQAnalyticsRecorder final {
public:
    static void record(const kit::Json& attributes);
};
