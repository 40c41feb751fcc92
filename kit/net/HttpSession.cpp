/*
 * Runs HTTP requests on one background thread and hands the results back on the main run loop. A
 * session call builds a request, wraps the caller's completion in a reader (JSON, text or
 * download) and queues a task state under a mutex. The network thread takes the queue, drives the
 * transfers with a libcurl multi handle, and ends each one on success, failure, cancel or idle
 * time-out. Delivery then frees the libcurl objects and posts the completion to the main loop. A
 * separate hold can delay libcurl's set-up during program start, and ending the network joins the
 * thread and drops what is still open.
 */
#include "kit/net/HttpSession.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include "kit/base/RunLoop.h"
#include "kit/base/StartupTrace.h"
#include "kit/net/FormEncoding.h"

namespace kit::net {

namespace {

// Requests whose completion has not run yet, by task id: their addresses (see
// HttpSession::unfinishedTaskCount).
struct UnfinishedTasks {
    // Needed because ids are added on the thread that starts a request, and removed on the main
    // loop or, for a task without a completion, on the network thread.
    std::mutex mutex;
    std::map<uint64_t, std::string> urls;

    static UnfinishedTasks& shared()
    {
        static auto* tasks = new UnfinishedTasks; // never destroyed: completions may run at exit
        return *tasks;
    }
    void add(uint64_t id, const std::string& url)
    {
        std::lock_guard lock(mutex);
        urls.emplace(id, url);
    }
    void remove(uint64_t id)
    {
        std::lock_guard lock(mutex);
        urls.erase(id);
    }
    // Counts by plain substring, so an empty urlPart matches every entry. It walks the whole map
    // with the lock held.
    size_t count(std::string_view urlPart)
    {
        std::lock_guard lock(mutex);
        return static_cast<size_t>(std::count_if(urls.begin(), urls.end(), [&](const auto& entry) {
            return entry.second.find(urlPart) != std::string::npos;
        }));
    }
};

using SteadyClock = std::chrono::steady_clock;

std::string lowercase(std::string_view text)
{
    std::string out(text);
    // The lambda takes unsigned char because std::tolower has undefined behaviour for negative
    // values, which a plain char gives for bytes above 127 where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Strips spaces and tabs at both ends, and line ends at the back, where a raw header line carries
// them: " gzip\r\n" becomes "gzip". Text made up of blanks gives an empty string, as both loops
// stop when begin and end meet.
std::string trimmed(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin &&
           (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return std::string(text.substr(begin, end - begin));
}

Error urlError(int64_t code, std::string description)
{
    return Error{kURLErrorDomain, code, std::move(description)};
}

// Folds libcurl's codes into the URL error codes callers see; several transport failures share
// "connection lost". Codes without a case, such as CURLE_TOO_MANY_REDIRECTS, become the unknown
// error with libcurl's own text added. expireIdle() and finish() also pass codes in by hand, so
// that time-outs and file failures read the same whoever detects them.
Error errorForCurlCode(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return urlError(kURLErrorTimedOut, "请求超时。");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return urlError(kURLErrorCannotFindHost, "未能找到使用指定主机名的服务器。");
    case CURLE_COULDNT_CONNECT: return urlError(kURLErrorCannotConnectToHost, "未能连接到服务器。");
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return urlError(kURLErrorNetworkConnectionLost, "网络连接已中断。");
    case CURLE_URL_MALFORMAT: return urlError(kURLErrorBadURL, "URL 无效。");
    case CURLE_UNSUPPORTED_PROTOCOL: return urlError(kURLErrorUnsupportedURL, "不支持的 URL。");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return urlError(kURLErrorServerCertificateUntrusted, "此服务器的证书无效。");
    case CURLE_SSL_CONNECT_ERROR:
        return urlError(kURLErrorSecureConnectionFailed, "发生了 SSL 错误，无法建立与该服务器的安全连接。");
    case CURLE_BAD_CONTENT_ENCODING: return urlError(kURLErrorCannotDecodeContentData, "无法解码原始数据。");
    case CURLE_WRITE_ERROR: return urlError(kURLErrorCannotWriteToFile, "无法写入文件。");
    default: return urlError(kURLErrorUnknown, std::string("未知错误：") + curl_easy_strerror(code));
    }
}

// One request from queueing to delivery. Its heap address is given to libcurl as the callbacks'
// user pointer, so the object must stay in place while the transfer lives; just the unique_ptr to
// it moves, from inbox_ to running_ to deliver(). It has no destructor that frees the libcurl
// objects: once configured, a state must pass through release() before it is dropped.
struct TaskState {
    uint64_t id = 0;
    uint64_t sessionId = 0;
    Request request;
    detail::ResponseSink completion;
    ProgressHandler uploadProgress;
    ProgressHandler downloadProgress;

    CURL* easy = nullptr;
    // libcurl keeps a pointer to this list and does not copy it, so it has to outlive the easy
    // handle's use of it.
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    std::FILE* file = nullptr;
    std::string tempPath;
    Response response;
    bool newHeaderBlock = true;
    double timeout = 10.0;
    // Start of the idle period that expireIdle() measures. start() and the transfer callbacks move
    // it forward.
    SteadyClock::time_point lastActivity;
    // A reported total is -1 or not negative, so -2 differs from any real report and lets the
    // first one through, even one of zero bytes.
    Progress lastUpload{0, -2};
    Progress lastDownload{0, -2};
    // Bytes moved as of the last transfer callback; a change counts as activity for the timeout.
    curl_off_t seenUpload = 0;
    curl_off_t seenDownload = 0;
    bool writeFailed = false;
};

void post(std::function<void()> task)
{
    RunLoop::main().post(std::move(task));
}

// libcurl's body callback, on the network thread. Returning a number other than the bytes offered
// makes libcurl abort the transfer, which is how a failed file write ends it; writeFailed lets
// finish() name the cause. A download goes to its file and leaves response.body empty, whatever
// the status.
size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TaskState*>(user);
    size_t bytes = size * count;
    state->lastActivity = SteadyClock::now();
    if (state->file) {
        if (std::fwrite(data, 1, bytes, state->file) != bytes) {
            state->writeFailed = true;
            return 0;
        }
        return bytes;
    }
    // With the reader's padding after it, an answer's JSON is read where it lies.
    json::appendPadded(state->response.body, std::string_view(data, bytes));
    return bytes;
}

// libcurl calls this once for each header line, line end included. It returns the full byte count
// in every case, since a different count would abort the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TaskState*>(user);
    size_t bytes = size * count;
    state->lastActivity = SteadyClock::now();
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect or a 100 Continue) replaces the headers seen so far.
        state->response.headers.clear();
        return bytes;
    }
    // Split at the first colon, so a value may hold more of them: "X-Time: 10:20\r\n" is stored as
    // "X-Time" and "10:20". The blank line that closes a header block has no colon and is passed
    // over.
    auto colon = line.find(':');
    if (colon != std::string_view::npos)
        state->response.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    return bytes;
}

// Called on the network thread. Repeated values are dropped here, as libcurl reports far more
// often than the numbers change, and the handler is copied into the closure because later reports
// need it again.
void reportProgress(const ProgressHandler& handler, Progress& last, Progress now)
{
    if (!handler || now == last)
        return;
    last = now;
    post([handler, now] { handler(now); });
}

// libcurl calls this at intervals even when nothing moves, so only a changed byte count renews
// lastActivity; renewing it on each call would keep a stalled transfer alive for ever. An unknown
// total arrives as 0 and is passed on as -1: 300 bytes of unknown length give {300, -1}. A return
// value other than 0 would abort the transfer.
int onTransferInfo(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* state = static_cast<TaskState*>(user);
    if (dlnow != state->seenDownload || ulnow != state->seenUpload) {
        state->seenDownload = dlnow;
        state->seenUpload = ulnow;
        state->lastActivity = SteadyClock::now();
    }
    if (ultotal > 0 || ulnow > 0)
        reportProgress(state->uploadProgress, state->lastUpload, Progress{ulnow, ultotal > 0 ? ultotal : -1});
    if (dltotal > 0 || dlnow > 0)
        reportProgress(state->downloadProgress, state->lastDownload, Progress{dlnow, dltotal > 0 ? dltotal : -1});
    return 0;
}

// The hold of holdNetworkSetUp: until it is released (or its time is up, or the thread stops), the
// network thread does not touch libcurl.
struct SetUpHold {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool stopping = false;
    SteadyClock::time_point until;

    static SetUpHold& shared()
    {
        static auto* hold = new SetUpHold; // never destroyed: the network thread may wait on it at exit
        return *hold;
    }
    void hold(double seconds)
    {
        std::lock_guard lock(mutex);
        held = true;
        // The cast is needed because the steady clock counts in whole ticks while the argument may
        // be a fraction, such as 2.5 seconds. A negative time counts as 0, which makes the hold
        // run out at once.
        until = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                         std::chrono::duration<double>(std::max(seconds, 0.0)));
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        // Notified after the lock is dropped, so that a woken thread does not block on it straight
        // away. The flag itself must change under the lock, or a waiter could miss it between its
        // test and its sleep.
        changed.notify_all();
    }
    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
    }
    // Waits while the set-up is held, leaving the hold as it is.
    void waitWhileHeld()
    {
        std::unique_lock lock(mutex);
        // With no hold set the predicate is true at once, so the unset deadline does not matter.
        // The predicate also guards against spurious wake-ups.
        changed.wait_until(lock, until, [this] { return !held || stopping; });
    }
    // Waits while the set-up is held; false when the thread is to stop instead.
    bool waitForRelease()
    {
        std::unique_lock lock(mutex);
        changed.wait_until(lock, until, [this] { return !held || stopping; });
        // Marks the hold as used up when it ended by its deadline, so a later waitWhileHeld()
        // returns at once.
        held = false;
        return !stopping;
    }
};

// The one network thread: a libcurl multi handle, fed through a locked inbox and woken with
// curl_multi_wakeup.
class NetworkThread final {
public:
    static NetworkThread& shared()
    {
        static NetworkThread thread;
        // Set after the thread object is built. endNetwork() and cancelAll() read the flag first,
        // so neither of them creates the thread just to stop or cancel something.
        made().store(true);
        return thread;
    }

    // Whether shared() was ever called.
    static std::atomic<bool>& made()
    {
        static std::atomic<bool> made{false};
        return made;
    }

    // Stops the thread and lets every transfer go unfinished; a request added afterwards is
    // dropped unsent. Once; the destructor's stop is this.
    void end()
    {
        std::call_once(ended_, [this] {
            {
                std::lock_guard lock(mutex_);
                stopping_ = true;
                // Flag and wake-up go under one lock: the thread either sees stopping_ at its next
                // look or is woken out of its poll.
                wakeUp();
            }
            // The thread may still be waiting for the set-up hold; without this the join would
            // last until the hold is released or runs out.
            SetUpHold::shared().stop();
            thread_.join();
            std::vector<std::unique_ptr<TaskState>> inbox;
            {
                std::lock_guard lock(mutex_);
                inbox.swap(inbox_);
            }
            // Needs no lock, since the thread that used running_ has been joined. Each handle must
            // leave the multi handle before release() cleans it up, and the multi handle goes
            // last. Completions of these transfers are not posted.
            for (auto& [easy, state] : running_) {
                if (multi_)
                    curl_multi_remove_handle(multi_, easy);
                release(*state);
            }
            running_.clear();
            if (multi_)
                curl_multi_cleanup(multi_);
            multi_ = nullptr;
        });
    }

    // Ids start at 1, and the atomic counter keeps them distinct when several threads start
    // requests.
    uint64_t nextId() { return ++lastId_; }

    void add(std::unique_ptr<TaskState> state)
    {
        std::unique_lock lock(mutex_);
        if (stopping_) {
            lock.unlock();
            release(*state);
            return;
        }
        inbox_.push_back(std::move(state));
        wakeUp();
    }

    // Just queues the id. The network thread looks it up on its next pass, and an id whose task
    // has already finished matches nothing there.
    void cancel(uint64_t taskId)
    {
        std::lock_guard lock(mutex_);
        cancels_.push_back(taskId);
        wakeUp();
    }

    void cancelSession(uint64_t sessionId)
    {
        std::lock_guard lock(mutex_);
        sessionCancels_.push_back(sessionId);
        wakeUp();
    }

private:
    NetworkThread()
    {
        // The main loop is made first (on the thread that asked for the network, normally the main
        // thread), so it outlives this thread, which posts every completion to it.
        RunLoop::main();
        // libcurl's set-up (and with it the mapping of libcurl and its libraries, which the program
        // maps on first use) happens on the network thread, beside the caller's work, once a
        // program's start lets it (holdNetworkSetUp).
        thread_ = std::thread([this] {
            if (!SetUpHold::shared().waitForRelease())
                return;
            // The global set-up must come before any other libcurl call, so it sits ahead of the
            // multi handle on this same thread.
            curl_global_init(CURL_GLOBAL_DEFAULT);
            CURLM* multi = curl_multi_init();
            // Up to 16 connections stay open in the multi handle's cache, so later requests to the
            // same host can skip connecting again.
            curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 16L);
            {
                // Callers' threads read multi_ in wakeUp() under this mutex, so it is published
                // under it too. Requests queued before this point needed no wake-up: the first
                // pass of run() picks them up.
                std::lock_guard lock(mutex_);
                multi_ = multi;
            }
            kit::startup::mark("network");
            run();
        });
    }

    ~NetworkThread() { end(); }

    // With mutex_ held. Before the thread has its multi handle there is nothing to wake: it looks at
    // the inbox and the stop flag before it first waits.
    void wakeUp()
    {
        if (multi_)
            curl_multi_wakeup(multi_);
    }

    // The thread's loop. Each pass empties the queues under the lock and works on its own copies
    // without it, so callers do not wait for network work.
    void run()
    {
        for (;;) {
            std::vector<std::unique_ptr<TaskState>> added;
            std::vector<uint64_t> cancels, sessionCancels;
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
                added.swap(inbox_);
                cancels.swap(cancels_);
                sessionCancels.swap(sessionCancels_);
            }
            // New tasks start before cancels are applied, so a task added and cancelled within the
            // same pass is already in running_ and gets its cancelled result. The other way round
            // the cancel would find nothing and be lost.
            for (auto& state : added)
                start(std::move(state));
            applyCancels(cancels, sessionCancels);
            int running = 0;
            curl_multi_perform(multi_, &running);
            // Finished transfers are collected before idle ones are expired, so an answer that is
            // complete is not turned into a time-out.
            collectFinished();
            expireIdle();
            // Sleeps until a socket is ready, the time is up or wakeUp() is called. A wake-up sent
            // just before the call is kept by libcurl and ends this poll at once, so a request
            // queued in between is not delayed.
            curl_multi_poll(multi_, nullptr, 0, pollMilliseconds(), nullptr);
        }
    }

    // The time until the nearest idle deadline, at most 0.1 s. With a timeout of 10 s and the last
    // activity 9.9375 s ago, 0.0625 s is left, which gives 62 + 1 = 63 ms. The added millisecond
    // rounds up, so the loop wakes after the deadline and does not spin just before it; an overdue
    // task gives 1 ms.
    int pollMilliseconds() const
    {
        auto now = SteadyClock::now();
        double wait = 0.1;
        for (const auto& [easy, state] : running_) {
            double left = state->timeout - std::chrono::duration<double>(now - state->lastActivity).count();
            wait = std::min(wait, std::max(left, 0.0));
        }
        return static_cast<int>(wait * 1000) + 1;
    }

    void start(std::unique_ptr<TaskState> state)
    {
        if (!configure(*state)) {
            // The state never entered running_ or the multi handle, so it goes straight to
            // finish(), and the caller still gets its completion, with the write error.
            finish(std::move(state), CURLE_WRITE_ERROR);
            return;
        }
        // The idle clock starts here and not when the request was queued, so time spent behind the
        // set-up hold does not count. It has to be set before the state joins running_, or
        // expireIdle() would measure from the clock's epoch.
        state->lastActivity = SteadyClock::now();
        CURL* easy = state->easy;
        running_[easy] = std::move(state);
        curl_multi_add_handle(multi_, easy);
    }

    // Prepares the easy handle and, for a download, the part file. False means the file could not
    // be opened; what was created by then stays in the state for release() to free.
    bool configure(TaskState& state)
    {
        Request& request = state.request;
        CURL* easy = curl_easy_init();
        state.easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Keeps libcurl from using signals for its time-outs, which is unsuitable in a program
        // with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // The allowed schemes are set for the first URL and again for redirects, so a server
        // cannot send the transfer on to a file or another protocol.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
        // The progress callback is off by default. It has to be on even when the caller wants no
        // progress, because the idle time-out depends on it.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "kiv/0.1 kit-net");

        // No "Expect: 100-continue" round trip for large bodies.
        state.headerList = curl_slist_append(state.headerList, "Expect:");
        for (const auto& [name, value] : request.headers)
            state.headerList = curl_slist_append(state.headerList, (name + ": " + value).c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state.headerList);

        configureBody(state);
        if (!request.downloadPath.empty()) {
            // The body goes to a side file, and closeFile() moves it to the destination at the
            // end, so a broken transfer leaves an earlier file there as it was. A leftover part
            // file is truncated.
            state.tempPath = request.downloadPath + ".part";
            // 0600 from its creation, as every file of the app's home.
            int fd = ::open(state.tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            state.file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
            if (!state.file) {
                // When fdopen fails, the descriptor still belongs to this code and would leak if
                // not closed here.
                if (fd >= 0)
                    ::close(fd);
                return false;
            }
        }
        return true;
    }

    // Picks one body form. Multipart comes first and ignores both method and body; files alone are
    // enough to choose it. GET and HEAD send no body even if one is set. Anything else is sent as
    // a POST with its raw body.
    void configureBody(TaskState& state)
    {
        Request& request = state.request;
        CURL* easy = state.easy;
        if (request.multipart || !request.files.empty()) {
            state.mime = curl_mime_init(easy);
            for (const auto& [name, value] : request.formFields) {
                curl_mimepart* part = curl_mime_addpart(state.mime);
                curl_mime_name(part, name.c_str());
                // Sizes are passed explicitly, so values may contain zero bytes. libcurl copies
                // the data of each part.
                curl_mime_data(part, value.data(), value.size());
            }
            for (const auto& file : request.files) {
                curl_mimepart* part = curl_mime_addpart(state.mime);
                curl_mime_name(part, file.name.c_str());
                curl_mime_filename(part, file.fileName.c_str());
                curl_mime_type(part, file.mimeType.c_str());
                curl_mime_data(part, file.data.data(), file.data.size());
            }
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, state.mime);
            return;
        }
        if (request.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            return;
        }
        if (request.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            return;
        }
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy this buffer, so request.body must stay unchanged until the
        // transfer is over; the state that owns it lives that long.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // Changes just the method word of the POST set up above: a "PUT" goes out with the same
        // body and length.
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    void applyCancels(const std::vector<uint64_t>& cancels, const std::vector<uint64_t>& sessionCancels)
    {
        if (cancels.empty() && sessionCancels.empty())
            return;
        // Handles are gathered first because finishWithError() erases from running_, which would
        // invalidate the iterator of the loop above.
        std::vector<CURL*> victims;
        for (const auto& [easy, state] : running_) {
            bool byTask = std::find(cancels.begin(), cancels.end(), state->id) != cancels.end();
            bool bySession = std::find(sessionCancels.begin(), sessionCancels.end(), state->sessionId) !=
                             sessionCancels.end();
            if (byTask || bySession)
                victims.push_back(easy);
        }
        for (CURL* easy : victims)
            finishWithError(easy, urlError(kURLErrorCancelled, "已取消"));
    }

    void collectFinished()
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // Handle and result are copied out before curl_multi_remove_handle(), since the
            // message is no longer valid after that call.
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto it = running_.find(easy);
            if (it == running_.end())
                continue;
            auto state = std::move(it->second);
            running_.erase(it);
            // A handle must be out of the multi handle before it is cleaned up, which finish()
            // does through deliver().
            curl_multi_remove_handle(multi_, easy);
            finish(std::move(state), code);
        }
    }

    // The timeout limits silence, not the whole transfer: with 10 s, a download that gets some
    // bytes every 5 s may run for minutes, while one that gets none for 10 s ends here.
    void expireIdle()
    {
        auto now = SteadyClock::now();
        std::vector<CURL*> expired;
        for (const auto& [easy, state] : running_) {
            if (std::chrono::duration<double>(now - state->lastActivity).count() >= state->timeout)
                expired.push_back(easy);
        }
        for (CURL* easy : expired)
            finishWithError(easy, errorForCurlCode(CURLE_OPERATION_TIMEDOUT));
    }

    // Ends a transfer that libcurl has not finished, for cancels and idle time-outs. A part file
    // is removed, while the status and headers received so far still reach the completion.
    void finishWithError(CURL* easy, Error error)
    {
        auto it = running_.find(easy);
        if (it == running_.end())
            return;
        auto state = std::move(it->second);
        running_.erase(it);
        curl_multi_remove_handle(multi_, easy);
        readInfo(*state);
        closeFile(*state, false);
        deliver(std::move(state), std::move(error));
    }

    // Must run before release(), as the values live in the easy handle. The URL pointer belongs to
    // the handle too, so it is copied into a string. The status stays 0 when no response arrived;
    // the URL is the one after redirects.
    static void readInfo(TaskState& state)
    {
        if (!state.easy)
            return;
        long status = 0;
        curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &status);
        state.response.statusCode = status;
        char* url = nullptr;
        curl_easy_getinfo(state.easy, CURLINFO_EFFECTIVE_URL, &url);
        state.response.url = url ? url : state.request.url;
    }

    // Closes the part file and moves it into place or deletes it. The result is false just when
    // the file was to be kept and could not be; with no file, or with keep false, it is true.
    static bool closeFile(TaskState& state, bool keep)
    {
        if (!state.file)
            return true;
        // Buffered data may first reach the disk here, so a full disk can show up as a failing
        // fclose. That is why the rename depends on it.
        bool ok = std::fclose(state.file) == 0;
        state.file = nullptr;
        std::error_code ec;
        if (keep && ok) {
            std::filesystem::rename(state.tempPath, state.request.downloadPath, ec);
            if (!ec) {
                state.response.filePath = state.request.downloadPath;
                return true;
            }
        }
        std::filesystem::remove(state.tempPath, ec);
        return !keep;
    }

    // Common end for transfers libcurl completed and for those that failed to start. An HTTP
    // status such as 404 is not an error at this level: its part file is dropped, error stays
    // empty, and the session's readers judge the status. A 200 whose file cannot be moved into
    // place becomes a write error.
    void finish(std::unique_ptr<TaskState> state, CURLcode code)
    {
        readInfo(*state);
        std::optional<Error> error;
        if (code != CURLE_OK)
            error = errorForCurlCode(state->writeFailed ? CURLE_WRITE_ERROR : code);
        bool accepted = state->response.statusCode >= 200 && state->response.statusCode <= 299;
        // A refused answer never replaces an earlier file at the destination.
        if (!closeFile(*state, !error && accepted) && !error)
            error = errorForCurlCode(CURLE_WRITE_ERROR);
        if (!error)
            reportFinalProgress(*state);
        deliver(std::move(state), std::move(error));
    }

    // Makes sure the last report of a finished transfer stands at its total.
    static void reportFinalProgress(TaskState& state)
    {
        curl_off_t uploaded = 0, downloaded = 0;
        curl_easy_getinfo(state.easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        curl_easy_getinfo(state.easy, CURLINFO_SIZE_DOWNLOAD_T, &downloaded);
        if (uploaded > 0)
            reportProgress(state.uploadProgress, state.lastUpload, Progress{uploaded, uploaded});
        // A download of unknown length last reported as {5000, -1} gets a closing {5000, 5000}
        // here. If that value was already reported, reportProgress() drops it.
        reportProgress(state.downloadProgress, state.lastDownload, Progress{downloaded, downloaded});
    }

    // Frees what configure() made. The easy handle goes first because it refers to the mime data
    // and the header list. The pointers are cleared, so a second call does nothing.
    static void release(TaskState& state)
    {
        if (state.file) {
            std::fclose(state.file);
            std::error_code ec;
            std::filesystem::remove(state.tempPath, ec);
            state.file = nullptr;
        }
        if (state.easy)
            curl_easy_cleanup(state.easy);
        if (state.mime)
            curl_mime_free(state.mime);
        if (state.headerList)
            curl_slist_free_all(state.headerList);
        state.easy = nullptr;
        state.mime = nullptr;
        state.headerList = nullptr;
    }

    // Last step of a task on the network thread. The libcurl objects are freed here, and
    // everything the caller sees is moved into a closure for the main loop.
    void deliver(std::unique_ptr<TaskState> state, std::optional<Error> error)
    {
        release(*state);
        uint64_t id = state->id;
        // What the caller handed in (the completion and the progress handlers, whose captures may be
        // main-thread objects) is dropped on the main thread, never on this one.
        ProgressHandler upload = std::move(state->uploadProgress);
        ProgressHandler download = std::move(state->downloadProgress);
        if (!state->completion) {
            UnfinishedTasks::shared().remove(id);
            // The closure does nothing when run; it exists to carry the handlers to the main
            // thread and destroy them there.
            if (upload || download)
                post([upload = std::move(upload), download = std::move(download)] {});
            return;
        }
        // The task counts as finished once its completion has run, or when the main loop drops
        // the closure unrun (a loop reset): the token's destructor runs in both cases.
        struct Finished {
            uint64_t id;
            ~Finished() { UnfinishedTasks::shared().remove(id); }
        };
        // Shared, because a closure stored in std::function must be copyable: copies share one
        // token, and the id is removed once, when the last goes. Building it with new avoids a
        // temporary whose destructor would remove the id too early.
        std::shared_ptr<Finished> finished(new Finished{id});
        post([finished, completion = std::move(state->completion), response = std::move(state->response),
              error = std::move(error), upload = std::move(upload), download = std::move(download)]() mutable {
            completion(response, error);
            // Drops the token right after the completion, without waiting for the loop to destroy
            // the closure.
            finished.reset();
            // (a start-up trace marks each answer handed over: bench/app's time to content)
            kit::startup::mark("answer");
        });
    }

    // Null until the network thread has set libcurl up, and again after end(). wakeUp() and end()
    // rely on the null to know there is no handle.
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::once_flag ended_;
    // Guards stopping_, the inbox and both cancel lists, and the hand-over of multi_ to callers'
    // threads.
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<TaskState>> inbox_;
    std::vector<uint64_t> cancels_;
    std::vector<uint64_t> sessionCancels_;
    // Started transfers by easy handle. It belongs to the network thread and is used without the
    // lock; end() touches it after the join.
    std::map<CURL*, std::unique_ptr<TaskState>> running_;
    std::atomic<uint64_t> lastId_{0};
};

std::atomic<uint64_t> lastSessionId{0};

} // namespace

void endNetwork()
{
    if (NetworkThread::made().load())
        NetworkThread::shared().end();
}

double Progress::fractionCompleted() const
{
    // An unknown total (-1) and an empty transfer (0) both give 0, which also avoids dividing by
    // zero. {50, 200} gives 0.25, and a count above its total is cut to 1.
    if (total <= 0)
        return 0;
    return std::clamp(static_cast<double>(completed) / static_cast<double>(total), 0.0, 1.0);
}

// Compares names without regard to case, as HTTP requires, and returns the first match. A missing
// header and one with an empty value both give an empty string.
std::string Response::header(std::string_view name) const
{
    std::string wanted = lowercase(name);
    for (const auto& [key, value] : headers) {
        if (lowercase(key) == wanted)
            return value;
    }
    return {};
}

// Drops parameters and case, so "Text/HTML; charset=utf-8" gives "text/html". Without the header
// the result is empty.
std::string Response::mimeType() const
{
    std::string type = header("Content-Type");
    auto semicolon = type.find(';');
    if (semicolon != std::string::npos)
        type.resize(semicolon);
    return lowercase(trimmed(type));
}

namespace {

// The status and the content type of an answer read as JSON.
std::optional<Error> jsonAnswerError(const Response& response)
{
    // The status is tested before the type, so an HTML error page with status 500 is reported by
    // its status and not by its content type.
    if (response.statusCode < 200 || response.statusCode > 299) {
        return Error{kResponseErrorDomain, kURLErrorBadServerResponse,
                     "请求失败 (" + std::to_string(response.statusCode) + ")"};
    }
    std::string type = response.mimeType();
    if (type != "application/json" && type != "text/json" && type != "text/javascript") {
        return Error{kResponseErrorDomain, kURLErrorCannotDecodeContentData,
                     "请求失败：不可接受的内容类型 " + (type.empty() ? std::string("(无)") : type)};
    }
    return std::nullopt;
}

} // namespace

Error jsonReadingError()
{
    return Error{kJsonErrorDomain, kJsonReadingError, "未能读取数据，因为它的格式不正确。"};
}

// Has three outcomes: a value, an error, or neither when an accepted answer has a blank body.
// Callers must therefore not take a missing error as proof of a value. A bare scalar such as 42 is
// valid JSON but is refused, since the top level has to be an object or a list.
std::pair<std::optional<Json>, std::optional<Error>> readJsonResponse(const Response& response)
{
    if (auto error = jsonAnswerError(response))
        return {std::nullopt, std::move(error)};
    if (response.body.find_first_not_of(" \t\r\n") == std::string::npos)
        return {std::nullopt, std::nullopt};
    // The guarded reader: an answer nested deeper than its limit is refused like any broken text,
    // so no walk over the value (copy, decoder, writer) can run out of stack.
    std::optional<Json> json = json::parseInPlace(response.body);
    if (!json || !(json->is_object() || json->is_array()))
        return {std::nullopt, jsonReadingError()};
    return {std::move(*json), std::nullopt};
}

// Returns at once. If the task is still running when the network thread sees the id, its
// completion gets kURLErrorCancelled on the main loop; if it has finished, its normal result
// stands.
void Task::cancel()
{
    NetworkThread::shared().cancel(identifier_);
}

std::shared_ptr<HttpSession> HttpSession::create(Configuration configuration)
{
    return std::make_shared<HttpSession>(std::move(configuration));
}

// Session ids start at 1, so the 0 that a new TaskState holds belongs to no session.
HttpSession::HttpSession(Configuration configuration)
    : configuration_(std::move(configuration)), sessionId_(++lastSessionId)
{}

// Does not call cancelAll(): a started task owns its request and handlers and goes on without the
// session.
HttpSession::~HttpSession() = default;

std::shared_ptr<Task> HttpSession::dataTask(Request request, DataCompletion completion, ProgressHandler uploadProgress,
                                            ProgressHandler downloadProgress)
{
    detail::ResponseSink sink;
    // An empty completion must leave the sink empty, because deliver() tests it to choose the path
    // without a callback.
    if (completion)
        sink = std::move(completion);
    return start(std::move(request), std::move(sink), std::move(uploadProgress), std::move(downloadProgress));
}

std::shared_ptr<Task> HttpSession::start(Request request, detail::ResponseSink completion,
                                         ProgressHandler uploadProgress, ProgressHandler downloadProgress)
{
    auto& thread = NetworkThread::shared();
    auto state = std::make_unique<TaskState>();
    state->id = thread.nextId();
    state->sessionId = sessionId_;
    // A request's own timeout counts when it is above 0; otherwise the session's applies.
    state->timeout = request.timeoutInterval > 0 ? request.timeoutInterval : configuration_.timeoutInterval;
    Headers headers = configuration_.headers;
    // Session headers come first and the request's are appended. Nothing is replaced, so a name
    // present in both lists appears twice.
    headers.insert(headers.end(), request.headers.begin(), request.headers.end());
    request.headers = std::move(headers);
    state->request = std::move(request);
    state->completion = std::move(completion);
    state->uploadProgress = std::move(uploadProgress);
    state->downloadProgress = std::move(downloadProgress);
    auto task = std::make_shared<Task>(state->id);
    // Must come before the task is handed over: a fast failure could otherwise remove the id
    // before it was added, and the entry would then stay for good.
    UnfinishedTasks::shared().add(state->id, state->request.url);
    thread.add(std::move(state));
    return task;
}

size_t HttpSession::unfinishedTaskCount(std::string_view urlPart)
{
    return UnfinishedTasks::shared().count(urlPart);
}

// Has to be called before the network thread gets past its wait; a later hold does not pause
// transfers. The time limit lets the set-up go ahead even if nobody releases it.
void holdNetworkSetUp(double maxSeconds)
{
    SetUpHold::shared().hold(maxSeconds);
}

void releaseNetworkSetUp()
{
    SetUpHold::shared().release();
}

// Returns when the hold is over. libcurl's own set-up may still be running on the network thread
// at that point.
void waitForNetworkSetUp()
{
    SetUpHold::shared().waitWhileHeld();
}

namespace {

// Parses when the completion runs, on the main thread. The wrapper is never empty, even around an
// empty completion, so such a task still counts as unfinished until the main loop has run or
// dropped it.
DataCompletion jsonReader(JsonCompletion completion)
{
    return [completion = std::move(completion)](const Response& response, const std::optional<Error>& error) {
        if (!completion)
            return;
        if (error) {
            completion(std::nullopt, error, response);
            return;
        }
        auto [json, readError] = readJsonResponse(response);
        completion(json, readError, response);
    };
}

detail::ResponseSink jsonTextReader(JsonTextCompletion completion)
{
    // Unlike jsonReader(), an empty completion stays empty here, so deliver() takes its short path
    // and posts no answer.
    if (!completion)
        return {};
    return [completion = std::move(completion)](Response& response, const std::optional<Error>& error) {
        if (error) {
            completion(std::string(), error, response);
            return;
        }
        if (auto answerError = jsonAnswerError(response)) {
            completion(std::string(), answerError, response);
            return;
        }
        // Moved out to spare a copy of a large answer, which is why the sink takes a mutable
        // Response. A moved-from string has unspecified content, so the body is cleared before the
        // completion sees the response. The text is not parsed: broken or blank JSON counts as
        // success here.
        std::string body = std::move(response.body);
        response.body.clear();
        completion(std::move(body), std::nullopt, response);
    };
}

Request jsonGetRequest(const std::string& url, const Json& params)
{
    Request request;
    request.url = urlWithQuery(url, params);
    request.headers.emplace_back("Accept", "application/json");
    return request;
}

Request jsonPostRequest(const std::string& url, const Json& params)
{
    Request request;
    request.method = "POST";
    request.url = url;
    request.body = formEncode(params);
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.headers.emplace_back("Accept", "application/json");
    return request;
}

} // namespace

std::shared_ptr<Task> HttpSession::GET(const std::string& url, const Json& params, JsonCompletion completion)
{
    return dataTask(jsonGetRequest(url, params), jsonReader(std::move(completion)));
}

std::shared_ptr<Task> HttpSession::POST(const std::string& url, const Json& params, JsonCompletion completion)
{
    return dataTask(jsonPostRequest(url, params), jsonReader(std::move(completion)));
}

std::shared_ptr<Task> HttpSession::GETText(const std::string& url, const Json& params, JsonTextCompletion completion)
{
    return start(jsonGetRequest(url, params), jsonTextReader(std::move(completion)), {}, {});
}

std::shared_ptr<Task> HttpSession::POSTText(const std::string& url, const Json& params, JsonTextCompletion completion)
{
    return start(jsonPostRequest(url, params), jsonTextReader(std::move(completion)), {}, {});
}

std::shared_ptr<Task> HttpSession::upload(const std::string& url,
                                          const std::vector<std::pair<std::string, std::string>>& fields,
                                          std::vector<FormFile> files, ProgressHandler uploadProgress,
                                          JsonCompletion completion)
{
    Request request;
    request.method = "POST";
    request.url = url;
    // Keeps the form multipart even when files is empty. No Content-Type is added, since libcurl
    // writes that header itself with the boundary it chose.
    request.multipart = true;
    request.formFields = fields;
    request.files = std::move(files);
    request.headers.emplace_back("Accept", "application/json");
    return dataTask(std::move(request), jsonReader(std::move(completion)), std::move(uploadProgress));
}

std::shared_ptr<Task> HttpSession::download(const std::string& url, const std::string& destinationPath,
                                            ProgressHandler downloadProgress, DownloadCompletion completion)
{
    Request request;
    request.url = url;
    request.downloadPath = destinationPath;
    auto checked = [completion = std::move(completion)](Response& response, const std::optional<Error>& error) {
        if (!completion)
            return;
        // finish() leaves error empty for a refused status, so a 404 is turned into an error here.
        // The file has been discarded by then, and response.filePath was not set by closeFile().
        if (!error && (response.statusCode < 200 || response.statusCode > 299)) {
            completion(response, Error{kResponseErrorDomain, kURLErrorBadServerResponse,
                                       "请求失败 (" + std::to_string(response.statusCode) + ")"});
            return;
        }
        completion(response, error);
    };
    return start(std::move(request), std::move(checked), {}, std::move(downloadProgress));
}

void HttpSession::cancelAll()
{
    // A session that never started a request has nothing on the network thread; asking for the
    // thread here would start it (and set libcurl up), which at the program's exit, after the
    // libraries' own clean-up, crashes.
    if (NetworkThread::made().load())
        NetworkThread::shared().cancelSession(sessionId_);
}

} // namespace kit::net
