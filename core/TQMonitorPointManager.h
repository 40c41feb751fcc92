#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/Json.h"

// The in-house event monitor. Start, page and event records are kept in four queues written to
// Documents/logs after every change, and uploaded in gzip+Base64 batches to the collection server.
// Only a confirmed upload (HTTP 200) removes records, and only the ones that upload carried: a
// failed, refused (any other status, 502 included) or overlapping upload never loses a record.

// Helpers of the monitor.
class TQMonitorPointUtils final {
public:
    static std::string getPowerSearchPath();
    static std::string getTimeSince1970();
    static std::string getMd5_32Bit_String(const std::string& text);
    // The upper-case MD5 of the current milliseconds.
    static std::string genSessionId();
    static std::string parseGZip(const std::string& text);
    static std::string parseGZipAndBase64(const std::string& text);
};

class TQMonitorPointDataCenter final : public std::enable_shared_from_this<TQMonitorPointDataCenter> {
public:
    enum QueueType { terminate = 0, event = 1, apps = 2, error = 3 };

    // Loads the four queues from their files (missing or unreadable: empty).
    TQMonitorPointDataCenter();

    // Queues the record on a background queue, saves, and applies the threshold rule.
    void insertLog(kit::Json record, int type);
    // Inserts synchronously (the work insertLog hands to the background queue).
    void insertLogNow(kit::Json record, int type);
    void saveLogs();
    // Records in the event, terminate and error queues.
    size_t logsNumber() const;
    // Packs and sends now, whatever the queues hold.
    void uploadLogs();
    // The pending packet as indented JSON, without noting anything.
    std::string packetLogDetail() const;
    kit::Json packetHeader() const;

    int32_t uploadLength = 20;
    bool isPostLogs() const;

    // The collection URL template (from Documents/configLogUrl.plist, else the build setting).
    static std::string urlTemplate();

private:
    struct Packet {
        std::string body;
        // Per queue: the absolute position (records ever removed + queue length) the packet reached.
        uint64_t end[4] = {0, 0, 0, 0};
    };

    std::vector<kit::Json>& queueRef(int type);
    const std::vector<kit::Json>& queueRef(int type) const;
    kit::Json packet() const; // caller holds mutex_
    Packet packetPostData();  // caller holds mutex_
    void checkLogs();         // caller holds mutex_
    void saveLogsLocked();    // caller holds mutex_
    void send(Packet packet);
    void postDataDidFinish(const Packet& packet);
    void postDataFailWithError();

    mutable std::recursive_mutex mutex_;
    // Records wait here in the order they were made until the background queue stores them.
    std::mutex pendingMutex_;
    std::deque<std::pair<kit::Json, int>> pending_;
    std::mutex insertMutex_;
    std::vector<kit::Json> queues_[4];
    uint64_t removed_[4] = {0, 0, 0, 0};
    int inFlight_ = 0;
    bool isPostLogs_ = false;
};

class TQMonitorPointManager final {
public:
    // The first call creates the manager and records the start.
    static TQMonitorPointManager& sharedInstance();

    std::shared_ptr<TQMonitorPointDataCenter> dataCenter() const { return dataCenter_; }
    const std::string& appKey() const { return appKey_; }
    const std::string& appChannel() const { return appChannel_; }
    const std::string& sdkVersion() const { return sdkVersion_; }
    const std::string& sessionId() const { return sessionId_; }

    // Installs the page hooks; calling it again removes them (a swap).
    void setupAutoMonitor();
    bool autoMonitorInstalled() const;
    // The page hooks: every screen reports its class name here when it is about to appear and after
    // it disappeared. They record only while the hooks are installed.
    void monitor_viewWillAppear(const std::string& pageClassName);
    void monitor_viewDidDisappear(const std::string& pageClassName);

    void uploadLogData();

    using Pairs = std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>; // (value, key)

    void addEventLogsWithType(const std::string& tag, const kit::Json& attributes);
    void addTerminateLogsWithType(int tag, const Pairs& logs);
    void addEventLogsWithTypeLogs(const std::string& tag, const Pairs& logs);
    void addErrorLogs(const Pairs& logs);
    kit::Json parseParams(const Pairs& logs) const;
    size_t logsNumber() const;
    std::string packetLogDetail() const;

    // Tests and the tour's relaunch: a new manager (a new process) on the next sharedInstance().
    // Main thread.
    static void resetForTesting();

private:
    friend class TQMonitorPointDataCenter;
    // The shared manager, made on the first call; background work keeps it alive this way.
    static std::shared_ptr<TQMonitorPointManager> sharedPointer();
    TQMonitorPointManager();
    void logWhenFirstTime();
    kit::Json baseRecord() const;

    std::shared_ptr<TQMonitorPointDataCenter> dataCenter_;
    std::string appKey_;
    std::string appChannel_;
    std::string sdkVersion_ = "1.1.4";
    std::string sessionId_;
    mutable std::mutex hooksMutex_;
    bool hooksInstalled_ = false;
};
