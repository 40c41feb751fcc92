#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/base/Json.h"
#include "kit/net/Error.h"

namespace kit::net {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Bytes moved so far and the expected total (-1 when unknown). fractionCompleted() never divides
// by zero: an unknown or zero total gives 0 until the transfer ends.
struct Progress {
    int64_t completed = 0;
    int64_t total = -1;

    double fractionCompleted() const;
    bool operator==(const Progress&) const = default;
};
using ProgressHandler = std::function<void(const Progress&)>;

struct Response {
    long statusCode = 0;
    std::string url;      // the final address after redirects
    Headers headers;      // of the last response, in arrival order
    std::string body;     // empty when the body went to a file
    std::string filePath; // the download destination, when there was one

    // Case-insensitive lookup; empty when absent.
    std::string header(std::string_view name) const;
    // The media type of Content-Type, lower-case, without parameters ("application/json").
    std::string mimeType() const;
};

// One part of a multipart body carrying a file.
struct FormFile {
    std::string name;     // the form field name
    std::string fileName; // sent as the part's file name
    std::string mimeType = "application/octet-stream";
    std::string data;
};

struct Request {
    std::string method = "GET";
    std::string url;
    Headers headers;
    std::string body;
    // A multipart/form-data body made of these fields and files (used when `multipart` is set or
    // `files` is not empty; `body` is then ignored).
    std::vector<std::pair<std::string, std::string>> formFields;
    std::vector<FormFile> files;
    bool multipart = false;
    // Seconds without any transfer before the request fails with kURLErrorTimedOut; 0 takes the
    // session's value.
    double timeoutInterval = 0;
    // When set, the body is written to this file (atomically, on success only) instead of memory.
    std::string downloadPath;
};

// A running request. cancel() ends it with kURLErrorCancelled; the completion still runs once.
class Task final {
public:
    explicit Task(uint64_t identifier) : identifier_(identifier) {}
    uint64_t identifier() const { return identifier_; }
    void cancel();

private:
    uint64_t identifier_;
};

using DataCompletion = std::function<void(const Response& response, const std::optional<Error>& error)>;
// `json` is set on success (an object or a list; nullopt for an empty body), `error` on failure.
using JsonCompletion =
    std::function<void(const std::optional<Json>& json, const std::optional<Error>& error, const Response& response)>;

// The platform's JSON response reading: a status outside 200-299, a content type other than
// application/json, text/json or text/javascript, or a body that is not a JSON object or list is an
// error (never an exception). An empty body reads as no JSON and no error.
std::pair<std::optional<Json>, std::optional<Error>> readJsonResponse(const Response& response);
// The error readJsonResponse gives for a body that is not a JSON object or list.
Error jsonReadingError();

// An answer taken as JSON text but not read: `body` is the text, moved out of the response (whose
// body is then empty), when the status and the content type are those readJsonResponse accepts;
// empty with the error otherwise. A blank body comes as it is, without an error. The caller reads
// the text, reporting a body that is not a JSON object or list with jsonReadingError().
using JsonTextCompletion =
    std::function<void(std::string body, const std::optional<Error>& error, const Response& response)>;

namespace detail {
// What a task hands its response to: the response may be taken apart.
using ResponseSink = std::function<void(Response& response, const std::optional<Error>& error)>;
} // namespace detail

struct SessionConfiguration {
    double timeoutInterval = 10.0; // seconds without transfer before a request times out
    Headers headers;               // sent with every request
};

// An HTTP session over libcurl. All sessions share one network thread; completions and progress
// reports run on the main run loop, in order (every progress report before its completion).
// Connections are kept alive and reused between requests. HTTPS verifies certificates.
class HttpSession final : public std::enable_shared_from_this<HttpSession> {
public:
    using Configuration = SessionConfiguration;

    static std::shared_ptr<HttpSession> create(Configuration configuration = {});
    explicit HttpSession(Configuration configuration);
    ~HttpSession();

    const Configuration& configuration() const { return configuration_; }
    double timeoutInterval() const { return configuration_.timeoutInterval; }
    void setTimeoutInterval(double seconds) { configuration_.timeoutInterval = seconds; }

    // The general request; the other operations are built on it.
    std::shared_ptr<Task> dataTask(Request request, DataCompletion completion, ProgressHandler uploadProgress = {},
                                   ProgressHandler downloadProgress = {});

    // GET with the parameters in the query; POST with a form-encoded body. Answers are read by
    // readJsonResponse.
    std::shared_ptr<Task> GET(const std::string& url, const Json& params, JsonCompletion completion);
    std::shared_ptr<Task> POST(const std::string& url, const Json& params, JsonCompletion completion);
    // The same requests with the answer's text handed over unread (see JsonTextCompletion), for a
    // caller that reads it straight into its models.
    std::shared_ptr<Task> GETText(const std::string& url, const Json& params, JsonTextCompletion completion);
    std::shared_ptr<Task> POSTText(const std::string& url, const Json& params, JsonTextCompletion completion);

    // A multipart POST of the text fields and the files, with upload progress; JSON answer.
    std::shared_ptr<Task> upload(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                                 std::vector<FormFile> files, ProgressHandler uploadProgress,
                                 JsonCompletion completion);

    // A GET whose raw body goes to memory (empty `destinationPath`) or to a file, with download
    // progress. Any status outside 200-299 is an error. The completion may take the response apart
    // (move the body out): it is the response's last reader.
    using DownloadCompletion = std::function<void(Response& response, const std::optional<Error>& error)>;
    std::shared_ptr<Task> download(const std::string& url, const std::string& destinationPath,
                                   ProgressHandler downloadProgress, DownloadCompletion completion);

    // Cancels every running request of this session.
    void cancelAll();

    // Requests of every session whose completion has not yet run on the main loop (started,
    // running, or answered and waiting in the main loop's queue) and whose address contains
    // `urlPart` (every request when empty). Zero means every such answer has been handled.
    static size_t unfinishedTaskCount(std::string_view urlPart = {});

private:
    std::shared_ptr<Task> start(Request request, detail::ResponseSink completion, ProgressHandler uploadProgress,
                                ProgressHandler downloadProgress);

    Configuration configuration_;
    uint64_t sessionId_;
};

// A program's start: after holdNetworkSetUp() the network thread, once started, waits before it sets
// libcurl up (maps it and the libraries it brings, its global set-up, the multi handle) until
// releaseNetworkSetUp() is called or `maxSeconds` have passed, whichever comes first, so that this
// work does not run beside the first frame. Requests made meanwhile wait for it and then go out as
// usual, in the order they were made (a cancel made meanwhile still ends its request as cancelled);
// their timeouts count from then. A thread already set up is not held; a stop while held ends the
// thread without setting libcurl up. Either call may come from any thread; a release without a hold
// does nothing.
void holdNetworkSetUp(double maxSeconds);
void releaseNetworkSetUp();
// Waits on the calling thread while the set-up is held (until releaseNetworkSetUp() or the hold's
// time is up; at once when nothing is held): for other work that, like the network's set-up, should
// not run beside the first frame.
void waitForNetworkSetUp();

// The program's end (after kit::dispatch::end): stops the network thread and joins it; transfers
// under way end unfinished, their completions never run, and a request made later is dropped unsent.
void endNetwork();

} // namespace kit::net
