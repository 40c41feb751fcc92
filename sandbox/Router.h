#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Json.h"

namespace sandbox {

class Store;
class Server;

// A file part of a multipart request.
struct UploadedFile {
    std::string fieldName;
    std::string fileName;
    std::string contentType;
    std::string data;
};

// What a handler sees of one request. `params` holds the form parameters as the client encoded
// them, read back into JSON: texts, `key[]` pairs as lists of texts, `key[sub]` as dictionaries.
struct Context {
    std::string method;
    std::string path;
    kit::Json params = kit::Json::object();
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;
    std::vector<UploadedFile> files;
    // The member behind "loginToken" when it names a live session; 0 otherwise.
    int64_t userId = 0;
    std::string loginToken;
    Store& store;
    Server& server;

    std::string param(const std::string& key) const;
    int64_t intParam(const std::string& key, int64_t fallback = 0) const;
    bool has(const std::string& key) const { return params.contains(key); }
};

// A handler's answer: the envelope {"status","msg","data"} with optional "notice", or a raw body.
struct Reply {
    int httpStatus = 200;
    kit::Json envelope; // used when `raw` is not set
    std::optional<std::string> raw;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers; // extra headers of the answer

    static Reply ok(kit::Json data = "", std::string msg = "成功");
    static Reply fail(int status, std::string msg, kit::Json data = "");
    static Reply bytes(std::string body, std::string contentType, int httpStatus = 200);
    static Reply json(const kit::Json& value, int httpStatus = 200);
    Reply& withNotice(kit::Json notice);
    Reply& withHttpStatus(int status);

    std::string body() const;
};

// Who may call a path.
enum class Access {
    open,    // no common parameters or signature (file serving, uploads, the monitor collector)
    signed_, // common parameters and a valid signature
    login,   // signed, and "loginToken" must name a live session (else status 700)
};

using Handler = std::function<Reply(Context&)>;

// Which body limit of the server (ServerLimits) a route's requests have.
enum class BodyLimit {
    form,   // forms and small bodies
    upload, // file uploads
};

// Handlers by method and exact path. Paths under a registered prefix ("/storage/") can be served by
// one prefix handler, for GET. A route answers only its own method; HEAD goes where GET goes.
class Router final {
public:
    struct Route {
        std::string method; // "GET", "POST", or "*" for both
        Access access = Access::signed_;
        Handler handler;
        BodyLimit bodyLimit = BodyLimit::form;
    };

    // One handler per path and method: registering a second one for a method the path already
    // answers stops the program (two handlers of one path, the later silently winning, hid which
    // one served). Tests that stand in for a route say so with replace.
    void get(const std::string& path, Access access, Handler handler);
    void post(const std::string& path, Access access, Handler handler);
    void any(const std::string& path, Access access, Handler handler);
    // Puts a handler in place of the path's routes for the method ("GET", "POST" or "*" for both).
    void replace(const std::string& method, const std::string& path, Access access, Handler handler);
    void prefix(const std::string& pathPrefix, Access access, Handler handler);
    // Gives the routes of the path the body limit (every route starts with BodyLimit::form).
    void setBodyLimit(const std::string& path, BodyLimit limit);

    // The route for a request, or null.
    const Route* find(const std::string& method, const std::string& path) const;
    // The methods the path answers ("GET", "POST"), empty for a path nobody serves.
    std::vector<std::string> methodsFor(const std::string& path) const;
    std::vector<std::string> paths() const;

private:
    void add(const std::string& path, Route route);
    std::map<std::string, std::vector<Route>> routes_;
    std::vector<std::pair<std::string, Route>> prefixes_;
};

} // namespace sandbox
