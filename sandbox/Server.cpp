/*
 * Serves a sandbox API over HTTP from a store and a table of handlers, and can delay, damage or
 * hold its answers on request. A request enters handle(), which merges query, form and parts into
 * one Context, then goes through serve(): fault delay or gate, dispatch, playlist freeze, byte
 * range, log, answer. Starting means bind() first, because the base URL needs the port, then a
 * transport, samples, the IM service and serving. Separate mutexes guard the faults and logs, the
 * stop flag, and the listener with its threads. stop() raises the flag before it collects the
 * threads, and that order is what lets every starter see it.
 */
#include "sandbox/Server.h"
#include "sandbox/handlers/MessageSamples.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kit/base/Files.h"
#include "sandbox/LiveStreams.h"
#include "sandbox/HttpModule.h"
#include "sandbox/ImService.h"
#include "sandbox/SamplePictures.h"
#include "sandbox/SampleVideos.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

namespace {

// Header names are stored in this form, so a lookup such as "range" works whatever case the client
// sent. The lambda takes an unsigned char because std::tolower is undefined for negative values
// other than EOF.
std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Form keys nest at most this many brackets deep ("a[b][c]" is two); a deeper key stays whole, so
// no request can build a value deeper than the JSON reader and writers accept.
constexpr size_t kMaxFormKeyDepth = 32;

// Splits "a[b][]" into {"a", "b", ""}; a malformed name, or one nested deeper than the limit, stays
// whole. One pass over the key.
std::vector<std::string> keyPath(const std::string& key)
{
    // A key needs a name before its first bracket and a "]" at its very end to be split: "[a]" and
    // "a[b]c" both stay whole.
    auto open = key.find('[');
    if (open == std::string::npos || open == 0 || key.back() != ']')
        return {key};
    std::vector<std::string> path{key.substr(0, open)};
    size_t at = open;
    while (at < key.size()) {
        // Text between two brackets, as in "a[b]c[d]", makes the key whole again. The path already
        // holds the leading name, so 32 bracket steps pass with a size of 33, and a 33rd bracket
        // is refused here.
        if (key[at] != '[' || path.size() > kMaxFormKeyDepth)
            return {key};
        auto close = key.find(']', at);
        if (close == std::string::npos)
            return {key};
        // For "a[b][]" the first round finds "]" at 3, adds "b" and moves to 4; the second finds
        // it at 5, adds "" and moves to 6, the key's size, which ends the loop.
        path.push_back(key.substr(at + 1, close - at - 1));
        at = close + 1;
    }
    return path;
}

// Sets the value at `path` below `params`, making lists ("" steps: a new element each time) and
// dictionaries on the way; a step into a value of another kind replaces it. A loop, not a call per
// step.
void assign(kit::Json& params, const std::vector<std::string>& path, const std::string& value)
{
    // The pointer walks down and always names the slot to fill next. It is taken after the
    // container has grown, and no later step of the same call touches that container again, so it
    // stays valid.
    kit::Json* node = &params;
    for (const std::string& head : path) {
        // With "a[]=1" and then "a[]=2", the first call turns the null at "a" into a list holding
        // "1", and the second finds a list and appends "2". The null pushed here is a placeholder
        // that the next step or the final assignment overwrites.
        if (head.empty()) {
            if (!node->is_array())
                *node = kit::Json::array();
            node->push_back(nullptr);
            node = &node->back();
        } else {
            if (!node->is_object())
                *node = kit::Json::object();
            node = &(*node)[head];
        }
    }
    *node = value;
}

// checkCommon() demands the presence of each of these; "token" and "sign" are the two it then
// compares with an expected value.
constexpr const char* kCommonParameters[] = {"platform", "_timestamp", "token", "mode", "sign"};

} // namespace

// Values add up over calls, so the order of calls matters: a plain key given twice keeps its last
// value, and handle() adds the query before the form, which lets a form value replace a query
// value.
void addFormPair(kit::Json& params, const std::string& key, const std::string& value)
{
    auto path = keyPath(key);
    // A key without steps is written directly rather than through assign(), which would read an
    // empty key as "append to a list" and replace the whole parameter object with an array.
    if (path.size() == 1) {
        params[key] = value;
        return;
    }
    assign(params, path, value);
}

// State shared by the request threads, the background threads and the callers of Server. Where two
// locks nest, serveMutex is taken before waitMutex (isStopping() is asked while serveMutex is
// held), so nothing may take serveMutex while holding waitMutex.
struct Server::Impl {
    std::thread thread;         // serves (started in the background: first opens the HTTP module)
    std::thread sampleVideos;   // makes the sample movies after the start, so it is not held up
    std::thread samplePictures; // makes the sample pictures after the start (samplePicturesAhead)
    std::thread imStarter;      // starts the IM server beside the serving (startInBackground)
    mutable std::mutex mutex;
    std::map<std::string, Fault> faults;
    std::optional<Fault> globalFault;
    // The stream and IM faults (applyImOrStreamFault), under `mutex`.
    bool streamStall = false;
    std::string stallRoom;                         // empty: every room
    std::map<std::string, Reply> frozenPlaylists;  // path: the playlist as the stall found it
    bool imDownByFault = false;
    bool imSlowByFault = false;
    // Atomic so that heldByFaults() can be polled while requests wait, without taking a lock.
    std::atomic<size_t> heldByFaults{0}; // requests in a fault's delay or at its gate now
    std::deque<RequestRecord> log;
    // Runs in step with `log`: both are pushed and popped together, so dropping the oldest record
    // takes exactly the size that was added for it off logBytes.
    std::deque<size_t> logSizes; // bytes of each kept record
    size_t logBytes = 0;
    std::deque<std::string> packets; // compact JSON texts, oldest first
    size_t packetBytes = 0;
    // Replaceable at any time under `mutex`; checkCommon() copies it out and calls the copy
    // without the lock.
    SigningFunction sign;

    std::mutex waitMutex;
    std::condition_variable waitCondition;
    // Raised by stop() and not lowered again. It is changed under waitMutex so that a thread about
    // to sleep in pause() cannot miss the change.
    bool stopping = false;

    // The serving side, under serveMutex.
    std::mutex serveMutex;
    // Holds -1 when there is nothing to close: before bind(), after the hand-over in serveWith()
    // and after closeListener().
    int listener = -1; // bound and listening, not yet handed to the transport
    std::unique_ptr<http::Transport> transport;
    std::string error; // why serving failed
    // Set by the first start() or startInBackground(); a later call starts nothing and reports
    // whether an error is recorded.
    bool started = false;

    bool isStopping()
    {
        std::lock_guard lock(waitMutex);
        return stopping;
    }

    // Waits `seconds` of real time; false when the server stops meanwhile.
    bool pause(double seconds)
    {
        // wait_for() returns the predicate's value, so true there means stopping and is turned
        // round. The predicate also covers spurious wake-ups, and a stop that came before the wait
        // ends it at once.
        std::unique_lock lock(waitMutex);
        return !waitCondition.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    }

    // A path's own fault wins over the global one even when its kind is none, so setting "none" on
    // a path exempts it from a global fault. A copy is returned because the caller may wait for
    // seconds on it, long after the lock is gone.
    Fault faultFor(const std::string& path) const
    {
        std::lock_guard lock(mutex);
        auto it = faults.find(path);
        if (it != faults.end())
            return it->second;
        return globalFault.value_or(Fault{});
    }

    // Under a stall, a live room's playlist stays as the first request after the stall began
    // found it: players reload it and find nothing new.
    void holdPlaylist(const std::string& path, Reply& reply)
    {
        // Only successful playlists are frozen, so an error answered during a stall is not
        // repeated to later requests.
        std::lock_guard lock(mutex);
        if (!streamStall || path.rfind("/live/", 0) != 0 || !path.ends_with(".m3u8") || reply.httpStatus != 200)
            return;
        // The closing slash keeps room numbers apart: a stall of room 12 matches "/live/12/..."
        // but not "/live/123/...".
        if (!stallRoom.empty() && path.rfind("/live/" + stallRoom + "/", 0) != 0)
            return;
        // try_emplace() stores a copy of this reply when the path is new and leaves an older entry
        // alone, in which case the older one replaces the fresh reply.
        auto [it, fresh] = frozenPlaylists.try_emplace(path, reply);
        if (!fresh)
            reply = it->second;
    }

    // Closes the listening socket not handed over yet: connections waiting for the server are
    // refused rather than left waiting. Under serveMutex.
    void closeListener()
    {
        // Resetting to -1 makes a second call harmless; otherwise it could close a descriptor
        // number the system has since given to something else.
        if (listener >= 0) {
            ::close(listener);
            listener = -1;
        }
    }
};

namespace {

std::string kilobytes(size_t bytes)
{
    // Integer division rounds down: 1536 bytes read as "1 KB".
    return std::to_string(bytes / 1024) + " KB";
}

// A socket bound to `host`:`port` (0: a free port) and listening; -1 with the reason in `error`.
int listenOn(const std::string& host, int port, int& boundPort, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    // getaddrinfo() reports through its own return codes, which gai_strerror() explains, not
    // through errno.
    if (int failure = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); failure != 0) {
        error = "cannot resolve " + host + ": " + ::gai_strerror(failure);
        return -1;
    }
    int sock = -1;
    // A host may resolve to several addresses, of IPv4 and IPv6 alike. They are tried in order,
    // and the loop ends at the first that both binds and listens, since `sock` goes back to -1
    // after a failure.
    for (addrinfo* at = found; at && sock < 0; at = at->ai_next) {
        sock = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (sock < 0)
            continue;
        // Lets a restarted sandbox take the same port while connections of the previous run still
        // linger in TIME_WAIT.
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(sock, at->ai_addr, at->ai_addrlen) != 0 || ::listen(sock, SOMAXCONN) != 0) {
            // The message is composed before the socket is closed, because ::close() may overwrite
            // errno.
            error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
            ::close(sock);
            sock = -1;
        }
    }
    ::freeaddrinfo(found);
    if (sock < 0)
        return -1;
    // With port 0 the system picks the port, so the real one is read back from the socket.
    // sockaddr_storage is large enough for either family, and the port arrives in network byte
    // order.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        if (address.ss_family == AF_INET)
            boundPort = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            boundPort = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    // Zero would be mistaken for "not bound": bind() takes a positive port_ as the sign that the
    // socket exists.
    if (boundPort <= 0) {
        error = "cannot read the port bound on " + host;
        ::close(sock);
        return -1;
    }
    return sock;
}

LiveStreams::Options liveStreamOptions(const ServerOptions& options)
{
    LiveStreams::Options live;
    live.stillPictures = options.stillLivePictures;
    return live;
}

} // namespace

Server::Server(Options options)
    : options_(std::move(options)), store_(std::make_unique<Store>(options_.dataFolder)),
      impl_(std::make_unique<Impl>()),
      live_(std::make_unique<LiveStreams>(*store_, options_.storageFolder, liveStreamOptions(options_)))
{
    // The salt is copied into the function, which therefore does not depend on options_.
    // setSigningFunction() can replace it later.
    impl_->sign = [salt = options_.signingSalt](const kit::Json& params) { return requestSign(params, salt); };
    registerAllHandlers(router_);
    // im_ stays null when the service was not asked for, which is why each use of it elsewhere
    // tests the pointer first.
    if (options_.im) {
        ImOptions im;
        im.folder = kit::files::join(options_.storageFolder, "im");
        im.serviceSecret = options_.imServiceSecret;
        im.port = options_.imPort;
        im.server = options_.imServer;
        im.authProgram = options_.imAuthProgram;
        im_ = std::make_unique<ImService>(*store_, std::move(im), options_.imAudience, options_.imDeliveries,
                                          options_.imAnswers);
        // A live that ends says so in its room: category 9 from the service account.
        live_->addLiveEndedObserver([service = im_.get()](const kit::Json& room) {
            // A room without a chat id has nobody to tell, and an IM server that is down cannot
            // pass the message on, so the end of such a live goes unannounced.
            const std::string id = room.value("leancloudRoomId", std::string());
            if (!id.empty() && service->server().isRunning())
                service->endLive(id);
        });
    }
}

Server::~Server()
{
    // Destroying a std::thread that is still joinable terminates the process, so the threads are
    // ended and joined before the members go.
    stop();
}

void Server::startIm()
{
    // A failed IM start is reported on stderr and nothing more: HTTP goes on without it, and
    // imError() tells the reason to whoever asks. The timeline begins only after a successful
    // start.
    if (im_ && !im_->start())
        std::fprintf(stderr, "sandbox: the IM service is off: %s\n", im_->error().c_str());
    else if (im_ && options_.imTimeline)
        im_->startChatTimeline();
}

std::string Server::imError() const
{
    // An empty answer means the server is running. Otherwise the service's own error is preferred,
    // with a general sentence for when it recorded none.
    if (!im_)
        return "the IM service was not asked for";
    return im_->server().isRunning() ? std::string() : (im_->error().empty() ? "the IM server is not running" : im_->error());
}

// Turns the transport's request into a Context. The checks of the body come before any form value
// is added to the parameters, so an oversized or overlong form is refused without building its
// JSON.
void Server::handle(http::Request& request, http::Response& response)
{
    using Body = http::Request::Body;
    Context context{.store = *store_, .server = *this};
    context.method = request.method;
    context.path = request.path;
    for (const auto& [key, value] : request.query)
        addFormPair(context.params, key, value);
    for (const auto& [name, value] : request.headers)
        context.headers[lowercase(name)] = value;
    // For a request whose body is not read, the query is all there is. A body sent anyway is
    // answered with 413 and leaves no entry in the request log.
    if (!request.readsBody) {
        if (request.body == Body::refused) {
            answer(Fault{}, Reply::fail(kStatusBodyTooLarge, "请求体过大：此方法不接受请求体").withHttpStatus(413),
                   response);
            return;
        }
        serve(context, response);
        return;
    }
    const ServerLimits& limits = options_.limits;
    // A url-encoded form is counted by its separators: "a=1&b=2" has one "&" and counts as 2.
    // Empty content counts as 1. A multipart body counts its parts, files included.
    size_t pairs = request.form ? size_t(std::count(request.content.begin(), request.content.end(), '&')) + 1
                                : request.parts.size();
    if (request.body == Body::tooManyPairs || (request.body == Body::ok && pairs > limits.formPairs)) {
        Reply reply = Reply::fail(kStatusTooManyPairs, "请求参数过多：最多 " + std::to_string(limits.formPairs) + " 个")
                          .withHttpStatus(400);
        record(context, reply);
        answer(Fault{}, reply, response);
        return;
    }
    // Both outcomes answer 413, and a limit of 0 gets its own wording, since "at most 0 KB" would
    // not tell the client that the endpoint takes no body. The refusal is logged with the
    // parameters of the query.
    if (request.body == Body::tooLarge || request.body == Body::refused) {
        const size_t limit = request.bodyLimit;
        std::string message = limit == 0 ? std::string("请求体过大：此接口不接受请求体")
                                         : "请求体过大：此接口最多接受 " + kilobytes(limit);
        Reply reply = Reply::fail(kStatusBodyTooLarge, message).withHttpStatus(413);
        record(context, reply);
        answer(Fault{}, reply, response);
        return;
    }
    // A body cut off on its way is answered with 400 but not logged, unlike the two refusals
    // above.
    if (request.body == Body::incomplete) {
        answer(Fault{}, Reply::fail(kStatusMissingParameters, "请求不完整").withHttpStatus(400), response);
        return;
    }
    for (const auto& [key, value] : request.formPairs)
        addFormPair(context.params, key, value);
    // A file name is what tells an upload from an ordinary field. Field parts join the parameters
    // under the same bracket rules as form pairs, while an upload's bytes are moved rather than
    // copied.
    for (auto& part : request.parts) {
        if (part.fileName.empty())
            addFormPair(context.params, part.name, part.content);
        else
            context.files.push_back(UploadedFile{part.name, part.fileName, part.contentType, std::move(part.content)});
    }
    // The raw body is kept for everything but multipart, whose content has already been taken
    // apart. It is moved here at the end because the pair count above still reads it.
    if (request.parts.empty())
        context.body = std::move(request.content);
    serve(context, response);
}

bool Server::bind()
{
    std::lock_guard lock(impl_->serveMutex);
    // Calling again is harmless: start() and startInBackground() both call bind(), and a caller
    // may have done so earlier to learn the port.
    if (port_ > 0)
        return true;
    int port = 0;
    const int sock = listenOn(options_.host, options_.port, port, impl_->error);
    if (sock < 0)
        return false;
    impl_->listener = sock;
    port_ = port;
    // Must follow the assignment of port_, from which baseUrl() builds the address. baseUrl()
    // takes no lock itself, so it can be called while serveMutex is held.
    store_->setBaseUrl(baseUrl());
    return true;
}

// The callbacks given to the transport capture `this`, so the server must outlive the transport's
// serving; stop() sees to that by stopping it and joining the thread.
std::unique_ptr<http::Transport> Server::makeTransport(std::string& error)
{
    http::TransportOptions transport;
    transport.limits = options_.limits;
    transport.keepAliveSeconds = options_.keepAliveSeconds;
    // Decides how much body is allowed from method and path alone. Anything but POST gets 0,
    // routes marked for uploads get uploadBytes, and other POSTs, including those to unknown
    // paths, get formBytes.
    transport.bodyLimit = [this](const std::string& method, const std::string& path) -> size_t {
        if (method != "POST")
            return 0;
        const Router::Route* route = router_.find(method, path);
        return route && route->bodyLimit == BodyLimit::upload ? options_.limits.uploadBytes : options_.limits.formBytes;
    };
    transport.handler = [this](http::Request& request, http::Response& response) { handle(request, response); };
    return openHttpTransport(std::move(transport), error);
}

// Three outcomes: without a storage folder nothing is made; with samplePictures off but
// samplePicturesAhead on, a thread makes the pictures and no movies; with samplePictures on, the
// pictures are made on the calling thread, before serving begins, and the movies on a thread.
void Server::makeSamples()
{
    if (options_.storageFolder.empty())
        return;
    if (!options_.samplePictures) {
        if (!options_.samplePicturesAhead)
            return;
        // The flag is tested and the thread stored under one hold of serveMutex. stop() raises the
        // flag first and takes this lock afterwards, so either the thread is not created or stop()
        // finds it and joins it.
        std::lock_guard lock(impl_->serveMutex);
        if (impl_->isStopping())
            return;
        // A stop ends it after the picture in hand.
        impl_->samplePictures = std::thread(
            [impl = impl_.get(), folder = kit::files::join(options_.storageFolder, "samples")] {
                for (const auto& name : samplePictureNames()) {
                    if (impl->isStopping())
                        return;
                    generateSamplePicture(folder, name);
                }
            });
        return;
    }
    generateSamplePictures(kit::files::join(options_.storageFolder, "samples"));
    // A movie asked for before this thread made it is made by the request (one writer at a time).
    // A stop ends it after the movie in hand.
    std::lock_guard lock(impl_->serveMutex);
    // The same rule as for the picture thread: once stopping is seen under the lock, no thread may
    // be created, as stop() may already have collected the ones to join.
    if (impl_->isStopping())
        return;
    impl_->sampleVideos = std::thread(
        [impl = impl_.get(), folder = kit::files::join(options_.storageFolder, "samples")] {
            for (const auto& name : sampleVideoNames()) {
                if (impl->isStopping())
                    return;
                makeSampleVideo(folder, name);
            }
        });
}

// Returns false when a stop came first; the listener is then left for closeListener(). With
// onThisThread the call blocks until serving ends, otherwise it returns at once.
bool Server::serveWith(std::unique_ptr<http::Transport> transport, bool onThisThread)
{
    int sock;
    {
        std::lock_guard lock(impl_->serveMutex);
        if (impl_->isStopping())
            return false;
        // The transport is stored before serving begins so that stop() can reach it. Clearing the
        // listener in the same locked step passes the socket on, so closeListener() will not close
        // one that is being served.
        impl_->transport = std::move(transport);
        sock = impl_->listener;
        impl_->listener = -1;
        if (!onThisThread)
            impl_->thread = std::thread([transport = impl_->transport.get(), sock] { transport->serve(sock); });
    }
    // serve() blocks, so it runs after the lock is released; stop() needs serveMutex to stop the
    // transport.
    if (onThisThread)
        impl_->transport->serve(sock);
    return true;
}

void Server::fail(const std::string& error)
{
    // Takes serveMutex itself, so callers must not hold it.
    std::lock_guard lock(impl_->serveMutex);
    impl_->error = error;
    impl_->closeListener();
}

// Does everything on the calling thread except the serving: samples and the IM service are tried
// before it returns. An IM failure does not make it fail.
bool Server::start()
{
    if (!bind())
        return false;
    {
        std::lock_guard lock(impl_->serveMutex);
        // A second start does no work, and its result tells whether an error is on record.
        if (impl_->started)
            return impl_->error.empty();
        impl_->started = true;
    }
    std::string error;
    auto transport = makeTransport(error);
    if (!transport) {
        fail(error);
        return false;
    }
    makeSamples();
    if (im_)
        im_->server().clearCancel();
    startIm();
    return serveWith(std::move(transport), false);
}

// True means that the port is bound, not that requests are answered yet: until the transport
// serves, clients wait in the socket's backlog. A later failure arrives through onFailure and
// error().
bool Server::startInBackground(std::function<void()> before, std::function<void(const std::string&)> onFailure)
{
    if (!bind())
        return false;
    std::lock_guard lock(impl_->serveMutex);
    if (impl_->started)
        return impl_->error.empty();
    impl_->started = true;
    // The thread is created while serveMutex is held, so its own steps that need the lock wait
    // until this function has returned and impl_->thread is set.
    impl_->thread = std::thread([this, before = std::move(before), onFailure = std::move(onFailure)] {
        if (before)
            before();
        // `before` can take long; a stop during it ends the thread here, before any transport or
        // sample is made.
        if (impl_->isStopping())
            return;
        std::string error;
        auto transport = makeTransport(error);
        if (!transport) {
            // The error is recorded and the listener closed before the callback runs, so onFailure
            // already sees both through error() and refused connections.
            fail(error);
            if (onFailure)
                onFailure(error);
            return;
        }
        makeSamples();
        // The IM server takes a second or more to load: HTTP does not wait for it.
        if (im_)
            im_->server().clearCancel();
        // Written without serveMutex: stop() joins this thread before it looks at imStarter. The
        // same order puts stop()'s cancel() after the clearCancel() above, so a cancel is not
        // wiped out.
        impl_->imStarter = std::thread([this] { startIm(); });
        serveWith(std::move(transport), true);
    });
    return true;
}

std::string Server::error() const
{
    std::lock_guard lock(impl_->serveMutex);
    return impl_->error;
}

bool Server::run()
{
    // Blocks until the server is stopped from elsewhere, or returns false at once when it cannot
    // start.
    if (!start())
        return false;
    std::thread thread;
    {
        std::lock_guard lock(impl_->serveMutex);
        // The thread is taken out under the lock so that either run() or a concurrent stop() joins
        // it, since a thread can be joined only once.
        thread.swap(impl_->thread);
    }
    if (thread.joinable())
        thread.join();
    return true;
}

// Ends the serving, the sample threads and the IM service, in an order that lets no new thread
// slip through. A repeated call finds no threads left to join, because they were swapped out.
void Server::stop()
{
    {
        std::lock_guard lock(impl_->waitMutex);
        impl_->stopping = true;
    }
    impl_->waitCondition.notify_all();
    // The threads are moved to locals and joined after the lock is released: they take serveMutex
    // themselves in makeSamples(), serveWith() and fail(), and joining under it could wait
    // forever.
    std::thread thread, sampleVideos, samplePictures;
    {
        std::lock_guard lock(impl_->serveMutex);
        if (impl_->transport)
            impl_->transport->stop();
        impl_->closeListener();
        thread.swap(impl_->thread);
        sampleVideos.swap(impl_->sampleVideos);
        samplePictures.swap(impl_->samplePictures);
    }
    live_->stopAll();
    if (sampleVideos.joinable())
        sampleVideos.join();
    if (samplePictures.joinable())
        samplePictures.join();
    if (thread.joinable())
        thread.join();
    // Collected after the serving thread has been joined, since that thread is the one that
    // creates imStarter in a background start.
    std::thread imStarter;
    {
        std::lock_guard lock(impl_->serveMutex);
        imStarter.swap(impl_->imStarter);
    }
    // A start still under way (the server loading, the archives being filled) gives up at once.
    if (imStarter.joinable() && im_)
        im_->server().cancel();
    if (imStarter.joinable())
        imStarter.join();
    if (im_)
        im_->stop();
}

// --- Gate ----------------------------------------------------------------------------------------

void Gate::open()
{
    {
        // The flag changes under the mutex, so a request between its test and its wait cannot miss
        // it; waking the others after the release spares them an immediate wait for the lock.
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

bool Gate::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

// Counts the requests waiting in pass() at this moment, so a caller can tell that a request has
// arrived before it opens the gate.
size_t Gate::held() const
{
    std::lock_guard lock(mutex_);
    return held_;
}

// True when the gate was opened, false when the server stopped first. Waiting gives up the mutex,
// so open() and other requests get through. stopping() is called with this gate's mutex held and
// must not call back into the gate.
bool Gate::pass(const std::function<bool()>& stopping)
{
    std::unique_lock lock(mutex_);
    ++held_;
    // The server's stop does not know the gates: a held request looks at it now and then.
    while (!open_ && !stopping())
        opened_.wait_for(lock, std::chrono::milliseconds(20));
    --held_;
    return open_;
}

std::string Server::baseUrl() const
{
    // Meaningful after bind(), which sets port_ to the port really bound when the options asked
    // for 0.
    return "http://" + options_.host + ":" + std::to_string(port_);
}

void Server::setSigningFunction(SigningFunction function)
{
    // A signature check already under way keeps the copy it took and finishes with the earlier
    // function.
    std::lock_guard lock(impl_->mutex);
    impl_->sign = std::move(function);
}

void Server::setFault(const std::string& path, Fault fault)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults[path] = fault;
}

size_t Server::heldByFaults() const
{
    return impl_->heldByFaults.load();
}

void Server::setGlobalFault(Fault fault)
{
    std::lock_guard lock(impl_->mutex);
    impl_->globalFault = fault;
}

void Server::applyFault(const FaultSpec& spec)
{
    // An empty path means the whole server; faultFor() falls back on that fault for paths without
    // one of their own.
    if (spec.path.empty())
        setGlobalFault(spec.fault);
    else
        setFault(spec.path, spec.fault);
}

void Server::clearFaults()
{
    // The flags are read and lowered under the lock, but the IM server is dealt with after it is
    // released: starting it takes time, and each request needs the same mutex. Requests already
    // waiting hold their own copy of the fault and are not released by this.
    bool imDown = false;
    bool imSlow = false;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->faults.clear();
        impl_->globalFault.reset();
        impl_->streamStall = false;
        impl_->stallRoom.clear();
        impl_->frozenPlaylists.clear();
        imDown = std::exchange(impl_->imDownByFault, false);
        imSlow = std::exchange(impl_->imSlowByFault, false);
    }
    if (imSlow && im_ && !imDown)
        im_->server().setAnswerDelay(0);
    if (imDown && im_ && !im_->startServerAgain())
        std::fprintf(stderr, "sandbox: the IM server did not start again: %s\n", im_->server().error().c_str());
}

// Takes "kind" or "kind:number" and acts at once, rather than storing a fault for later requests.
// On failure it returns false with the reason in `error`.
bool Server::applyImOrStreamFault(const std::string& text, std::string& error)
{
    std::string kind = text;
    std::string argument;
    if (auto colon = text.find(':'); colon != std::string::npos) {
        kind = text.substr(0, colon);
        argument = text.substr(colon + 1);
        // "im-drop:" with nothing after the colon is refused rather than read as "everyone", which
        // is what "im-drop" without a colon means.
        if (argument.empty() || argument.size() > 20 ||
            !std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            error = "a fault's member or room is a number: " + text;
            return false;
        }
        if (kind == "im-down" || kind == "im-up" || kind == "im-restart") {
            error = "\"" + kind + "\" names nobody";
            return false;
        }
    }
    // Handled before the IM checks because it needs no IM service. Clearing the kept playlists
    // makes a renewed stall freeze the current state, not that of the stall before.
    if (kind == "stall") {
        std::lock_guard lock(impl_->mutex);
        impl_->streamStall = true;
        impl_->stallRoom = argument;
        impl_->frozenPlaylists.clear();
        return true;
    }
    if (!isImOrStreamFault(kind)) {
        error = "unknown fault \"" + kind + "\" (one of " + imFaultKindNames() + ")";
        return false;
    }
    if (!im_) {
        error = "the sandbox runs no IM service";
        return false;
    }
    ImServer& server = im_->server();
    if (kind == "im-down") {
        im_->killServer();
        // The lock is taken after the kill, so requests are not held up by it. The flag tells
        // clearFaults() that it has a server to start again.
        std::lock_guard lock(impl_->mutex);
        impl_->imDownByFault = true;
        return true;
    }
    if (kind == "im-up" || kind == "im-restart") {
        // The two kinds differ in this kill alone; after it both lower the flag and start the
        // server.
        if (kind == "im-restart")
            im_->killServer();
        {
            std::lock_guard lock(impl_->mutex);
            impl_->imDownByFault = false;
        }
        if (!im_->startServerAgain()) {
            error = server.error();
            return false;
        }
        return true;
    }
    if (kind == "im-slow") {
        // "im-slow" gives 4000 ms and "im-slow:250" gives 250. "im-slow:70000" is cut to 60000,
        // and "im-slow:123456" goes there directly, as std::stoi is called with five digits at
        // most and cannot overflow.
        constexpr int kDefaultMs = 4000;
        constexpr int kLongestMs = 60000;
        // (at most 20 digits, checked above: more than 5 is past the longest anyway)
        const int ms = argument.empty()       ? kDefaultMs
                       : argument.size() > 5 ? kLongestMs
                                             : std::min(std::stoi(argument), kLongestMs);
        if (!server.setAnswerDelay(ms)) {
            error = "the IM server cannot answer slowly";
            return false;
        }
        std::lock_guard lock(impl_->mutex);
        // "im-slow:0" takes the delay away again, so it leaves clearFaults() nothing to undo.
        impl_->imSlowByFault = ms > 0;
        return true;
    }
    // im-drop and im-token: the named member, or every member logged in now.
    std::set<std::string> members;
    // Held as a local copy, so ending sessions in the loop below does not disturb what is being
    // walked through.
    const auto sessions = store_->sessions();
    for (const auto& [token, member] : sessions) {
        if (argument.empty() || std::to_string(member) == argument)
            members.insert(std::to_string(member));
    }
    // A named member is dropped even without a session in the store. The set makes sure that a
    // member with several sessions is dropped once.
    if (!argument.empty())
        members.insert(argument);
    // Sessions end before the connections are dropped, so a member who reconnects at once already
    // has no session in the store.
    if (kind == "im-token") {
        for (const auto& [token, member] : sessions) {
            if (members.count(std::to_string(member)))
                store_->endSession(token);
        }
    }
    for (const auto& member : members)
        server.drop(member);
    return true;
}

bool isImOrStreamFault(const std::string& text)
{
    // Looks at the part before the colon alone; the number after it is judged by
    // applyImOrStreamFault(). A kind added there must be added here and in imFaultKindNames() too.
    std::string kind = text.substr(0, text.find(':'));
    return kind == "im-down" || kind == "im-up" || kind == "im-restart" || kind == "im-drop" || kind == "im-token" ||
           kind == "im-slow" || kind == "stall";
}

const char* imFaultKindNames()
{
    return "im-down, im-up, im-restart, im-drop[:MEMBER], im-token[:MEMBER], im-slow[:MS], stall[:ROOM]";
}

std::vector<RequestRecord> Server::requests() const
{
    // The records are copied out under the lock, because other requests may drop old ones from the
    // log at any moment.
    std::lock_guard lock(impl_->mutex);
    return {impl_->log.begin(), impl_->log.end()};
}

std::vector<RequestRecord> Server::requests(const std::string& path) const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<RequestRecord> out;
    for (const auto& record : impl_->log) {
        if (record.path == path)
            out.push_back(record);
    }
    return out;
}

std::optional<RequestRecord> Server::lastRequest(const std::string& path) const
{
    std::lock_guard lock(impl_->mutex);
    // Searched from the newest end, so the first match is the latest request.
    for (auto it = impl_->log.rbegin(); it != impl_->log.rend(); ++it) {
        if (it->path == path)
            return *it;
    }
    return std::nullopt;
}

void Server::clearRequests()
{
    std::lock_guard lock(impl_->mutex);
    // The log, its sizes and their total have to be emptied together, or later evictions would
    // subtract sizes of records that are gone.
    impl_->log.clear();
    impl_->logSizes.clear();
    impl_->logBytes = 0;
}

std::vector<kit::Json> Server::monitorPackets() const
{
    // The texts are copied under the lock and parsed after it, so a large collection does not hold
    // up requests. A text that does not parse becomes a null value and keeps its place in the
    // order.
    std::deque<std::string> texts;
    {
        std::lock_guard lock(impl_->mutex);
        texts = impl_->packets;
    }
    std::vector<kit::Json> out;
    for (const auto& text : texts) {
        auto packet = kit::json::parse(text);
        out.push_back(packet ? std::move(*packet) : kit::Json());
    }
    return out;
}

// Bytes that are not valid UTF-8 are replaced while the packet is written out; by default dump()
// would throw on them.
void Server::addMonitorPacket(const kit::Json& packet)
{
    // Kept as text: a packet's parsed form takes several times the memory of its text.
    std::string text = packet.dump(-1, ' ', false, kit::Json::error_handler_t::replace);
    const size_t budget = options_.limits.monitorBytes;
    std::lock_guard lock(impl_->mutex);
    impl_->packetBytes += text.size();
    impl_->packets.push_back(std::move(text));
    // The oldest packets go first and the newest is spared. With a budget of 100 and packets of 60
    // and 50 bytes, the total of 110 drops the 60 and leaves 50.
    while (impl_->packets.size() > 1 && impl_->packetBytes > budget) {
        impl_->packetBytes -= impl_->packets.front().size();
        impl_->packets.pop_front();
    }
    // Reached when the newest packet alone exceeds the budget; it is not kept either, which leaves
    // the list empty.
    if (impl_->packetBytes > budget) {
        impl_->packetBytes = 0;
        impl_->packets.clear();
    }
}

void Server::clearMonitorPackets()
{
    std::lock_guard lock(impl_->mutex);
    impl_->packets.clear();
    impl_->packetBytes = 0;
}

namespace {

struct ByteRange {
    size_t first = 0;
    size_t last = 0; // inclusive
};

// The one range of a "Range: bytes=..." header within `size` bytes. Nullopt when the header asks
// for no single range answered with a part (several ranges, another unit or an unreadable text:
// the whole answer goes); `unsatisfiable` when it starts past the end.
std::optional<ByteRange> byteRange(const std::string& header, size_t size, bool& unsatisfiable)
{
    // Set on each call, so the caller can tell a nullopt that means "send the whole" from one that
    // means 416.
    unsatisfiable = false;
    const std::string unit = "bytes=";
    if (!header.starts_with(unit) || header.find(',') != std::string::npos)
        return std::nullopt;
    std::string spec = header.substr(unit.size());
    auto dash = spec.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    std::string from = spec.substr(0, dash), to = spec.substr(dash + 1);
    auto digits = [](const std::string& s) {
        // Eighteen digits stay below 10^18, which fits a 64-bit number, so std::stoull cannot
        // overflow on text that passes.
        return !s.empty() && s.size() <= 18 &&
               std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    if (from.empty()) {
        // The last N bytes.
        if (!digits(to))
            return std::nullopt;
        // Of 1000 bytes, "bytes=-200" gives 800 to 999. A suffix longer than the file gives the
        // whole file, while a suffix of 0 or an empty file is unsatisfiable.
        size_t suffix = std::stoull(to);
        if (suffix == 0 || size == 0) {
            unsatisfiable = true;
            return std::nullopt;
        }
        suffix = std::min(suffix, size);
        return ByteRange{size - suffix, size - 1};
    }
    if (!digits(from) || (!to.empty() && !digits(to)))
        return std::nullopt;
    size_t first = std::stoull(from);
    // For an empty file `size - 1` wraps round, but any start is then at or past the end and the
    // check below returns before `last` is used.
    size_t last = to.empty() ? size - 1 : std::stoull(to);
    // A reversed range such as "500-100" counts as unreadable, so the whole answer goes instead of
    // a 416.
    if (!to.empty() && last < first)
        return std::nullopt;
    if (first >= size) {
        unsatisfiable = true;
        return std::nullopt;
    }
    // An end past the file is pulled back: "bytes=990-2000" of 1000 bytes becomes 990 to 999.
    return ByteRange{first, std::min(last, size - 1)};
}

} // namespace

// A whole file's answer to a request for one byte range becomes the part (206, Content-Range), or
// 416 for a range past its end, so players seek in what the sandbox serves.
void Server::applyByteRange(const Context& context, Reply& reply)
{
    // The name is looked up in lower case because handle() stores header names that way. Replies
    // without raw content, such as JSON envelopes, and those that are not 200 are left whole.
    auto header = context.headers.find("range");
    if (header == context.headers.end() || !reply.raw || reply.httpStatus != 200 ||
        (context.method != "GET" && context.method != "HEAD"))
        return;
    bool unsatisfiable = false;
    auto range = byteRange(header->second, reply.raw->size(), unsatisfiable);
    // Taken before the content is cleared or cut, since Content-Range has to name the full size in
    // both cases.
    std::string total = std::to_string(reply.raw->size());
    if (unsatisfiable) {
        reply.raw->clear();
        reply.httpStatus = 416;
        reply.headers.emplace_back("Content-Range", "bytes */" + total);
        return;
    }
    if (!range)
        return;
    *reply.raw = reply.raw->substr(range->first, range->last - range->first + 1);
    // For "bytes=0-99" of 1000 bytes the content is now the first 100 and the header reads "bytes
    // 0-99/1000"; the inclusive end is why the length adds 1.
    reply.httpStatus = 206;
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                    std::to_string(range->last) + "/" + total);
}

void Server::serve(Context& context, http::Response& response)
{
    Fault fault = impl_->faultFor(context.path);
    if (fault.delay > 0 || fault.gate) {
        ++impl_->heldByFaults;
        // The delay runs before the gate, and a stop during the delay skips the gate. Both waits
        // end on a stop, so they do not keep stop() waiting for the serving thread.
        const bool go = (fault.delay <= 0 || impl_->pause(fault.delay)) &&
                        (!fault.gate || fault.gate->pass([impl = impl_.get()] { return impl->isStopping(); }));
        --impl_->heldByFaults;
        // The server is stopping: no handler runs, nothing is logged and the response stays as it
        // came.
        if (!go)
            return;
    }
    // The handler runs whatever the fault's kind, so a request answered with a false 500 still has
    // its effect on the store. The log, too, gets the handler's real reply and not the damaged
    // one.
    Reply reply = dispatch(context);
    // Comes before the byte range is cut, because the frozen copy must be the whole playlist with
    // status 200.
    impl_->holdPlaylist(context.path, reply);
    applyByteRange(context, reply);
    record(context, reply);
    answer(fault, reply, response);
    // Added after answer(), so the header is there whichever fault shaped the rest. Two methods
    // give a value like "GET, POST".
    if (reply.httpStatus == kStatusMethodNotAllowed) {
        std::string allowed;
        for (const auto& method : router_.methodsFor(context.path))
            allowed += (allowed.empty() ? "" : ", ") + method;
        response.headers.emplace_back("Allow", allowed);
    }
}

Reply Server::dispatch(Context& context)
{
    const Router::Route* route = router_.find(context.method, context.path);
    // A path known under another method is told apart from an unknown one, so the client learns
    // that its method is wrong rather than its address.
    if (!route && !router_.methodsFor(context.path).empty())
        return Reply::fail(kStatusMethodNotAllowed, "请求方法不被允许：" + context.method).withHttpStatus(405);
    if (!route)
        return Reply::fail(kStatusUnknownPath, "接口不存在");
    // Open routes skip the common parameters, the signature and the login, and their handlers see
    // no userId from here.
    if (route->access == Access::open)
        return route->handler(context);
    if (auto refusal = checkCommon(context))
        return *refusal;
    // An unknown or expired token is no error by itself: userId becomes 0, and only routes that
    // require a login refuse it.
    context.loginToken = context.param("loginToken");
    if (!context.loginToken.empty())
        context.userId = store_->userForToken(context.loginToken).value_or(0);
    if (route->access == Access::login && context.userId == 0)
        return Reply::fail(kStatusLoginExpired, "登录信息已失效，请重新登录");
    // A "notice" the handler put in itself is kept, and raw content or an envelope that is not an
    // object gets none.
    Reply reply = route->handler(context);
    // A signed-in member's answers carry the unread counts, as the real server's do.
    if (context.userId != 0 && !reply.raw && reply.envelope.is_object() && !reply.envelope.contains("notice"))
        reply.withNotice(community::noticeCountsFor(*store_, context.userId));
    return reply;
}

// Nullopt means the request passes. Presence is checked first, then the app token, then the
// signature, so the first failure decides the message.
std::optional<Reply> Server::checkCommon(const Context& context) const
{
    for (const char* key : kCommonParameters) {
        if (!context.params.contains(key))
            return Reply::fail(kStatusMissingParameters, "缺少公共参数");
    }
    if (context.param("token") != options_.appToken)
        return Reply::fail(kStatusWrongSignature, "应用标识错误");
    // The signature cannot cover itself, so it is taken out of a copy; the handler's parameters
    // keep it.
    kit::Json unsigned_ = context.params;
    std::string sign = context.param("sign");
    unsigned_.erase("sign");
    SigningFunction signer;
    {
        // Copied under the lock and called outside it, so slow signing does not block other
        // requests and a replacement meanwhile does no harm.
        std::lock_guard lock(impl_->mutex);
        signer = impl_->sign;
    }
    // One matching candidate is enough to accept the request.
    for (const auto& candidate : signatureCandidates(unsigned_)) {
        if (signer(candidate) == sign)
            return std::nullopt;
    }
    return Reply::fail(kStatusWrongSignature, "签名错误");
}

namespace {

// The text cut to at most `bytes`, at a character boundary, with a mark when something went.
std::string cut(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut steps back to where
    // one begins. "aé" is 3 bytes; cut at 2 it would split the é, so `end` falls to 1 and the
    // result is "a…[3 bytes]".
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "…[" + std::to_string(text.size()) + " bytes]";
}

// Cuts every text of the value; adds the bytes kept to `size`.
void cutTexts(kit::Json& value, size_t bytes, size_t& size)
{
    // Works in place through a reference and calls itself for lists and objects. The size is added
    // after cutting, so it includes the mark, which makes a shortened text a little longer than
    // `bytes`.
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        if (text.size() > bytes)
            text = cut(text, bytes);
        size += text.size();
    } else if (value.is_structured()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (value.is_object())
                size += it.key().size();
            cutTexts(*it, bytes, size);
        }
    }
    // A flat allowance for each value, containers and numbers included, so that a request with
    // many tiny values still weighs something in the log's budget.
    size += 16;
}

// Shortens the record as well as measuring it, so it has to run before the record is stored; the
// result is an estimate of what it occupies.
size_t recordSize(RequestRecord& record, const ServerLimits& limits)
{
    size_t size = record.method.size() + record.path.size() + sizeof(RequestRecord);
    record.body = cut(record.body, limits.logBodyBytes);
    size += record.body.size();
    for (auto& file : record.files) {
        file.data = cut(file.data, limits.logBodyBytes);
        size += file.data.size() + file.fieldName.size() + file.fileName.size() + file.contentType.size();
    }
    for (const auto& [name, value] : record.headers)
        size += name.size() + value.size();
    cutTexts(record.params, limits.logTextBytes, size);
    return size;
}

} // namespace

void Server::record(const Context& context, const Reply& reply)
{
    const ServerLimits& limits = options_.limits;
    // A limit of 0 switches the log off before anything is copied.
    if (limits.logRequests == 0)
        return;
    RequestRecord record;
    record.method = context.method;
    record.path = context.path;
    record.params = context.params;
    record.headers = context.headers;
    record.body = context.body;
    record.files = context.files;
    record.httpStatus = reply.httpStatus;
    if (!reply.raw && reply.envelope.is_object())
        record.status = reply.envelope.value("status", 0);
    // Cutting and measuring happen before the lock is taken, as a large request would otherwise
    // hold up the others.
    size_t size = recordSize(record, limits);
    std::lock_guard lock(impl_->mutex);
    impl_->log.push_back(std::move(record));
    impl_->logBytes += size;
    impl_->logSizes.push_back(size);
    // Both limits are enforced from the oldest end. Unlike the monitor packets, the newest record
    // is not spared: one larger than logBytes on its own is dropped here too.
    while (!impl_->log.empty() && (impl_->log.size() > limits.logRequests || impl_->logBytes > limits.logBytes)) {
        impl_->logBytes -= impl_->logSizes.front();
        impl_->logSizes.pop_front();
        impl_->log.pop_front();
    }
}

// Writes the reply in the shape the fault asks for. Of all the kinds, only none passes on the
// reply's own headers, so a damaged answer to a range request has no Content-Range.
void Server::answer(const Fault& fault, const Reply& reply, http::Response& response)
{
    std::string body = reply.body();
    const std::string type = reply.contentType;
    response.status = reply.httpStatus;
    response.contentType = type;
    const auto text = [&response](int status, std::string content, std::string contentType) {
        response.status = status;
        response.content = std::move(content);
        response.contentType = std::move(contentType);
    };
    switch (fault.kind) {
    case Fault::Kind::none:
        response.content = std::move(body);
        for (const auto& header : reply.headers)
            response.headers.push_back(header);
        return;
    case Fault::Kind::http500:
        text(500, "<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
        return;
    case Fault::Kind::http404: text(404, "<html><body><h1>404 Not Found</h1></body></html>", "text/html"); return;
    case Fault::Kind::loginExpired:
        text(200, Reply::fail(kStatusLoginExpired, "登录信息已失效，请重新登录").body(),
             "application/json; charset=utf-8");
        return;
    case Fault::Kind::emptyBody: text(200, "", "application/json; charset=utf-8"); return;
    case Fault::Kind::malformedJson:
        // Keeps the reply's own status and breaks off inside a list, so the client meets the
        // failure in its JSON parser and not at the status check.
        text(response.status, "{\"status\":200,\"msg\":\"成功\",\"data\":{\"list\":[1,2,",
             "application/json; charset=utf-8");
        return;
    case Fault::Kind::drop:
        // Announces the full length and then delivers nothing, so the client sees the connection
        // fail after the headers.
        response.length = body.size();
        response.provider = [](size_t, std::string&) { return false; };
        return;
    case Fault::Kind::truncated:
        response.length = body.size();
        // The body is captured by copy because the provider is called after this function has
        // returned. It gives the first half at offset 0 and then ends: of 1000 announced bytes,
        // 500 arrive.
        response.provider = [body](size_t offset, std::string& piece) {
            if (offset != 0)
                return false;
            piece.assign(body.data(), body.size() / 2);
            return true;
        };
        return;
    case Fault::Kind::trickle:
        response.length = body.size();
        // The first piece goes at once, the others each after a pause that a stop cuts short. Ten
        // bytes in pieces of 4 go out as 4, 4 and 2; a piece size of 0 is raised to 1, or the
        // offset would never advance.
        response.provider = [body, fault, impl = impl_.get()](size_t offset, std::string& piece) {
            if (offset != 0 && !impl->pause(fault.trickleInterval))
                return false;
            size_t count = std::min(std::max<size_t>(fault.tricklePiece, 1), body.size() - offset);
            piece.assign(body.data() + offset, count);
            return true;
        };
        return;
    }
}

const char* faultKindNames()
{
    // Shown in the message for an unknown kind; it has to list the same names as the table in
    // parseFaultSpec().
    return "500, 404, 700, malformed, empty, drop, truncated, slow, trickle, none";
}

// Reads "kind" or "kind:/path"; without a path the fault is meant for every path. A negative
// `delay` stands for "not given".
std::optional<FaultSpec> parseFaultSpec(const std::string& text, double delay, std::string& error)
{
    using Kind = Fault::Kind;
    static const std::map<std::string, Kind> kinds = {
        {"500", Kind::http500},         {"404", Kind::http404},
        {"700", Kind::loginExpired},    {"malformed", Kind::malformedJson},
        {"empty", Kind::emptyBody},     {"drop", Kind::drop},
        {"truncated", Kind::truncated}, {"slow", Kind::none},
        {"trickle", Kind::trickle},     {"none", Kind::none},
    };
    // Beyond the client's 10 s request time-out, so that a slow answer never arrives in time.
    constexpr double kSlowDelay = 12;
    FaultSpec spec;
    std::string kind = text;
    // The split is at the first colon, so a path may itself contain colons.
    if (auto colon = text.find(':'); colon != std::string::npos) {
        kind = text.substr(0, colon);
        spec.path = text.substr(colon + 1);
        if (spec.path.empty() || spec.path[0] != '/') {
            error = "the path of a fault starts with '/': " + text;
            return std::nullopt;
        }
    }
    auto it = kinds.find(kind);
    if (it == kinds.end()) {
        error = "unknown fault \"" + kind + "\" (one of " + faultKindNames() + ")";
        return std::nullopt;
    }
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused as well.
    if (!(delay < 3600)) {
        error = "a fault's delay is under an hour";
        return std::nullopt;
    }
    spec.fault.kind = it->second;
    // "slow" without a delay waits 12 s and other kinds wait 0. A given delay applies to any kind:
    // "500" with 3 waits 3 s and then answers 500, while "slow" with 0 does not wait at all.
    spec.fault.delay = delay >= 0 ? delay : (kind == "slow" ? kSlowDelay : 0);
    return spec;
}

} // namespace sandbox
