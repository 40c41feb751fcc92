#include "sandbox/Router.h"

#include "kit/base/Text.h"

namespace sandbox {

std::string Context::param(const std::string& key) const
{
    auto it = params.find(key);
    if (it == params.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

int64_t Context::intParam(const std::string& key, int64_t fallback) const
{
    if (!has(key))
        return fallback;
    return kit::longLongValue(param(key));
}

Reply Reply::ok(kit::Json data, std::string msg)
{
    Reply reply;
    reply.envelope = kit::Json{{"status", 200}, {"msg", std::move(msg)}, {"data", std::move(data)}};
    return reply;
}

Reply Reply::fail(int status, std::string msg, kit::Json data)
{
    Reply reply;
    reply.envelope = kit::Json{{"status", status}, {"msg", std::move(msg)}, {"data", std::move(data)}};
    return reply;
}

Reply Reply::bytes(std::string body, std::string contentType, int httpStatus)
{
    Reply reply;
    reply.raw = std::move(body);
    reply.contentType = std::move(contentType);
    reply.httpStatus = httpStatus;
    return reply;
}

namespace {

// Texts that came from a client may hold invalid UTF-8; they are written with U+FFFD, never thrown on.
std::string safeDump(const kit::Json& value)
{
    return value.dump(-1, ' ', false, kit::Json::error_handler_t::replace);
}

} // namespace

Reply Reply::json(const kit::Json& value, int httpStatus)
{
    return bytes(safeDump(value), "application/json; charset=utf-8", httpStatus);
}

Reply& Reply::withNotice(kit::Json notice)
{
    envelope["notice"] = std::move(notice);
    return *this;
}

std::string Reply::body() const
{
    if (raw)
        return *raw;
    return safeDump(envelope);
}

void Router::get(const std::string& path, Access access, Handler handler)
{
    add(path, Route{"GET", access, std::move(handler)});
}

void Router::post(const std::string& path, Access access, Handler handler)
{
    add(path, Route{"POST", access, std::move(handler)});
}

void Router::any(const std::string& path, Access access, Handler handler)
{
    add(path, Route{"*", access, std::move(handler)});
}

void Router::prefix(const std::string& pathPrefix, Access access, Handler handler)
{
    prefixes_.emplace_back(pathPrefix, Route{"*", access, std::move(handler)});
}

void Router::add(const std::string& path, Route route)
{
    auto& list = routes_[path];
    std::erase_if(list, [&](const Route& r) { return r.method == route.method; });
    list.push_back(std::move(route));
}

const Router::Route* Router::find(const std::string& method, const std::string& path) const
{
    auto it = routes_.find(path);
    if (it != routes_.end()) {
        for (const auto& route : it->second) {
            if (route.method == method || route.method == "*")
                return &route;
        }
        // A known path asked with another method is still answered by its handler: the client
        // decides GET or POST per endpoint and the sample server is lenient about it.
        return &it->second.front();
    }
    for (const auto& [pathPrefix, route] : prefixes_) {
        if (path.starts_with(pathPrefix))
            return &route;
    }
    return nullptr;
}

std::vector<std::string> Router::paths() const
{
    std::vector<std::string> out;
    for (const auto& [path, routes] : routes_)
        out.push_back(path);
    return out;
}

} // namespace sandbox
