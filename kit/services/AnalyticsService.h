#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/base/Json.h"

namespace kit {

// The configuration the hosted analytics client starts with.
struct AnalyticsConfig {
    std::string appKey;             // from the app's settings
    std::string channelId;          // the distribution channel, empty for the default
    bool crashReportEnabled = true; // whether the analytics client also catches crashes
};

// The hosted analytics service's client. Events (a name and text attributes) are appended as JSON
// lines to "analytics/events.jsonl" in the services folder; the start of a session is written
// there too, as a record of type "start" carrying the app key and version. Events recorded before
// start() are kept and written when it comes. Every call returns at once; thread-safe.
class AnalyticsService final {
public:
    static AnalyticsService& shared();
    // Tests: the next shared() is a new client of the current home.
    static void resetSharedForTesting();

    explicit AnalyticsService(std::string folder);

    void startWithConfigure(const AnalyticsConfig& config);
    void setAppVersion(const std::string& version);
    bool isStarted() const;

    // The event-with-attributes call; `attributes` is a JSON object of texts (null for none).
    void event(const std::string& eventId, const Json& attributes = nullptr);
    // The page-view calls: a page named `page` begins showing, ends showing. Each writes a record
    // of type "pageBegin" or "pageEnd" with the page's name.
    void beginLogPageView(const std::string& page);
    void endLogPageView(const std::string& page);

    std::string eventsPath() const;

private:
    void write(Json record);
    void record(Json record);

    mutable std::mutex mutex_;
    std::string folder_;
    AnalyticsConfig config_;
    std::string appVersion_;
    std::string session_;
    bool started_ = false;
    std::vector<Json> early_; // events recorded before start
};

} // namespace kit
