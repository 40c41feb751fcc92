/*
 * Records app starts, page changes, events and errors as JSON and uploads them in batches. The
 * manager builds a record and hands it to the data centre, which stores it on a background task,
 * rewrites the queue files and, at the threshold, packs the queues and posts them from the main
 * queue. The response handler then removes what the packet carried or leaves it for a later
 * upload. mutex_ guards the queues, removal counters and upload state; packing takes gSharedMutex
 * while holding it, so code holding gSharedMutex must not wait for mutex_.
 */
#include "core/TQMonitorPointManager.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>
#include <typeinfo>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "api/AppSettings.h"
#include "kit/base/Clock.h"
#include "kit/base/Crypto.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/net/HttpSession.h"
#include "kit/services/DeviceIdentifier.h"
#include "kit/ui/AppearanceHook.h"
#include "kit/ui/Device.h"
#include "kit/ui/ViewController.h"

namespace {

// Indexed by QueueType, so the order must follow the enum: event is 1 and maps to event.log.
// Reordering either one would load stored records into the wrong queue.
constexpr const char* kQueueFiles[4] = {"terminate.log", "event.log", "detectapps.log", "error.log"};
constexpr double kUploadTimeout = 30.0;

std::string logsFolder()
{
    return kit::files::join(kit::files::documentsFolder(), "logs");
}

std::string queuePath(int type)
{
    return kit::files::join(logsFolder(), kQueueFiles[type]);
}

// A missing file, unparsable text or a top level that is not an array gives an empty queue.
// Entries that are not objects are dropped, so the next save writes the file without them.
std::vector<kit::Json> loadQueue(int type)
{
    std::vector<kit::Json> queue;
    auto bytes = kit::files::read(queuePath(type));
    if (!bytes)
        return queue;
    auto json = kit::json::parse(*bytes);
    if (!json || !json->is_array())
        return queue;
    for (auto& record : *json)
        if (record.is_object())
            queue.push_back(record);
    return queue;
}

// The system version every part of the program reads (not the kernel's release).
std::string osVersion()
{
    return kit::Device::current().systemVersion();
}

std::string deviceModel()
{
    struct utsname name {};
    if (uname(&name) != 0)
        return {};
    return name.machine;
}

// Tries the TZ variable, then the /etc/localtime link, then /etc/timezone, and falls back to UTC.
// A link to /usr/share/zoneinfo/Europe/Paris gives Europe/Paris, because the 9 characters of
// zoneinfo/ are skipped.
std::string timeZoneName()
{
    if (const char* tz = std::getenv("TZ"); tz && *tz)
        return *tz == ':' ? tz + 1 : tz;
    std::error_code ec;
    auto target = std::filesystem::read_symlink("/etc/localtime", ec);
    if (!ec) {
        std::string path = target.string();
        auto pos = path.find("zoneinfo/");
        if (pos != std::string::npos)
            return path.substr(pos + 9);
    }
    if (auto text = kit::files::read("/etc/timezone"))
        return kit::trim(*text);
    return "UTC";
}

// The caller must hold gSharedMutex for as long as it uses the returned reference, since the slot
// itself can be replaced.
std::shared_ptr<TQMonitorPointManager>& sharedSlot()
{
    static std::shared_ptr<TQMonitorPointManager> slot;
    return slot;
}
std::mutex gSharedMutex;

} // namespace

// --- Utils ----------------------------------------------------------------------------------------

std::string TQMonitorPointUtils::getPowerSearchPath()
{
    return kit::files::documentsFolder();
}

std::string TQMonitorPointUtils::getTimeSince1970()
{
    return kit::integerText(static_cast<int64_t>(kit::Clock::now() * 1000.0));
}

std::string TQMonitorPointUtils::getMd5_32Bit_String(const std::string& text)
{
    return kit::md5Hex(text);
}

std::string TQMonitorPointUtils::genSessionId()
{
    return kit::uppercased(kit::md5Hex(getTimeSince1970()));
}

std::string TQMonitorPointUtils::parseGZip(const std::string& text)
{
    return kit::gzipCompress(text);
}

std::string TQMonitorPointUtils::parseGZipAndBase64(const std::string& text)
{
    return kit::base64Encode(kit::gzipCompress(text));
}

// --- Data centre ------------------------------------------------------------------------------------

TQMonitorPointDataCenter::TQMonitorPointDataCenter()
{
    // Records left by an earlier run return here. removed_ starts at 0 again, which works because
    // packet positions are compared only within one run.
    for (int type = 0; type < 4; ++type)
        queues_[type] = loadQueue(type);
}

std::vector<kit::Json>& TQMonitorPointDataCenter::queueRef(int type)
{
    return queues_[type];
}
const std::vector<kit::Json>& TQMonitorPointDataCenter::queueRef(int type) const
{
    return queues_[type];
}

bool TQMonitorPointDataCenter::isPostLogs() const
{
    std::lock_guard lock(mutex_);
    return isPostLogs_;
}

// The object must be owned by a shared_ptr, because the task keeps it alive through
// shared_from_this. Each call starts one task, but the first to get insertMutex_ may store several
// records; a later task then finds pending_ empty and returns.
void TQMonitorPointDataCenter::insertLog(kit::Json record, int type)
{
    {
        std::lock_guard lock(pendingMutex_);
        pending_.emplace_back(std::move(record), type);
    }
    // The pool runs tasks side by side; each task stores whatever waits, oldest first, under one
    // lock, so records keep the order they were made in.
    auto self = shared_from_this();
    kit::dispatch::async([self] {
        std::lock_guard insert(self->insertMutex_);
        for (;;) {
            std::pair<kit::Json, int> next;
            {
                // pendingMutex_ is held only to take one record, so callers of insertLog do not
                // wait for the file writes below.
                std::lock_guard lock(self->pendingMutex_);
                if (self->pending_.empty())
                    return;
                next = std::move(self->pending_.front());
                self->pending_.pop_front();
            }
            self->insertLogNow(std::move(next.first), next.second);
        }
    });
}

void TQMonitorPointDataCenter::insertLogNow(kit::Json record, int type)
{
    std::lock_guard lock(mutex_);
    // A type outside 0 to 3 drops the record, though the save and the threshold check still run.
    if (type >= 0 && type <= 3)
        queues_[type].push_back(std::move(record));
    saveLogsLocked();
    checkLogs();
}

void TQMonitorPointDataCenter::saveLogs()
{
    std::lock_guard lock(mutex_);
    saveLogsLocked();
}

// Rewrites all four files, whichever queue changed. A failed write is only logged: the records
// stay in memory and the next save tries again with the full queue.
void TQMonitorPointDataCenter::saveLogsLocked()
{
    kit::files::makeFolders(logsFolder());
    for (int type = 0; type < 4; ++type) {
        kit::Json list = kit::Json::array();
        for (const auto& record : queues_[type])
            list.push_back(record);
        if (!kit::files::writeAtomically(queuePath(type), kit::json::compact(list)))
            kit::log::warning("monitor: could not write a queue file");
    }
}

size_t TQMonitorPointDataCenter::logsNumber() const
{
    std::lock_guard lock(mutex_);
    return queues_[event].size() + queues_[terminate].size() + queues_[error].size();
}

// With uploadLength at 20, the insert that brings the three counted queues to 20 starts an upload,
// unless one is already running. After a failure the records still count, so a later insert tries
// again. The apps queue does not count, yet its records travel in the packet.
void TQMonitorPointDataCenter::checkLogs()
{
    size_t count = queues_[event].size() + queues_[terminate].size() + queues_[error].size();
    if (count < static_cast<size_t>(uploadLength) || isPostLogs_)
        return;
    // send locks mutex_ again on this thread, which is why the mutex is recursive.
    send(packetPostData());
}

kit::Json TQMonitorPointDataCenter::packetHeader() const
{
    // Held by pointer: a new process's manager (relaunch) may replace it while this packs.
    auto held = TQMonitorPointManager::sharedPointer();
    const auto& manager = *held;
    kit::Json header = kit::Json::object();
    if (!manager.appKey().empty())
        header["app_key"] = manager.appKey();
    if (!manager.appChannel().empty())
        header["app_channel"] = manager.appChannel();
    header["os"] = "Linux";
    header["app_version"] = AppSettings::shared().appVersion();
    header["device_id"] = kit::DeviceIdentifier::identifier();
    header["resolution"] = kit::integerText(375 * 2) + "*" + kit::integerText(667 * 2);
    icu::Locale locale = icu::Locale::getDefault();
    icu::UnicodeString display;
    locale.getDisplayName(locale, display);
    std::string displayName;
    display.toUTF8String(displayName);
    header["language_country"] = displayName;
    header["language"] = locale.getLanguage();
    header["os_version"] = osVersion();
    header["device_model"] = deviceModel();
    header["timezone"] = timeZoneName();
    header["sdk_version"] = manager.sdkVersion();
    header["sign"] = TQMonitorPointUtils::genSessionId();
    return header;
}

// Event, terminate and error are present even as empty arrays, while apps appears only when it has
// records.
kit::Json TQMonitorPointDataCenter::packet() const
{
    kit::Json body = kit::Json::object();
    body["header"] = packetHeader();
    auto list = [this](int type) {
        kit::Json out = kit::Json::array();
        for (const auto& record : queues_[type])
            out.push_back(record);
        return out;
    };
    body["event"] = list(event);
    body["terminate"] = list(terminate);
    body["error"] = list(error);
    if (!queues_[apps].empty())
        body["apps"] = list(apps);
    return kit::Json{{"body", std::move(body)}};
}

// Notes the absolute position each queue has reached: with 40 removed earlier and 5 queued, end is
// 45. Positions and body must be taken under the same hold of mutex_, or a record inserted in
// between could be sent but not removed, or removed without being sent.
TQMonitorPointDataCenter::Packet TQMonitorPointDataCenter::packetPostData()
{
    Packet p;
    for (int type = 0; type < 4; ++type)
        p.end[type] = removed_[type] + queues_[type].size();
    p.body = TQMonitorPointUtils::parseGZipAndBase64(kit::json::compact(packet()));
    return p;
}

std::string TQMonitorPointDataCenter::packetLogDetail() const
{
    std::lock_guard lock(mutex_);
    return kit::json::pretty(packet());
}

// Does not look at isPostLogs_, so this upload may overlap another and carry the same records;
// postDataDidFinish sorts that out by position.
void TQMonitorPointDataCenter::uploadLogs()
{
    auto self = shared_from_this();
    kit::dispatch::async([self] {
        Packet p;
        {
            std::lock_guard lock(self->mutex_);
            p = self->packetPostData();
        }
        self->send(std::move(p));
    });
}

// Reads the file on every call, so an edited URL applies from the next upload. A file that is
// missing or not a JSON object is rewritten with the built-in URL; an object without a text URL is
// left as it is.
std::string TQMonitorPointDataCenter::urlTemplate()
{
    std::string path = kit::files::join(kit::files::documentsFolder(), "configLogUrl.plist");
    std::string builtIn = AppSettings::shared().monitorLogUrl();
    auto bytes = kit::files::read(path);
    std::optional<kit::Json> stored = bytes ? kit::json::parse(*bytes) : std::nullopt;
    if (!stored || !stored->is_object()) {
        kit::files::writeAtomically(path, kit::json::compact(kit::Json{{"URL", builtIn}}));
        return builtIn;
    }
    auto it = stored->find("URL");
    if (it == stored->end() || !it->is_string())
        return builtIn;
    return it->get<std::string>();
}

// May run with mutex_ held (checkLogs) or without it (uploadLogs). Marking the upload before the
// request is handed over keeps inserts that come meanwhile from starting another one.
void TQMonitorPointDataCenter::send(Packet packet)
{
    {
        std::lock_guard lock(mutex_);
        isPostLogs_ = true;
        ++inFlight_;
    }
    std::string url = kit::replaceOccurrences(urlTemplate(), "%@", TQMonitorPointUtils::getTimeSince1970());
    kit::net::Request request;
    request.method = "POST";
    request.url = url;
    request.timeoutInterval = kUploadTimeout;
    request.headers = {{"Content-Length", kit::integerText(static_cast<int64_t>(packet.body.size()))},
                       {"Content-Type", "application/text"}};
    request.body = packet.body;
    auto self = shared_from_this();
    // The closure shares ownership of the data centre, so the response handler can still update
    // the queues after the manager is replaced.
    auto start = [self, request = std::move(request), packet = std::move(packet)]() mutable {
        static auto session = kit::net::HttpSession::create();
        session->dataTask(std::move(request),
                          [self, packet](const kit::net::Response& response, const std::optional<kit::Error>& error) {
                              if (!error && response.statusCode == 200)
                                  self->postDataDidFinish(packet);
                              else
                                  self->postDataFailWithError();
                          });
    };
    kit::dispatch::main(std::move(start));
}

void TQMonitorPointDataCenter::postDataDidFinish(const Packet& packet)
{
    std::lock_guard lock(mutex_);
    // With overlapping uploads, isPostLogs_ stays true until the last one has answered.
    if (--inFlight_ <= 0) {
        inFlight_ = 0;
        isPostLogs_ = false;
    }
    // Remove what this packet carried and nothing more: records queued meanwhile stay, and records
    // already removed by an overlapping upload are not counted twice.
    for (int type = 0; type < 4; ++type) {
        // Say packet A ends at 20 and an overlapping B at 23. If A finishes first, it removes 20
        // and B then removes 23 - 20 = 3; if B finishes first, it removes 23 and A removes 0.
        // Comparing before subtracting keeps the unsigned result from wrapping.
        uint64_t carried = packet.end[type] > removed_[type] ? packet.end[type] - removed_[type] : 0;
        auto count = static_cast<size_t>(std::min<uint64_t>(carried, queues_[type].size()));
        queues_[type].erase(queues_[type].begin(), queues_[type].begin() + static_cast<std::ptrdiff_t>(count));
        removed_[type] += count;
    }
    saveLogsLocked();
}

// Only the upload state changes; the queues and removed_ stay, so the same records go into the
// next packet.
void TQMonitorPointDataCenter::postDataFailWithError()
{
    std::lock_guard lock(mutex_);
    if (--inFlight_ <= 0) {
        inFlight_ = 0;
        isPostLogs_ = false;
    }
}

// --- Manager ---------------------------------------------------------------------------------------

TQMonitorPointManager::TQMonitorPointManager()
    : dataCenter_(std::make_shared<TQMonitorPointDataCenter>()), appKey_(AppSettings::shared().monitorAppKey()),
      appChannel_(AppSettings::shared().monitorAppChannel()), sessionId_(TQMonitorPointUtils::genSessionId())
{}

TQMonitorPointManager& TQMonitorPointManager::sharedInstance()
{
    return *sharedPointer();
}

// The lock is held through creation, so two threads cannot make two managers, and a background
// task that needs the header waits until the first one is complete.
std::shared_ptr<TQMonitorPointManager> TQMonitorPointManager::sharedPointer()
{
    std::lock_guard lock(gSharedMutex);
    auto& slot = sharedSlot();
    if (!slot) {
        slot.reset(new TQMonitorPointManager());
        slot->logWhenFirstTime();
    }
    return slot;
}

// The old manager goes with its last holder: background work holds it by pointer (the packet
// header) or holds only its data centre (inserts, uploads), and the main thread, where this runs,
// uses it only within a call.
void TQMonitorPointManager::resetForTesting()
{
    // Declared outside the locked block so that, if this is the last holder, the old manager is
    // destroyed after gSharedMutex is released.
    std::shared_ptr<TQMonitorPointManager> old;
    {
        std::lock_guard lock(gSharedMutex);
        old = std::move(sharedSlot());
        sharedSlot().reset();
    }
    kit::setAppearanceHooks({}); // a new process installs its own
}

kit::Json TQMonitorPointManager::baseRecord() const
{
    return kit::Json{{"session_id", sessionId_}, {"time", TQMonitorPointUtils::getTimeSince1970()}};
}

// Runs with gSharedMutex held by sharedPointer(), so it may only queue work: packing here would
// ask for the shared manager again and block on that mutex. The action field is added only when
// the marker is missing or holds no JSON object.
void TQMonitorPointManager::logWhenFirstTime()
{
    std::string folder = kit::files::join(kit::files::documentsFolder(), "tqmonitorsdk");
    if (!kit::files::makeFolders(folder))
        kit::log::warning("monitor: could not create its folder");
    std::string marker = kit::files::join(folder, "cache.data");
    auto bytes = kit::files::read(marker);
    auto json = bytes ? kit::json::parse(*bytes) : std::nullopt;
    kit::Json record = baseRecord();
    record["tag"] = 1011;
    record["page"] = "startApp";
    if (!json || !json->is_object()) {
        record["action"] = "firstTime";
        kit::files::writeAtomically(marker, kit::json::compact(kit::Json{{"ALREADY_RUN", "YES"}}));
    }
    dataCenter_->insertLog(std::move(record), TQMonitorPointDataCenter::terminate);
    dataCenter_->uploadLogs();
}

namespace {
// The screen's class name as the platform gives it ("XQLoginViewController", "NavigationController").
std::string pageName(const kit::ViewController& screen)
{
    // typeid on a reference to a polymorphic object gives its actual class, so a derived screen
    // reports its own name and not ViewController.
    std::string result = kit::typeName(typeid(screen));
    // The class's own name, without the namespaces around it.
    if (auto colons = result.rfind("::"); colons != std::string::npos)
        result = result.substr(colons + 2);
    return result;
}
} // namespace

// The page hooks go into kit's controller life cycle, so every screen of the process (containers
// included) reports under its class name; a second call takes them out again.
void TQMonitorPointManager::setupAutoMonitor()
{
    bool installed = false;
    {
        std::lock_guard lock(hooksMutex_);
        hooksInstalled_ = !hooksInstalled_;
        installed = hooksInstalled_;
    }
    // hooksMutex_ is already released here; the page hooks lock it too, through
    // autoMonitorInstalled().
    if (!installed) {
        kit::setAppearanceHooks({});
        return;
    }
    kit::setAppearanceHooks({
        [](kit::ViewController& screen) { sharedInstance().monitor_viewWillAppear(pageName(screen)); },
        [](kit::ViewController& screen) { sharedInstance().monitor_viewDidDisappear(pageName(screen)); },
    });
}

bool TQMonitorPointManager::autoMonitorInstalled() const
{
    std::lock_guard lock(hooksMutex_);
    return hooksInstalled_;
}

void TQMonitorPointManager::monitor_viewWillAppear(const std::string& pageClassName)
{
    if (!autoMonitorInstalled())
        return;
    addTerminateLogsWithType(1002, {{pageClassName, "page"}, {"viewWillAppear", "target"}});
}

void TQMonitorPointManager::monitor_viewDidDisappear(const std::string& pageClassName)
{
    if (!autoMonitorInstalled())
        return;
    addTerminateLogsWithType(1005, {{pageClassName, "page"}, {"viewDidDisappear", "target"}});
}

void TQMonitorPointManager::uploadLogData()
{
    dataCenter_->uploadLogs();
}

// Starts from the session and time fields and adds the pairs in order, value first, then key. A
// later pair replaces an earlier field of the same name, the base ones included. With (A, page),
// (none, target), (B, source), only page is added, because the missing value ends the list.
kit::Json TQMonitorPointManager::parseParams(const Pairs& logs) const
{
    kit::Json record = baseRecord();
    for (const auto& [value, key] : logs) {
        if (!value)
            break; // the list ends at the first absent value
        if (!key)
            continue;
        record[*key] = *value;
    }
    return record;
}

void TQMonitorPointManager::addEventLogsWithType(const std::string& tag, const kit::Json& attributes)
{
    kit::Json record = baseRecord();
    record["tag"] = tag;
    // Null, a non-object or an empty object leaves the record without a body.
    if (attributes.is_object() && !attributes.empty())
        record["body"] = attributes;
    dataCenter_->insertLog(std::move(record), TQMonitorPointDataCenter::event);
}

void TQMonitorPointManager::addTerminateLogsWithType(int tag, const Pairs& logs)
{
    kit::Json record = parseParams(logs);
    // Set after the pairs, so a pair named tag cannot override it.
    record["tag"] = tag;
    dataCenter_->insertLog(std::move(record), TQMonitorPointDataCenter::terminate);
}

void TQMonitorPointManager::addEventLogsWithTypeLogs(const std::string& tag, const Pairs& logs)
{
    kit::Json record = baseRecord();
    record["tag"] = tag;
    // parseParams adds the session and time fields here too; they are erased because the record
    // already has them at the top. A pair the caller named session_id or time is lost with them.
    kit::Json body = parseParams(logs);
    body.erase("session_id");
    body.erase("time");
    if (!body.empty())
        record["body"] = std::move(body);
    dataCenter_->insertLog(std::move(record), TQMonitorPointDataCenter::event);
}

void TQMonitorPointManager::addErrorLogs(const Pairs& logs)
{
    // No tag is added here; the record has one only if the pairs supply it.
    dataCenter_->insertLog(parseParams(logs), TQMonitorPointDataCenter::error);
}

size_t TQMonitorPointManager::logsNumber() const
{
    return dataCenter_->logsNumber();
}

std::string TQMonitorPointManager::packetLogDetail() const
{
    return dataCenter_->packetLogDetail();
}
