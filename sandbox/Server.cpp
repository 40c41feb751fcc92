#include "sandbox/Server.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "kit/base/Files.h"
#include "sandbox/SamplePictures.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

namespace {

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Form keys nest at most this many brackets deep ("a[b][c]" is two); a deeper key stays whole, so
// no request can build a value deeper than the JSON reader and writers accept.
constexpr size_t kMaxFormKeyDepth = 32;

// Splits "a[b][]" into {"a", "b", ""}; a malformed name, or one nested deeper than the limit, stays
// whole. One pass over the key.
std::vector<std::string> keyPath(const std::string& key)
{
    auto open = key.find('[');
    if (open == std::string::npos || open == 0 || key.back() != ']')
        return {key};
    std::vector<std::string> path{key.substr(0, open)};
    size_t at = open;
    while (at < key.size()) {
        if (key[at] != '[' || path.size() > kMaxFormKeyDepth)
            return {key};
        auto close = key.find(']', at);
        if (close == std::string::npos)
            return {key};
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
    kit::Json* node = &params;
    for (const std::string& head : path) {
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

constexpr const char* kCommonParameters[] = {"platform", "_timestamp", "token", "mode", "sign"};

} // namespace

void addFormPair(kit::Json& params, const std::string& key, const std::string& value)
{
    auto path = keyPath(key);
    if (path.size() == 1) {
        params[key] = value;
        return;
    }
    assign(params, path, value);
}

struct Server::Impl {
    httplib::Server http;
    std::thread thread;
    mutable std::mutex mutex;
    std::map<std::string, Fault> faults;
    std::optional<Fault> globalFault;
    std::vector<RequestRecord> log;
    std::vector<kit::Json> packets;
    SigningFunction sign;

    std::mutex waitMutex;
    std::condition_variable waitCondition;
    bool stopping = false;

    // Waits `seconds` of real time; false when the server stops meanwhile.
    bool pause(double seconds)
    {
        std::unique_lock lock(waitMutex);
        return !waitCondition.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    }

    Fault faultFor(const std::string& path) const
    {
        std::lock_guard lock(mutex);
        auto it = faults.find(path);
        if (it != faults.end())
            return it->second;
        return globalFault.value_or(Fault{});
    }
};

Server::Server(Options options) : options_(std::move(options)), store_(std::make_unique<Store>(options_.dataFolder)), impl_(std::make_unique<Impl>())
{
    impl_->sign = [salt = options_.signingSalt](const kit::Json& params) { return requestSign(params, salt); };
    registerAllHandlers(router_);

    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        Context context{.store = *store_, .server = *this};
        context.method = request.method;
        context.path = request.path;
        for (const auto& [key, value] : request.params)
            addFormPair(context.params, key, value);
        for (const auto& [name, part] : request.files) {
            if (part.filename.empty())
                addFormPair(context.params, name, part.content);
            else
                context.files.push_back(UploadedFile{name, part.filename, part.content_type, part.content});
        }
        for (const auto& [name, value] : request.headers)
            context.headers[lowercase(name)] = value;
        if (request.files.empty())
            context.body = request.body;

        Fault fault = impl_->faultFor(request.path);
        if (fault.delay > 0 && !impl_->pause(fault.delay))
            return;
        Reply reply = dispatch(context);
        record(context, reply);
        answer(fault, reply, response);
    };
    impl_->http.Get(".*", handler);
    impl_->http.Post(".*", handler);
}

Server::~Server()
{
    stop();
}

bool Server::start()
{
    impl_->http.set_keep_alive_timeout(options_.keepAliveSeconds);
    impl_->http.set_tcp_nodelay(true); // headers and body go out as separate writes
    if (options_.port == 0)
        port_ = impl_->http.bind_to_any_port(options_.host);
    else
        port_ = impl_->http.bind_to_port(options_.host, options_.port) ? options_.port : -1;
    if (port_ <= 0)
        return false;
    store_->setBaseUrl(baseUrl());
    if (options_.samplePictures && !options_.storageFolder.empty())
        generateSamplePictures(kit::files::join(options_.storageFolder, "samples"));
    impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
    // stop() only reaches a server that has entered its accept loop.
    for (int i = 0; i < 2000 && !impl_->http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool Server::run()
{
    if (!impl_->thread.joinable() && !start())
        return false;
    impl_->thread.join();
    return true;
}

void Server::stop()
{
    {
        std::lock_guard lock(impl_->waitMutex);
        impl_->stopping = true;
    }
    impl_->waitCondition.notify_all();
    impl_->http.stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
}

std::string Server::baseUrl() const
{
    return "http://" + options_.host + ":" + std::to_string(port_);
}

void Server::setSigningFunction(SigningFunction function)
{
    std::lock_guard lock(impl_->mutex);
    impl_->sign = std::move(function);
}

void Server::setFault(const std::string& path, Fault fault)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults[path] = fault;
}

void Server::setGlobalFault(Fault fault)
{
    std::lock_guard lock(impl_->mutex);
    impl_->globalFault = fault;
}

void Server::clearFaults()
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
    impl_->globalFault.reset();
}

std::vector<RequestRecord> Server::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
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
    for (auto it = impl_->log.rbegin(); it != impl_->log.rend(); ++it) {
        if (it->path == path)
            return *it;
    }
    return std::nullopt;
}

void Server::clearRequests()
{
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
}

std::vector<kit::Json> Server::monitorPackets() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->packets;
}

void Server::addMonitorPacket(kit::Json packet)
{
    std::lock_guard lock(impl_->mutex);
    impl_->packets.push_back(std::move(packet));
}

Reply Server::dispatch(Context& context)
{
    const Router::Route* route = router_.find(context.method, context.path);
    if (!route)
        return Reply::fail(kStatusUnknownPath, "接口不存在");
    if (route->access == Access::open)
        return route->handler(context);
    if (auto refusal = checkCommon(context))
        return *refusal;
    context.loginToken = context.param("loginToken");
    if (!context.loginToken.empty())
        context.userId = store_->userForToken(context.loginToken).value_or(0);
    if (route->access == Access::login && context.userId == 0)
        return Reply::fail(kStatusLoginExpired, "登录信息已失效，请重新登录");
    Reply reply = route->handler(context);
    // A signed-in member's answers carry the unread counts, as the real server's do.
    if (context.userId != 0 && !reply.raw && reply.envelope.is_object() && !reply.envelope.contains("notice"))
        reply.withNotice(kit::json::dictionary(store_->get("notice"), "counts"));
    return reply;
}

std::optional<Reply> Server::checkCommon(const Context& context) const
{
    for (const char* key : kCommonParameters) {
        if (!context.params.contains(key))
            return Reply::fail(kStatusMissingParameters, "缺少公共参数");
    }
    if (context.param("token") != options_.appToken)
        return Reply::fail(kStatusWrongSignature, "应用标识错误");
    kit::Json unsigned_ = context.params;
    std::string sign = context.param("sign");
    unsigned_.erase("sign");
    SigningFunction signer;
    {
        std::lock_guard lock(impl_->mutex);
        signer = impl_->sign;
    }
    for (const auto& candidate : signatureCandidates(unsigned_)) {
        if (signer(candidate) == sign)
            return std::nullopt;
    }
    return Reply::fail(kStatusWrongSignature, "签名错误");
}

void Server::record(const Context& context, const Reply& reply)
{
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
    std::lock_guard lock(impl_->mutex);
    impl_->log.push_back(std::move(record));
}

void Server::answer(const Fault& fault, const Reply& reply, httplib::Response& response)
{
    std::string body = reply.body();
    const std::string type = reply.contentType;
    response.status = reply.httpStatus;
    switch (fault.kind) {
    case Fault::Kind::none:
        response.set_content(body, type);
        return;
    case Fault::Kind::http500:
        response.status = 500;
        response.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
        return;
    case Fault::Kind::malformedJson:
        response.set_content("{\"status\":200,\"msg\":\"成功\",\"data\":{\"list\":[1,2,", "application/json; charset=utf-8");
        return;
    case Fault::Kind::drop:
        response.set_content_provider(body.size(), type, [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    case Fault::Kind::truncated:
        response.set_content_provider(body.size(), type, [body](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset != 0)
                return false;
            sink.write(body.data(), body.size() / 2);
            return true;
        });
        return;
    case Fault::Kind::trickle:
        response.set_content_provider(body.size(), type, [body, fault, impl = impl_.get()](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset != 0 && !impl->pause(fault.trickleInterval))
                return false;
            size_t count = std::min(std::max<size_t>(fault.tricklePiece, 1), body.size() - offset);
            sink.write(body.data() + offset, count);
            return true;
        });
        return;
    }
}

} // namespace sandbox
