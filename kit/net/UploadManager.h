#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/base/Json.h"
#include "kit/net/Error.h"
#include "kit/net/HttpSession.h"

namespace kit::net {

// What the object-storage service said about one upload.
struct UploadResponseInfo {
    // The HTTP status; -1 when no answer came (transport failure, timeout, cancel).
    int statusCode = -1;
    // Set on every failure: the transport error, or for a refusal (an HTTP status other than 200)
    // the uploader's own text, "上传失败，请重试" (the service's message is not for members).
    std::optional<Error> error;
    std::string host;
    double duration = 0; // seconds

    bool isOK() const { return statusCode == 200 && !error; }
};

struct UploadOption {
    std::string mimeType = "application/octet-stream";
    // Extra form fields sent with the upload (the service's "x:" variables).
    std::map<std::string, std::string> params;
    // Upload progress of the key as a fraction from 0 to 1.
    std::function<void(const std::string& key, double percent)> progress;
};

// The object-storage uploader: a multipart POST of the fields "token", "key" and "file" to the
// upload host that the settings name, answered with JSON. Every upload ends in exactly one call of
// its completion on the main run loop, also when the host is missing, refuses, or does not answer
// (requests are bounded by the timeout, so a lost answer cannot hang a caller).
class UploadManager final {
public:
    using Completion = std::function<void(const UploadResponseInfo& info, const std::string& key,
                                          const std::optional<Json>& response)>;

    struct Configuration {
        std::string uploadHost;      // the full upload URL
        double timeoutInterval = 60; // seconds without progress before an upload fails
    };

    explicit UploadManager(Configuration configuration);

    // The application's uploader; its host is set from the settings at start-up.
    static UploadManager& shared();
    // The shared uploader back to a new process's: no host, the default timeout.
    static void resetSharedForTesting();
    void setUploadHost(std::string url) { configuration_.uploadHost = std::move(url); }
    const std::string& uploadHost() const { return configuration_.uploadHost; }
    // Seconds without progress before an upload fails with the timeout error (-1001).
    void setTimeoutInterval(double seconds);
    double timeoutInterval() const { return configuration_.timeoutInterval; }

    void putData(const std::string& data, const std::string& key, const std::string& token, Completion completion,
                 const UploadOption& option = {});

private:
    Configuration configuration_;
    std::shared_ptr<HttpSession> session_;
};

} // namespace kit::net
