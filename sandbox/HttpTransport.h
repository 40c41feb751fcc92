#pragma once

// The seam between the sandbox server and its HTTP layer. The HTTP layer (cpp-httplib, which brings
// OpenSSL) is a module of its own, `kiv_sandbox_http` (sandbox/http/), that the server opens with
// dlopen when it starts serving (sandbox/HttpModule.h), so a program that embeds the server maps
// neither before `main`. The module links none of kit's libraries: this header is all the two
// sides share, plain structures and standard types.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// How much the server takes in and keeps, so that no client can make it grow without bound or
// hold all of its threads.
struct ServerLimits {
    size_t formBytes = size_t{1} << 20;          // a request body of an ordinary route (forms, the collector)
    size_t uploadBytes = size_t{32} << 20;       // a request body of an upload route
    size_t formPairs = 2000;                     // form pairs (or multipart parts) of one request
    double headerSeconds = 5;                    // a request's line and headers arrive within this, from its first wait
    double requestSeconds = 120;                 // the whole request, body included, arrives within this
    double readSeconds = 5;                      // one read of the socket waits at most this
    double writeSeconds = 5;                     // one write of the socket waits at most this
    size_t keepAliveRequests = 100;              // requests on one connection
    size_t workers = 8;                          // threads kept for connections
    size_t maxWorkers = 64;                      // threads at most; more connections wait for a free one
    size_t maxConnections = 0;                   // open connections at most (0: half the files the process may
                                                 // open, within 16-2048); past it the one waiting longest for
                                                 // its request's headers is closed
    size_t logRequests = 500;                    // request records kept (the oldest go first); 0: none made
    size_t logBytes = size_t{16} << 20;          // bytes of kept request records at most
    size_t logBodyBytes = 4096;                  // bytes of a body kept in its record
    size_t logTextBytes = 16384;                 // bytes of one parameter text kept in its record
    size_t monitorPacketBytes = size_t{1} << 20; // a collector packet's JSON text, decompressed
    size_t monitorBytes = size_t{4} << 20;       // JSON text of the kept collector packets at most
};

namespace http {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A part of a multipart body.
struct Part {
    std::string name;
    std::string fileName; // empty for a plain form field
    std::string contentType;
    std::string content;
};

// One request as the HTTP layer read it, body included.
struct Request {
    // What became of the body. `refused`: announced larger than the route allows (or announced on
    // a method that takes none) and never read; `tooLarge`: it grew past the limit while read.
    enum class Body { ok, refused, tooLarge, tooManyPairs, incomplete };

    std::string method;
    std::string path;
    Pairs query;            // the query's pairs, decoded
    Pairs headers;          // as sent
    bool readsBody = false; // a method whose body is read (POST)
    Body body = Body::ok;
    size_t bodyLimit = 0; // the limit the body was read within
    bool form = false;    // an application/x-www-form-urlencoded body
    std::string content;  // the body as read (not for multipart bodies)
    Pairs formPairs;      // the pairs of a form body, decoded
    std::vector<Part> parts;
};

// The answer. Without `provider` the body is `content`; with it, `length` bytes are announced and
// asked for piece by piece: the provider appends the piece that starts at `offset` and returns true,
// or returns false to close the connection there.
struct Response {
    int status = 200;
    Pairs headers;
    std::string contentType;
    std::string content;
    size_t length = 0;
    std::function<bool(size_t offset, std::string& piece)> provider;
};

using Handler = std::function<void(Request& request, Response& response)>;
// The body limit of a route: 0 for a method or path that takes no body.
using BodyLimitFor = std::function<size_t(const std::string& method, const std::string& path)>;

struct TransportOptions {
    ServerLimits limits;
    double keepAliveSeconds = 5;
    BodyLimitFor bodyLimit;
    Handler handler;
};

// Serves the connections of a listening socket until stopped.
class Transport {
public:
    virtual ~Transport() = default;
    // Takes over `listener` (a bound, listening socket; closed when serving ends) and serves its
    // connections on the calling thread until stop(). Returns at once after a stop().
    virtual void serve(int listener) = 0;
    // Ends serve() (also one not yet begun) and the connections' waits. Any thread.
    virtual void stop() = 0;
};

// Raised whenever either side of the seam changes; the server refuses a module of another version.
inline constexpr int kModuleVersion = 2;
inline constexpr const char* kModuleEntry = "kiv_sandbox_http_module";

struct Module {
    int version = kModuleVersion;
    std::unique_ptr<Transport> (*makeTransport)(TransportOptions options) = nullptr;
};

using ModuleEntryFunction = const Module* (*)();

} // namespace http
} // namespace sandbox
