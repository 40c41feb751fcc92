#include "sandbox/http/HttpFrontEnd.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sandbox {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Waits end at least this often to look whether the server stops.
constexpr auto kStopCheck = std::chrono::milliseconds(100);
// A kept-alive connection without any idle wait still takes a request that is already on its way.
constexpr double kMinimumKeepAlive = 0.01;
// How often a kept-alive connection waiting for its next request looks whether another connection
// waits for its thread.
constexpr auto kYieldCheck = std::chrono::milliseconds(5);

// Initial-exec: the module is loaded with dlopen, and a dynamic TLS block of its own would be one
// more thing for the threads' teardown and for LeakSanitizer's scan of every thread to walk; one
// pointer fits the static TLS that glibc keeps for loaded modules.
thread_local RequestBodyState* currentBody __attribute__((tls_model("initial-exec"))) = nullptr;

SteadyClock::time_point after(double seconds)
{
    return SteadyClock::now() +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

// A pool that keeps `base` threads and starts more, up to `max`, while jobs wait for a free one.
class GrowingPool final : public httplib::TaskQueue {
public:
    GrowingPool(size_t base, size_t max, std::function<void()> admit, std::function<void()> gone)
        : max_(std::max<size_t>(max, 1)), admit_(std::move(admit)), gone_(std::move(gone))
    {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < std::max<size_t>(base, 1); ++i)
            threads_.emplace_back([this] { work(); });
    }

    // Whether a job waits for a free thread (a connection not served yet).
    bool hasWaitingJobs() const { return waiting_.load() > 0; }

    // A connection the poller hands over (admitted already at its accept); false once the pool
    // stops, when the caller closes it.
    bool enqueueServed(std::function<void()> job)
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return false;
            jobs_.push_back(std::move(job));
            waiting_ = jobs_.size();
            if (jobs_.size() > idle_ && threads_.size() < max_)
                threads_.emplace_back([this] { work(); });
        }
        condition_.notify_one();
        return true;
    }

    void enqueue(std::function<void()> job) override
    {
        if (admit_)
            admit_();
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            waiting_ = jobs_.size();
            if (jobs_.size() > idle_ && threads_.size() < max_)
                threads_.emplace_back([this] { work(); });
        }
        condition_.notify_one();
    }

    // The library stops the pool, then frees it: whoever hands it work learns first that it is gone.
    ~GrowingPool() override { forget(); }

    void shutdown() override
    {
        forget();
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        condition_.notify_all();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& thread : threads)
            thread.join();
    }

private:
    void work()
    {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                condition_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                --idle_;
                if (jobs_.empty())
                    return; // stopping
                job = std::move(jobs_.front());
                jobs_.pop_front();
                waiting_ = jobs_.size();
            }
            job();
        }
    }

    const size_t max_;
    void forget()
    {
        if (auto gone = std::exchange(gone_, nullptr))
            gone();
    }

    const std::function<void()> admit_;
    std::function<void()> gone_;
    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    std::atomic<size_t> waiting_{0};
    bool stopping_ = false;
};

// One accepted connection as cpp-httplib's stream, with the deadlines of the current request.
class Connection final : public httplib::Stream {
public:
    Connection(socket_t sock, const ServerLimits& limits, const std::atomic<socket_t>& listener, HttpFrontEnd& server)
        : sock_(sock), limits_(limits), listener_(listener), server_(server)
    {}

    // The bytes the poller read before the connection came here: read first.
    void prefill(std::string bytes)
    {
        buffer_ = std::move(bytes);
        at_ = 0;
    }

    // Waits up to `seconds` for the first byte of a request; false when none comes, the peer
    // closed or the server stops. From here until its headers are in, the connection may be shed.
    bool waitForRequest(double seconds)
    {
        server_.waiting(sock_, true);
        if (at_ < buffer_.size())
            return true;
        return waitFor(POLLIN, after(seconds));
    }

    // The wait of a kept-alive connection for its next request: as waitForRequest, but it also
    // gives up as soon as `yield` answers true (another connection waits for this thread).
    template <class Yield> bool waitForNextRequest(double seconds, Yield yield)
    {
        if (at_ < buffer_.size())
            return true;
        const auto until = after(seconds);
        while (!yield()) {
            const auto now = SteadyClock::now();
            if (now >= until)
                return false;
            const auto slice = std::min(until, now + kYieldCheck);
            if (waitFor(POLLIN, slice))
                return true;
            if (listener_.load() == INVALID_SOCKET)
                return false;
        }
        return false;
    }

    // The request's line and headers are due by `headerSeconds` after `start`.
    void beginRequest(SteadyClock::time_point start)
    {
        start_ = start;
        deadline_ = start + std::chrono::duration_cast<SteadyClock::duration>(
                                std::chrono::duration<double>(limits_.headerSeconds));
    }

    // The headers are in; the rest of the request is due by `requestSeconds` after its start.
    void headersRead()
    {
        server_.waiting(sock_, false);
        deadline_ = start_ + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(limits_.requestSeconds));
    }

    bool is_readable() const override
    {
        if (at_ < buffer_.size())
            return true;
        return waitFor(POLLIN, std::min(deadline_, after(limits_.readSeconds)));
    }

    bool is_writable() const override { return waitFor(POLLOUT, after(limits_.writeSeconds)); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (at_ == buffer_.size()) {
            if (!is_readable())
                return -1;
            buffer_.resize(kBufferSize);
            ssize_t n;
            do {
                n = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) {
                buffer_.clear();
                at_ = 0;
                return n;
            }
            buffer_.resize(static_cast<size_t>(n));
            at_ = 0;
        }
        size_t count = std::min(size, buffer_.size() - at_);
        std::copy_n(buffer_.data() + at_, count, ptr);
        at_ += count;
        if (at_ == buffer_.size()) {
            buffer_.clear();
            at_ = 0;
        }
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return sock_; }

    RequestBodyState body;

private:
    static constexpr size_t kBufferSize = 16 * 1024;

    // Polls for the events until `until`, in slices, ending early when the server stops.
    bool waitFor(short events, SteadyClock::time_point until) const
    {
        while (listener_.load() != INVALID_SOCKET) {
            auto now = SteadyClock::now();
            if (now >= until)
                return false;
            auto slice = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(until - now) +
                                      std::chrono::milliseconds(1),
                                  std::chrono::duration_cast<std::chrono::milliseconds>(kStopCheck));
            pollfd entry{sock_, events, 0};
            int ready = ::poll(&entry, 1, static_cast<int>(slice.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return false;
            if (ready > 0)
                return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
        }
        return false;
    }

    template <class Getter> void address(Getter getter, std::string& ip, int& port) const
    {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        ip.clear();
        port = 0;
        if (getter(sock_, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (storage.ss_family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(&storage);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            port = ntohs(in->sin_port);
        } else if (storage.ss_family == AF_INET6) {
            auto* in = reinterpret_cast<sockaddr_in6*>(&storage);
            ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
            port = ntohs(in->sin6_port);
        }
        ip = text;
    }

    socket_t sock_;
    const ServerLimits& limits_;
    const std::atomic<socket_t>& listener_;
    HttpFrontEnd& server_;
    std::string buffer_;
    size_t at_ = 0;
    SteadyClock::time_point start_ = SteadyClock::now();
    SteadyClock::time_point deadline_ = SteadyClock::now();
};

// A client still sending a refused body would get a reset instead of the answer if the socket
// closed with its bytes unread: the sending side closes first, and what still comes is read and
// dropped for a short while.
void drainBeforeClose(socket_t sock)
{
    constexpr auto kDrainTime = std::chrono::seconds(1);
    constexpr size_t kDrainBytes = size_t{64} << 20;
    ::shutdown(sock, SHUT_WR);
    const auto until = SteadyClock::now() + kDrainTime;
    size_t drained = 0;
    char buffer[16 * 1024];
    while (drained < kDrainBytes) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now()).count();
        if (left <= 0)
            break;
        pollfd entry{sock, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left)) <= 0)
            break;
        ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        drained += static_cast<size_t>(n);
    }
}

// Sets the thread's current body state for the time of one request.
struct CurrentBodyScope {
    explicit CurrentBodyScope(RequestBodyState* state) { currentBody = state; }
    ~CurrentBodyScope() { currentBody = nullptr; }
};

// A request's line and headers are in once a blank line ends them; a client that sends more than
// this without one goes to the pool all the same, whose parser refuses it.
constexpr size_t kFirstBytesAtMost = 64 * 1024;

bool headersComplete(const std::string& bytes)
{
    return bytes.find("\r\n\r\n") != std::string::npos || bytes.size() >= kFirstBytesAtMost;
}

void closeSocket(socket_t sock)
{
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

} // namespace

// Waits, on one thread for all of them, for the first request line and headers of new
// connections, each until the header deadline counted from its accept; a connection whose headers
// are in goes to the pool, one whose client closed or whose deadline passed is closed unanswered.
class HttpFrontEnd::HeaderPoller {
public:
    explicit HeaderPoller(HttpFrontEnd& server) : server_(server) {}
    ~HeaderPoller() { stop(); }

    void add(socket_t sock)
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                server_.closing(sock);
                closeSocket(sock);
                return;
            }
            if (!thread_.joinable()) {
                wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
                thread_ = std::thread([this] { run(); });
            }
            incoming_.push_back(Pending{sock, SteadyClock::now(), {}});
        }
        wakeUp();
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            stopping_ = true;
        }
        wakeUp();
        if (thread_.joinable())
            thread_.join();
        if (wake_ >= 0)
            ::close(wake_);
        wake_ = -1;
    }

private:
    struct Pending {
        socket_t sock;
        SteadyClock::time_point since; // its accept
        std::string bytes;
    };

    void wakeUp()
    {
        if (wake_ < 0)
            return;
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    }

    void drop(const Pending& p)
    {
        server_.closing(p.sock);
        closeSocket(p.sock);
    }

    void handOver(Pending&& p)
    {
        std::lock_guard poolLock(server_.poolMutex_);
        auto* pool = static_cast<GrowingPool*>(server_.pool_.load());
        const socket_t sock = p.sock;
        const auto since = p.since;
        HttpFrontEnd* server = &server_;
        server_.waiting(sock, false); // being answered: never shed from here
        if (!pool || !pool->enqueueServed([server, sock, since, bytes = std::move(p.bytes)]() mutable {
                server->serve(sock, std::move(bytes), since);
            })) {
            server_.closing(sock);
            closeSocket(sock);
        }
    }

    void run()
    {
        std::vector<Pending> pending;
        std::vector<pollfd> fds;
        const auto headerTime = std::chrono::duration_cast<SteadyClock::duration>(
            std::chrono::duration<double>(server_.limits_.headerSeconds));
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                for (auto& p : incoming_)
                    pending.push_back(std::move(p));
                incoming_.clear();
                if (stopping_)
                    break;
            }
            if (server_.svr_sock_.load() == INVALID_SOCKET) {
                // The server stops: nothing waiting is answered any more.
                for (const auto& p : pending)
                    drop(p);
                pending.clear();
            }
            auto now = SteadyClock::now();
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kStopCheck);
            for (const auto& p : pending)
                wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(p.since + headerTime - now) +
                                          std::chrono::milliseconds(1));
            wait = std::max(wait, std::chrono::milliseconds(0));
            fds.assign(1, pollfd{wake_, POLLIN, 0});
            for (const auto& p : pending)
                fds.push_back(pollfd{p.sock, POLLIN, 0});
            int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0 && (fds[0].revents & POLLIN)) {
                uint64_t count;
                [[maybe_unused]] ssize_t n = ::read(wake_, &count, sizeof count);
            }
            now = SteadyClock::now();
            std::vector<Pending> still;
            still.reserve(pending.size());
            for (size_t i = 0; i < pending.size(); ++i) {
                Pending& p = pending[i];
                const short events = ready > 0 ? fds[i + 1].revents : 0;
                bool closed = false;
                if (events & (POLLIN | POLLHUP | POLLERR)) {
                    char buffer[16 * 1024];
                    const ssize_t n = ::recv(p.sock, buffer, sizeof buffer, MSG_DONTWAIT);
                    if (n > 0)
                        p.bytes.append(buffer, static_cast<size_t>(n));
                    else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                        closed = true;
                }
                if (closed || (!headersComplete(p.bytes) && now >= p.since + headerTime))
                    drop(p);
                else if (headersComplete(p.bytes))
                    handOver(std::move(p));
                else
                    still.push_back(std::move(p));
            }
            pending.swap(still);
        }
        for (const auto& p : pending)
            drop(p);
        std::lock_guard lock(mutex_);
        for (const auto& p : incoming_)
            drop(p);
        incoming_.clear();
    }

    HttpFrontEnd& server_;
    std::mutex mutex_;
    std::vector<Pending> incoming_;
    bool stopping_ = false;
    int wake_ = -1;
    std::thread thread_;
};

HttpFrontEnd::HttpFrontEnd(const ServerLimits& limits, double keepAliveSeconds, BodyLimitFor bodyLimit)
    : limits_(limits), keepAliveSeconds_(std::max(keepAliveSeconds, kMinimumKeepAlive)),
      bodyLimit_(std::move(bodyLimit))
{
    const size_t workers = limits_.workers;
    const size_t maxWorkers = std::max(limits_.maxWorkers, limits_.workers);
    // Connections waiting for their headers hold no thread (the poller waits for them), so the bound
    // is what the process may open: half its files, the rest for the store, the log and the answers.
    if (limits_.maxConnections > 0) {
        maxConnections_ = limits_.maxConnections;
    } else {
        rlimit files{};
        const size_t canOpen = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                                   ? static_cast<size_t>(files.rlim_cur)
                                   : 1024;
        maxConnections_ = std::clamp<size_t>(canOpen / 2, 16, 2048);
    }
    poller_ = std::make_unique<HeaderPoller>(*this);
    new_task_queue = [this, workers, maxWorkers] {
        auto* pool = new GrowingPool(workers, maxWorkers, [this] { admit(); }, [this] {
            std::lock_guard lock(poolMutex_);
            pool_ = nullptr;
        });
        pool_ = pool;
        return pool;
    };
    // A backstop: no route takes more than the larger of the two limits.
    set_payload_max_length(std::max(limits_.formBytes, limits_.uploadBytes));
}

HttpFrontEnd::~HttpFrontEnd()
{
    poller_->stop();
}

RequestBodyState* HttpFrontEnd::current()
{
    return currentBody;
}

void HttpFrontEnd::serveListener(socket_t listener)
{
    {
        std::lock_guard lock(stopMutex_);
        if (stopped_) {
            ::close(listener);
            return;
        }
        svr_sock_ = listener;
    }
    // (the library's accept loop runs while the socket is valid; a stop before it starts ends it
    // at once)
    listen_after_bind();
}

void HttpFrontEnd::stopServing()
{
    {
        std::lock_guard lock(stopMutex_);
        stopped_ = true;
    }
    // The library's own stop() does this only once its accept loop runs, which would leave a
    // stop that comes just before it unseen.
    socket_t listener = svr_sock_.exchange(INVALID_SOCKET);
    if (listener != INVALID_SOCKET) {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
    }
}

void HttpFrontEnd::screen(httplib::Request& request, RequestBodyState& state) const
{
    state = RequestBodyState{};
    state.limit = bodyLimit_ ? bodyLimit_(request.method, request.path) : 0;
    const bool chunked = request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
    const std::string length = request.get_header_value("Content-Length");
    const unsigned long long announced = length.empty() ? 0 : std::strtoull(length.c_str(), nullptr, 10);
    const bool overLimit = chunked ? state.limit == 0 : announced > state.limit;
    if ((chunked || announced > 0) && overLimit) {
        // The body is never read: without these headers the library takes the request as having
        // none, and a client that waits for "100 Continue" gets the refusal instead.
        state.refused = true;
        state.closeAfter = true;
        for (const char* name : {"Content-Length", "Transfer-Encoding", "Content-Encoding", "Expect"})
            request.headers.erase(name);
    }
}

size_t HttpFrontEnd::openConnections() const
{
    std::lock_guard lock(openMutex_);
    return admitted_;
}

// A connection was accepted: at the bound, the one that has waited longest for its request goes
// (its socket is shut down, which ends its thread's wait at once; the thread closes it).
void HttpFrontEnd::admit()
{
    std::lock_guard lock(openMutex_);
    ++admitted_;
    if (admitted_ <= maxConnections_)
        return;
    auto slowest = open_.end();
    for (auto it = open_.begin(); it != open_.end(); ++it)
        if (it->second.waiting && (slowest == open_.end() || it->second.since < slowest->second.since))
            slowest = it;
    if (slowest == open_.end())
        return; // every open connection is being answered: the new one waits for a thread
    ::shutdown(slowest->first, SHUT_RDWR);
    open_.erase(slowest); // (shed once)
}

void HttpFrontEnd::waiting(socket_t sock, bool waitingForRequest)
{
    std::lock_guard lock(openMutex_);
    if (waitingForRequest)
        open_[sock] = Open{true, SteadyClock::now()};
    else if (auto it = open_.find(sock); it != open_.end()) {
        it->second.waiting = false;
    }
}

void HttpFrontEnd::closing(socket_t sock)
{
    std::lock_guard lock(openMutex_);
    open_.erase(sock);
    if (admitted_ > 0)
        --admitted_;
}

bool HttpFrontEnd::process_and_close_socket(socket_t sock)
{
    // Answers go out as a header write and a body write: without this the body waits for the
    // client's delayed acknowledgement of the headers (some 40 ms) on every request after the first.
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // Until its headers are in, the connection waits on the poller, not on this thread; it may be
    // shed meanwhile.
    waiting(sock, true);
    poller_->add(sock);
    return true;
}

void HttpFrontEnd::serve(socket_t sock, std::string first, SteadyClock::time_point acceptedAt)
{
    Connection connection(sock, limits_, svr_sock_, *this);
    connection.prefill(std::move(first));
    const auto* pool = static_cast<const GrowingPool*>(pool_.load());
    bool ok = false;
    for (size_t served = 0; served < limits_.keepAliveRequests; ++served) {
        if (svr_sock_.load() == INVALID_SOCKET)
            break;
        // The first request's line and headers are in already (its header time ran from the
        // accept); a kept connection waits the keep-alive time for the next request to start, and
        // gives its thread up to a connection that waits for one.
        const bool next = served == 0 ? connection.waitForRequest(limits_.headerSeconds)
                                      : connection.waitForNextRequest(keepAliveSeconds_, [pool] {
                                            return pool && pool->hasWaitingJobs();
                                        });
        if (!next)
            break;
        connection.beginRequest(served == 0 ? acceptedAt : SteadyClock::now());
        CurrentBodyScope scope(&connection.body);
        bool closed = false;
        const bool last = served + 1 == limits_.keepAliveRequests;
        ok = process_request(connection, last, closed, [this, &connection](httplib::Request& request) {
            connection.headersRead();
            screen(request, connection.body);
        });
        if (!ok || closed || connection.body.closeAfter)
            break;
    }
    if (connection.body.closeAfter && svr_sock_.load() != INVALID_SOCKET)
        drainBeforeClose(sock);
    closing(sock);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

} // namespace sandbox
