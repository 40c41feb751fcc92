#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "sandbox/Router.h"
#include "sandbox/Signature.h"

namespace httplib {
struct Response;
}

namespace sandbox {

class Store;

// Envelope statuses of the sandbox's own refusals.
inline constexpr int kStatusMissingParameters = 400;
inline constexpr int kStatusWrongSignature = 403;
inline constexpr int kStatusUnknownPath = 404;
inline constexpr int kStatusLoginExpired = 700;

// A misbehaviour switched on for tests, per path or for every path.
struct Fault {
    enum class Kind {
        none,
        drop,          // headers, then the connection closes before any byte of the body
        http500,       // HTTP status 500 with an HTML body
        malformedJson, // a JSON content type over a broken JSON text
        truncated,     // the headers promise the whole body; half of it comes, then the close
        trickle,       // the body in small pieces with a pause between them
    };
    Kind kind = Kind::none;
    double delay = 0;            // seconds before the answer starts
    double trickleInterval = 0.02; // seconds between trickled pieces
    size_t tricklePiece = 16;      // bytes per trickled piece
};

// What the sandbox received (and answered) for one request.
struct RequestRecord {
    std::string method;
    std::string path;
    kit::Json params = kit::Json::object();
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;
    std::vector<UploadedFile> files;
    int httpStatus = 0;
    int status = 0; // the envelope status, 0 for raw answers
};

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;               // 0 picks a free port
    std::string dataFolder;     // sample documents (*.json)
    std::string storageFolder;  // uploaded files and generated sample pictures
    std::string appToken;       // the application token requests must carry
    std::string signingSalt;    // the salt of the request signature
    bool samplePictures = true; // generate the sample pictures at start when missing
    int keepAliveSeconds = 5;   // how long an idle kept-alive connection waits (also delays stop())
};

// The local API server: cpp-httplib on loopback, handlers registered by path, the common
// parameter and signature check, fault switches and a log of every request.
class Server final {
public:
    using Options = ServerOptions;

    explicit Server(Options options);
    ~Server(); // stops

    // Binds and serves on a thread of its own. False when the address cannot be bound.
    bool start();
    // Starts when not started yet, then waits until stop() (the program).
    bool run();
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const;
    const Options& options() const { return options_; }

    Router& router() { return router_; }
    Store& store() { return *store_; }

    // Replaces the signing rule the check uses (the default is requestSign with the salt).
    void setSigningFunction(SigningFunction function);

    void setFault(const std::string& path, Fault fault);
    void setGlobalFault(Fault fault);
    void clearFaults();

    std::vector<RequestRecord> requests() const;
    std::vector<RequestRecord> requests(const std::string& path) const;
    std::optional<RequestRecord> lastRequest(const std::string& path) const;
    void clearRequests();

    // Packets the event-monitor collector received, decoded.
    std::vector<kit::Json> monitorPackets() const;
    void addMonitorPacket(kit::Json packet);

    struct Impl;

private:
    Reply dispatch(Context& context);
    std::optional<Reply> checkCommon(const Context& context) const;
    void record(const Context& context, const Reply& reply);
    void answer(const Fault& fault, const Reply& reply, httplib::Response& response);

    Options options_;
    Router router_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

// Reads the form pairs of a request into JSON: `key[]` pairs make a list of texts, `key[sub]` a
// dictionary; everything else is a text.
void addFormPair(kit::Json& params, const std::string& key, const std::string& value);

} // namespace sandbox
