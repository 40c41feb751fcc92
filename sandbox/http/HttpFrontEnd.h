#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <httplib.h>

#include "sandbox/HttpTransport.h"

namespace sandbox {

// What the connection layer decided about the body of the request being handled.
struct RequestBodyState {
    size_t limit = 0;        // bytes the body may have after any content decoding
    bool refused = false;    // the body is over the limit; what was not read never will be
    bool closeAfter = false; // the connection closes after this answer (unread bytes stay behind)
};

// cpp-httplib's server with the connection handling of the sandbox:
// - a request's line and headers must arrive within `headerSeconds`, the whole request within
//   `requestSeconds`, one read or write waits at most `readSeconds` / `writeSeconds`, and an idle
//   kept-alive connection waits `keepAliveSeconds` for its next request;
// - a body announced larger than its route allows (`bodyLimit`, 0 for methods without a body) is
//   never read: the request reaches its handler without it, marked refused, and the connection
//   closes after the answer;
// - a new connection's first request line and headers are awaited by one poller thread for all of
//   them, off the pool: a thousand clients sending their headers a byte a second hold no thread;
//   once its headers are in (or its first 64 KB), the connection goes to the pool;
// - connections are served by a pool that grows from `workers` up to `maxWorkers` threads, so that
//   connections waiting for slow clients do not keep the others waiting;
// - at most `maxConnections` are open (accepted and not yet closed; 0: half the files the process
//   may open, within 2,048): a connection accepted past that closes the open one that has waited
//   longest for its request's line and headers (the slowest client; one being answered is never
//   closed).
class HttpFrontEnd final : public httplib::Server {
public:
    using BodyLimitFor = std::function<size_t(const std::string& method, const std::string& path)>;

    HttpFrontEnd(const ServerLimits& limits, double keepAliveSeconds, BodyLimitFor bodyLimit);
    ~HttpFrontEnd() override;

    // The body state of the request that the calling thread is handling; null outside a handler.
    static RequestBodyState* current();

    // Serves the connections of `listener`, a bound and listening socket it takes over, until
    // stopServing() (which may come first: then it closes the socket and returns at once).
    void serveListener(socket_t listener);
    // Closes the listening socket; serveListener() returns and the connections end their waits.
    void stopServing();

    // Open connections now (tests, benchmarks).
    size_t openConnections() const;

    // The connections' bookkeeping for the bound on open connections (the connection layer).
    void admit();
    void waiting(socket_t sock, bool waitingForRequest);
    void closing(socket_t sock);

    class HeaderPoller;

private:
    bool process_and_close_socket(socket_t sock) override;
    // Serves a connection whose first bytes (`first`, its request's line and headers, read by the
    // poller) came after its accept at `acceptedAt`, then closes it. A pool thread.
    void serve(socket_t sock, std::string first, std::chrono::steady_clock::time_point acceptedAt);
    void screen(httplib::Request& request, RequestBodyState& state) const;

    struct Open {
        bool waiting = true; // for a request's line and headers
        std::chrono::steady_clock::time_point since;
    };
    mutable std::mutex openMutex_;
    std::map<socket_t, Open> open_; // connections being served
    size_t admitted_ = 0;           // connections accepted and not yet closed (queued ones included)
    size_t maxConnections_ = 0;

    ServerLimits limits_;
    double keepAliveSeconds_;
    BodyLimitFor bodyLimit_;
    std::mutex stopMutex_;
    bool stopped_ = false;
    std::atomic<httplib::TaskQueue*> pool_{nullptr}; // the connections' threads (made by new_task_queue)
    // Held while the header poller hands a connection to the pool and while the pool, stopping,
    // takes itself away: the poller never reaches a pool that the library has freed.
    std::mutex poolMutex_;
    std::unique_ptr<HeaderPoller> poller_;
};

} // namespace sandbox
