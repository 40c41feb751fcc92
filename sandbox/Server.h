#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "sandbox/HttpTransport.h"
#include "sandbox/Router.h"
#include "sandbox/Signature.h"

namespace sandbox {

class Store;
class ImService;
class LiveStreams;

// Envelope statuses of the sandbox's own refusals.
inline constexpr int kStatusMissingParameters = 400;
inline constexpr int kStatusWrongSignature = 403;
inline constexpr int kStatusUnknownPath = 404;
inline constexpr int kStatusLoginExpired = 700;
inline constexpr int kStatusMethodNotAllowed = 405; // also the HTTP status of that answer
inline constexpr int kStatusBodyTooLarge = 413;     // also the HTTP status of that answer
inline constexpr int kStatusTooManyPairs = 400;

// Holds answers back until a test opens it: a request that has to stay in flight until the test
// says so, whatever the machine's speed, without a clock. The server lets held requests go when it
// stops. Thread-safe.
class Gate {
public:
    // Lets every held request and every later one through.
    void open();
    bool isOpen() const;
    // Requests held at the gate now.
    size_t held() const;
    // The server's side: waits until the gate opens (true) or `stopping` answers true (false).
    bool pass(const std::function<bool()>& stopping);

private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    size_t held_ = 0;
};

// A misbehaviour switched on for tests, a tour or a person (kiv-sandbox --fault), per path or for
// every path.
struct Fault {
    enum class Kind {
        none,
        drop,          // headers, then the connection closes before any byte of the body
        http500,       // HTTP status 500 with an HTML body
        malformedJson, // a JSON content type over a broken JSON text
        truncated,     // the headers promise the whole body; half of it comes, then the close
        trickle,       // the body in small pieces with a pause between them
        http404,       // HTTP status 404 with an HTML body
        loginExpired,  // the envelope with status 700 (login expired) in place of the answer
        emptyBody,     // HTTP 200 with a JSON content type and no body at all
    };
    Kind kind = Kind::none;
    double delay = 0;              // seconds before the answer starts
    double trickleInterval = 0.02; // seconds between trickled pieces
    size_t tricklePiece = 16;      // bytes per trickled piece
    std::shared_ptr<Gate> gate;    // when set, answers wait here (after `delay`) until it opens
};

// A fault as a person writes it: KIND or KIND:PATH, where KIND is one of
//   500, 404          the HTTP status with an HTML page
//   700               the envelope {"status":700,...}: the login expired
//   malformed         a JSON content type over a broken JSON text
//   empty             HTTP 200, JSON content type, no body
//   drop              headers, then the connection closes
//   truncated         half of the promised body, then the close
//   slow              the answer after `delay` seconds (default 12 s, beyond the client's 10 s)
//   trickle           the body in 16-byte pieces, 20 ms apart
//   none              no fault
// `delay` (seconds, negative for the kind's default) waits before any answer of the fault starts.
// Without a path the fault holds for every path. Nullopt, with the reason in `error`, for a text
// that is none of these.
struct FaultSpec {
    std::string path; // empty: every path
    Fault fault;
};
std::optional<FaultSpec> parseFaultSpec(const std::string& text, double delay, std::string& error);
// The kinds parseFaultSpec reads, for usage texts.
const char* faultKindNames();

// The IM server's and the live streams' faults, as a person or a tour writes them:
//   im-down          the IM server killed at once, as a crash does; it stays down until im-up
//   im-up            the IM server started again, on its port with its data
//   im-restart       killed, then started again at once: every connection goes, the data stays
//   im-drop[:ID]     the member's connections dropped, as a lost network does (default: every
//                    member logged in)
//   im-token[:ID]    the member's login tokens end while connected (default: every member logged
//                    in): requests with them get status 700, the IM server refuses them, and
//                    the member's connections drop
//   im-slow[:MS]     the IM server answers slowly: everything it writes to members' connections
//                    goes out MS milliseconds late (default 4000), until `none`
//   stall[:ROOM]     the live streams stop: a room's playlist no longer moves on (new segments are
//                    not listed), until the fault ends (`none`)
// `none` also ends these (a downed IM server starts again).
bool isImOrStreamFault(const std::string& text);
const char* imFaultKindNames();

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

inline constexpr int kMaxGeneratedTrends = 1500;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;               // 0 picks a free port
    std::string dataFolder;     // sample documents (*.json)
    std::string storageFolder;  // uploaded files and generated sample pictures
    std::string appToken;       // the application token requests must carry
    std::string signingSalt;    // the salt of the request signature
    std::string storeKey;       // the key the in-app store signs its receipts with (/pay/receipt)
    bool samplePictures = true; // generate the sample pictures at start when missing
    // Without `samplePictures`: the missing sample pictures are made one after the other on a
    // thread of their own once the server serves, instead of each when first asked for (a first
    // screen asks for many together, and each takes its drawing's buffers for a moment); a request
    // for one not made yet makes it itself, as without this.
    bool samplePicturesAhead = false;
    // A sample picture ("sample03.jpg") named as the configuration's boot picture, so the launch
    // screen over it shows from the next start; empty: the sample configuration's own value.
    std::string bootPicture;
    int keepAliveSeconds = 5; // how long an idle kept-alive connection waits (a stop ends the wait)
    // Trends generated beside the sample ones for the follow feed (40; a long list for measuring
    // scrolling and memory: up to kMaxGeneratedTrends, those past the 40th with pictures only).
    int generatedTrends = 40;
    // The live rooms' streams show one still picture (LiveStreams::Options::stillPictures).
    bool stillLivePictures = false;
    // The sandbox's day ("yyyy-MM-dd") around which the release calendar's samples and range lie;
    // empty: the real date.
    std::string today;
    ServerLimits limits;
    // The IM service (sandbox/ImService.h): a Prosody server started with the sandbox, its folder
    // `storageFolder`/im. Off unless asked for.
    bool im = false;
    bool imAudience = false;     // the seeded audience's lines and gifts every 2-8 s
    bool imDeliveries = false;   // the sample chats' unread lines wait for member 10001's login
    bool imAnswers = false;      // the sample peers answer a private text after 1-2 s
    bool imTimeline = false;     // five members chat on the program's clock (ImService::startChatTimeline)
    std::string imServiceSecret; // the service account's password; empty: random for the run
    int imPort = 0;              // the IM client port; 0 picks a free one
    std::string imServer = "prosody"; // or "ejabberd" (ImOptions::server)
    std::string imAuthProgram;        // ejabberd: kiv-sandbox, run with --im-auth
};

// The local API server: HTTP on loopback (cpp-httplib, from a module: sandbox/HttpTransport.h),
// handlers registered by path, the common parameter and signature check, fault switches and a log
// of every request.
class Server final {
public:
    using Options = ServerOptions;

    explicit Server(Options options);
    ~Server(); // stops

    // Binds the listening socket: from then on port() and baseUrl() hold, and connections wait
    // for the server to serve them. False, with the reason in error(), when the address cannot be
    // bound. Once only; start() and startInBackground() bind when not bound yet.
    bool bind();
    // Binds, opens the HTTP layer (sandbox/HttpModule.h) and serves on a thread of its own. False,
    // with the reason in error(), when the address cannot be bound or the HTTP layer cannot be
    // opened.
    bool start();
    // Binds on the calling thread, then on a thread of its own runs `before` (a wait: the
    // program's start keeps the HTTP layer's loading off its first frame), opens the HTTP layer and
    // serves. False when the address cannot be bound. When the HTTP layer cannot be opened, the
    // listening socket closes (waiting connections are refused, none hang) and `onFailure` gets the
    // reason on that thread. stop() waits for `before` to return.
    bool startInBackground(std::function<void()> before, std::function<void(const std::string&)> onFailure);
    // Starts when not started yet, then waits until stop() (the program).
    bool run();
    void stop();
    // Why binding or serving failed; empty while nothing failed.
    std::string error() const;

    int port() const { return port_; }
    std::string baseUrl() const;
    const Options& options() const { return options_; }

    Router& router() { return router_; }
    // The IM service when the options ask for one (its server runs once start() succeeded and
    // imError() is empty).
    ImService* im() { return im_.get(); }
    // Why the IM service is not running (it was asked for); empty while it runs.
    std::string imError() const;
    Store& store() { return *store_; }
    // The live rooms' streams and replays, and the switch that ends a live (sandbox/LiveStreams.h).
    LiveStreams& liveStreams() { return *live_; }

    // Replaces the signing rule the check uses (the default is requestSign with the salt).
    void setSigningFunction(SigningFunction function);

    void setFault(const std::string& path, Fault fault);
    void setGlobalFault(Fault fault);
    // A fault read by parseFaultSpec: for its path, or for every path when it names none.
    void applyFault(const FaultSpec& spec);
    void clearFaults();
    // Requests a fault holds back now (in its delay, or at its gate): under way on purpose, for as
    // long as the test wants.
    size_t heldByFaults() const;
    // One of the IM or stream faults above (isImOrStreamFault); false with the reason in `error`.
    // The IM ones act at once and block until done (a restart waits for the server to accept).
    bool applyImOrStreamFault(const std::string& text, std::string& error);

    // The requests recorded, each when it was answered: two in flight together may stand in
    // either order.
    std::vector<RequestRecord> requests() const;
    std::vector<RequestRecord> requests(const std::string& path) const;
    std::optional<RequestRecord> lastRequest(const std::string& path) const;
    void clearRequests();

    // Packets the event-monitor collector received, decoded. The newest are kept within
    // `limits.monitorBytes` of JSON text.
    std::vector<kit::Json> monitorPackets() const;
    void addMonitorPacket(const kit::Json& packet);
    void clearMonitorPackets();

    struct Impl;

private:
    void handle(http::Request& request, http::Response& response);
    void serve(Context& context, http::Response& response);
    Reply dispatch(Context& context);
    static void applyByteRange(const Context& context, Reply& reply);
    std::optional<Reply> checkCommon(const Context& context) const;
    void record(const Context& context, const Reply& reply);
    void answer(const Fault& fault, const Reply& reply, http::Response& response);
    std::unique_ptr<http::Transport> makeTransport(std::string& error);
    void makeSamples();
    bool serveWith(std::unique_ptr<http::Transport> transport, bool onThisThread);
    void fail(const std::string& error);
    void startIm();

    Options options_;
    Router router_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<LiveStreams> live_; // after the store, which it uses
    std::unique_ptr<ImService> im_;     // after the store, whose sessions it follows
    int port_ = 0;
};

// Reads the form pairs of a request into JSON: `key[]` pairs make a list of texts, `key[sub]` a
// dictionary; everything else is a text.
void addFormPair(kit::Json& params, const std::string& key, const std::string& value);

} // namespace sandbox
