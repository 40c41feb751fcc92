/*
 * Writes crash reports as separate JSON files and notes the client's set-up in another.
 * startWithAppKey stores the key and saves the set-up; writeReport works before that too and marks
 * in the report whether the client had been started. The app version is read at the moment of
 * writing, so set it before starting if the set-up is to carry it.
 */
#include "kit/services/CrashReporter.h"

#include <cstdio>

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/Text.h"
#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

std::unique_ptr<CrashReporter>& crashReporterSlot()
{
    static std::unique_ptr<CrashReporter> reporter;
    return reporter;
}
std::mutex gCrashReporterMutex;

} // namespace

CrashReporter& CrashReporter::shared()
{
    std::lock_guard lock(gCrashReporterMutex);
    auto& slot = crashReporterSlot();
    if (!slot)
        slot = std::make_unique<CrashReporter>(services::defaultFolder());
    return *slot;
}

void CrashReporter::resetSharedForTesting()
{
    std::lock_guard lock(gCrashReporterMutex);
    crashReporterSlot().reset();
}

CrashReporter::CrashReporter(std::string folder) : folder_(std::move(folder)) {}

void CrashReporter::startWithAppKey(const std::string& appKey, const std::vector<std::string>& components)
{
    std::lock_guard lock(mutex_);
    appKey_ = appKey;
    started_ = true;
    Json setup = Json::object();
    setup["appKey"] = appKey;
    setup["components"] = components;
    setup["appVersion"] = appVersion_;
    setup["startedAt"] = Clock::now();
    services::writeJsonFile(setupPath(), setup);
}

bool CrashReporter::isStarted() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

void CrashReporter::setAppVersion(const std::string& version)
{
    std::lock_guard lock(mutex_);
    appVersion_ = version;
}

std::string CrashReporter::writeReport(const std::string& reason, const std::string& details)
{
    std::lock_guard lock(mutex_);
    // One clock reading serves both the time field and the file name, so the two agree.
    const double now = Clock::now();
    Json report = Json::object();
    report["reason"] = reason;
    report["details"] = details;
    report["time"] = now;
    report["appKey"] = appKey_;
    report["appVersion"] = appVersion_;
    report["started"] = started_;
    // Names sort in the order the reports were written.
    char stamp[32];
    // Zero padding to 15 characters makes text order match time order: 1711782000.5 becomes
    // "01711782000.500".
    std::snprintf(stamp, sizeof stamp, "%015.3f", now);
    // The random part separates reports of the same millisecond, whose order among themselves is
    // then by chance.
    const std::string path = files::join(reportsFolder(), std::string(stamp) + "-" + uuidString() + ".json");
    return services::writeJsonFile(path, report) ? path : std::string();
}

std::vector<std::string> CrashReporter::reports() const
{
    std::vector<std::string> paths;
    // No sorting here: the paths come in the order enumerate gives the names.
    for (const auto& name : files::enumerate(reportsFolder())) {
        if (name.ends_with(".json"))
            paths.push_back(files::join(reportsFolder(), name));
    }
    return paths;
}

std::string CrashReporter::setupPath() const
{
    return files::join(folder_, "crash-reporter.json");
}
std::string CrashReporter::reportsFolder() const
{
    // Needs no lock, and must not take one: writeReport calls it with mutex_ held.
    return files::join(folder_, "crash-reports");
}

} // namespace kit
