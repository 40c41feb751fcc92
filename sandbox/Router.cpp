/*
 * Maps a request's method and path to a handler and builds the answer that handler gives. Routes
 * are registered first by exact path or by prefix; find() then picks one, asking the exact paths
 * before the prefixes. A Reply carries either a JSON envelope or a raw body, and body() turns
 * whichever is set into the bytes to send. methodsFor() follows the same lookup order as find(),
 * so the two must change together.
 */
#include "sandbox/Router.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>

#include "kit/base/Text.h"

namespace sandbox {

std::string Context::param(const std::string& key) const
{
    auto it = params.find(key);
    // A list or dictionary parameter reads as empty text, because get<std::string>() would throw
    // on it.
    if (it == params.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

int64_t Context::intParam(const std::string& key, int64_t fallback) const
{
    // The fallback stands in only for a missing key. A key that is present is always converted,
    // even when its text is empty.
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

// The status goes into the envelope only: the HTTP status stays 200 unless withHttpStatus()
// changes it.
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
    // Compact output (-1) with UTF-8 left unescaped (false).
    return value.dump(-1, ' ', false, kit::Json::error_handler_t::replace);
}

} // namespace

Reply Reply::json(const kit::Json& value, int httpStatus)
{
    return bytes(safeDump(value), "application/json; charset=utf-8", httpStatus);
}

Reply& Reply::withNotice(kit::Json notice)
{
    // Changes the envelope only, so the notice does not show in a reply that has a raw body.
    envelope["notice"] = std::move(notice);
    return *this;
}

Reply& Reply::withHttpStatus(int status)
{
    httpStatus = status;
    return *this;
}

std::string Reply::body() const
{
    // Tests whether raw is set, not whether it has text: an empty raw body still wins over the
    // envelope.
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
    prefixes_.emplace_back(pathPrefix, Route{"GET", access, std::move(handler)});
}

void Router::setBodyLimit(const std::string& path, BodyLimit limit)
{
    // Reaches only the routes the path has at this moment. One added or put in by replace()
    // afterwards starts with the form limit, so call this last.
    for (auto& route : routes_[path])
        route.bodyLimit = limit;
}

void Router::add(const std::string& path, Route route)
{
    auto& list = routes_[path];
    for (const auto& existing : list) {
        // GET and POST can share a path, but "*" overlaps with both: get() followed by any() on
        // one path aborts.
        if (existing.method == route.method || existing.method == "*" || route.method == "*") {
            std::fprintf(stderr, "sandbox: a second %s handler for %s\n", route.method.c_str(), path.c_str());
            std::abort();
        }
    }
    list.push_back(std::move(route));
}

void Router::replace(const std::string& method, const std::string& path, Access access, Handler handler)
{
    auto& list = routes_[path];
    // Replacing "GET" also removes a "*" route, and the path then no longer answers POST unless it
    // is registered again.
    std::erase_if(list, [&](const Route& r) { return r.method == method || r.method == "*" || method == "*"; });
    list.push_back(Route{method, access, std::move(handler)});
}

namespace {

bool answers(const Router::Route& route, const std::string& method)
{
    // "*" is not every method: a PUT or DELETE matches no route.
    if (route.method == "*")
        return method == "GET" || method == "HEAD" || method == "POST";
    return route.method == method || (method == "HEAD" && route.method == "GET");
}

} // namespace

const Router::Route* Router::find(const std::string& method, const std::string& path) const
{
    // A known path asked with another method is refused (405): a password sent as a GET would
    // travel in the address and land in every log on the way.
    auto it = routes_.find(path);
    if (it != routes_.end()) {
        for (const auto& route : it->second) {
            if (answers(route, method))
                return &route;
        }
        // A path known exactly never falls through to the prefixes, even when one of them would
        // match.
        return nullptr;
    }
    // Prefixes are tried in the order they were registered and the first match decides, not the
    // longest.
    for (const auto& [pathPrefix, route] : prefixes_) {
        if (path.starts_with(pathPrefix))
            return answers(route, method) ? &route : nullptr;
    }
    return nullptr;
}

std::vector<std::string> Router::methodsFor(const std::string& path) const
{
    std::vector<std::string> out;
    auto add = [&](const Route& route) {
        // HEAD is not listed, though answers() accepts it wherever GET is.
        for (const char* method : {"GET", "POST"}) {
            if (answers(route, method) && std::find(out.begin(), out.end(), method) == out.end())
                out.push_back(method);
        }
    };
    if (auto it = routes_.find(path); it != routes_.end()) {
        for (const auto& route : it->second)
            add(route);
        return out;
    }
    for (const auto& [pathPrefix, route] : prefixes_) {
        if (path.starts_with(pathPrefix)) {
            add(route);
            break;
        }
    }
    return out;
}

std::vector<std::string> Router::paths() const
{
    std::vector<std::string> out;
    for (const auto& [path, routes] : routes_)
        out.push_back(path);
    return out;
}

} // namespace sandbox
