// The sandbox's HTTP layer as a module (sandbox/HttpTransport.h): cpp-httplib's server with the
// sandbox's connection handling (HttpFrontEnd), reading each request's body within its limits and
// handing the server plain requests and answers.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "sandbox/HttpTransport.h"
#include "sandbox/http/HttpFrontEnd.h"

namespace sandbox::http {

namespace {

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool announcesBody(const httplib::Request& request)
{
    if (request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos)
        return true;
    return request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0";
}

// Reads the body (its multipart parts, or the whole text) within the limit the connection layer
// set for the route.
void readBody(const httplib::ContentReader& reader, const httplib::Request& from, const ServerLimits& limits,
              Request& request)
{
    const RequestBodyState* state = HttpFrontEnd::current();
    request.bodyLimit = state ? state->limit : limits.formBytes;
    if (state && state->refused) {
        request.body = Request::Body::refused;
        return;
    }
    if (!announcesBody(from))
        return;
    const size_t limit = request.bodyLimit;
    size_t total = 0;
    bool over = false, tooMany = false;
    bool ok;
    if (from.is_multipart_form_data()) {
        ok = reader(
            [&](const httplib::MultipartFormData& part) {
                if (request.parts.size() >= limits.formPairs) {
                    tooMany = true;
                    return false;
                }
                request.parts.push_back(Part{part.name, part.filename, part.content_type, part.content});
                return true;
            },
            [&](const char* data, size_t length) {
                total += length;
                if (total > limit) {
                    over = true;
                    return false;
                }
                request.parts.back().content.append(data, length);
                return true;
            });
    } else {
        // The announced length, within the limit, is taken at once (no doubling copies as it grows).
        const std::string announced = from.get_header_value("Content-Length");
        if (!announced.empty())
            request.content.reserve(std::min<size_t>(std::strtoull(announced.c_str(), nullptr, 10), limit));
        ok = reader([&](const char* data, size_t length) {
            if (request.content.size() + length > limit) {
                over = true;
                return false;
            }
            request.content.append(data, length);
            return true;
        });
    }
    if (!ok)
        request.body = over      ? Request::Body::tooLarge
                       : tooMany ? Request::Body::tooManyPairs
                                 : Request::Body::incomplete;
}

Request requestFrom(const httplib::Request& from)
{
    Request request;
    request.method = from.method;
    request.path = from.path;
    request.query.assign(from.params.begin(), from.params.end());
    request.headers.assign(from.headers.begin(), from.headers.end());
    return request;
}

// Byte ranges are the server's to answer (a 206 with the part it cut out): cpp-httplib would cut
// the part out of that part again, and out of a whole answer under a 200. The request object is
// cpp-httplib's own, not const where it lives.
void answer(const httplib::Request& request, Response& from, httplib::Response& response)
{
    const_cast<httplib::Request&>(request).ranges.clear();
    response.status = from.status;
    for (auto& [name, value] : from.headers)
        response.set_header(name, value);
    if (!from.provider) {
        response.set_content(std::move(from.content), from.contentType);
        return;
    }
    response.set_content_provider(
        from.length, from.contentType,
        [provider = std::move(from.provider)](size_t offset, size_t, httplib::DataSink& sink) {
            std::string piece;
            if (!provider(offset, piece))
                return false;
            sink.write(piece.data(), piece.size());
            return true;
        });
}

class FrontEndTransport final : public Transport {
public:
    explicit FrontEndTransport(TransportOptions options)
        : options_(std::move(options)), http_(options_.limits, options_.keepAliveSeconds, options_.bodyLimit)
    {
        auto withoutBody = [this](const httplib::Request& from, httplib::Response& response) {
            Request request = requestFrom(from);
            const RequestBodyState* state = HttpFrontEnd::current();
            if (state && state->refused)
                request.body = Request::Body::refused;
            Response out;
            options_.handler(request, out);
            answer(from, out, response);
        };
        auto withBody = [this](const httplib::Request& from, httplib::Response& response,
                               const httplib::ContentReader& reader) {
            Request request = requestFrom(from);
            request.readsBody = true;
            readBody(reader, from, options_.limits, request);
            if (request.body != Request::Body::ok) {
                // What was not read stays behind on the connection.
                if (RequestBodyState* state = HttpFrontEnd::current())
                    state->closeAfter = true;
            }
            request.form =
                lowercase(from.get_header_value("Content-Type")).starts_with("application/x-www-form-urlencoded");
            if (request.body == Request::Body::ok && request.form) {
                httplib::Params pairs;
                httplib::detail::parse_query_text(request.content, pairs);
                request.formPairs.assign(pairs.begin(), pairs.end());
            }
            Response out;
            options_.handler(request, out);
            answer(from, out, response);
        };
        http_.Get(".*", withoutBody);
        http_.Options(".*", withoutBody);
        http_.Post(".*", withBody);
        // These read no body: the connection layer refuses any they announce.
        auto noBody = [withoutBody](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader&) { withoutBody(request, response); };
        http_.Put(".*", noBody);
        http_.Patch(".*", noBody);
        http_.Delete(".*", noBody);
        http_.set_keep_alive_timeout(static_cast<time_t>(options_.keepAliveSeconds));
        http_.set_tcp_nodelay(true); // headers and body go out as separate writes
    }

    ~FrontEndTransport() override { http_.stopServing(); }

    void serve(int listener) override { http_.serveListener(listener); }
    void stop() override { http_.stopServing(); }

private:
    TransportOptions options_;
    HttpFrontEnd http_;
};

std::unique_ptr<Transport> makeFrontEndTransport(TransportOptions options)
{
    return std::make_unique<FrontEndTransport>(std::move(options));
}

} // namespace

} // namespace sandbox::http

extern "C" __attribute__((visibility("default"))) const sandbox::http::Module* kiv_sandbox_http_module()
{
    static const sandbox::http::Module module{sandbox::http::kModuleVersion, &sandbox::http::makeFrontEndTransport};
    return &module;
}
