/*
 * Records usage events as JSON lines and holds them back until the client is started. The event
 * and page calls build an item and pass it to record(), which stamps the app version and either
 * queues it in early_ or has write() append it; startWithConfigure writes the start record and
 * then empties the queue. Set the app version before the first event, since a queued item keeps
 * the version it was stamped with.
 */
#include "kit/services/AnalyticsService.h"

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

std::unique_ptr<AnalyticsService>& analyticsServiceSlot()
{
    static std::unique_ptr<AnalyticsService> service;
    return service;
}
std::mutex gAnalyticsServiceMutex;

} // namespace

AnalyticsService& AnalyticsService::shared()
{
    std::lock_guard lock(gAnalyticsServiceMutex);
    auto& slot = analyticsServiceSlot();
    if (!slot)
        slot = std::make_unique<AnalyticsService>(services::defaultFolder());
    return *slot;
}

void AnalyticsService::resetSharedForTesting()
{
    std::lock_guard lock(gAnalyticsServiceMutex);
    analyticsServiceSlot().reset();
}

AnalyticsService::AnalyticsService(std::string folder) : folder_(std::move(folder)), session_(uuidString()) {}

void AnalyticsService::startWithConfigure(const AnalyticsConfig& config)
{
    Json record = Json::object();
    record["type"] = "start";
    record["time"] = Clock::now();
    record["session"] = session_;
    record["appKey"] = config.appKey;
    record["channelId"] = config.channelId;
    record["crashReportEnabled"] = config.crashReportEnabled;

    // Held to the end of the method: an event from another thread is either already queued or
    // waits and is appended after the queue, so none is left behind.
    std::lock_guard lock(mutex_);
    config_ = config;
    record["appVersion"] = appVersion_;
    services::appendJsonLine(eventsPath(), record);
    // Kept events follow the start record although they happened earlier, so file order is not
    // time order. A second start writes another start record but has nothing to flush.
    if (!started_) {
        for (const auto& item : early_)
            services::appendJsonLine(eventsPath(), item);
        early_.clear();
    }
    started_ = true;
}

void AnalyticsService::setAppVersion(const std::string& version)
{
    std::lock_guard lock(mutex_);
    appVersion_ = version;
}

bool AnalyticsService::isStarted() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

void AnalyticsService::event(const std::string& eventId, const Json& attributes)
{
    Json record = Json::object();
    record["type"] = "event";
    record["time"] = Clock::now();
    record["session"] = session_;
    record["event"] = eventId;
    record["attributes"] = attributes.is_object() ? attributes : Json::object();
    // this-> is needed because the local record hides the method of that name.
    this->record(std::move(record));
}

void AnalyticsService::beginLogPageView(const std::string& page)
{
    Json item = Json::object();
    item["type"] = "pageBegin";
    item["time"] = Clock::now();
    item["session"] = session_;
    item["page"] = page;
    record(std::move(item));
}

void AnalyticsService::endLogPageView(const std::string& page)
{
    Json item = Json::object();
    item["type"] = "pageEnd";
    item["time"] = Clock::now();
    item["session"] = session_;
    item["page"] = page;
    record(std::move(item));
}

// Kept until the client starts, written at once afterwards.
void AnalyticsService::record(Json item)
{
    {
        // The inner block frees the mutex before write() locks it again; std::mutex is not
        // recursive, so holding it across that call would deadlock.
        std::lock_guard lock(mutex_);
        item["appVersion"] = appVersion_;
        if (!started_) {
            early_.push_back(std::move(item));
            return;
        }
    }
    write(std::move(item));
}

std::string AnalyticsService::eventsPath() const
{
    return files::join(folder_, "analytics/events.jsonl");
}

void AnalyticsService::write(Json record)
{
    std::lock_guard lock(mutex_);
    services::appendJsonLine(eventsPath(), record);
}

} // namespace kit
