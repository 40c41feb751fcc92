#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

// The crash-reporting service's client. Starting it records its set-up ("crash-reporter.json" in
// the services folder); a report is a JSON file in "crash-reports/" that a later run or a
// developer can read. Thread-safe.
class CrashReporter final {
public:
    static CrashReporter& shared();
    static void resetSharedForTesting();

    explicit CrashReporter(std::string folder);

    // Starts the client with its app key (a setting) and the components it uses ("crash-reporter").
    void startWithAppKey(const std::string& appKey, const std::vector<std::string>& components = {});
    bool isStarted() const;
    void setAppVersion(const std::string& version);

    // Writes a report and returns its path (empty when it could not be written).
    std::string writeReport(const std::string& reason, const std::string& details = {});
    // The paths of the reports written so far, oldest first.
    std::vector<std::string> reports() const;

    std::string setupPath() const;
    std::string reportsFolder() const;

private:
    mutable std::mutex mutex_;
    std::string folder_;
    std::string appKey_;
    std::string appVersion_;
    bool started_ = false;
};

} // namespace kit
