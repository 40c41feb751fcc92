/*
 * Sends a block of data as a multipart form to the configured host and turns the outcome into one
 * UploadResponseInfo for the caller. putData refuses an upload without a host or token before it
 * reaches the session; otherwise it hands the form over, and the session's callback fills in
 * status, time, error and answer. The host must be set before the first upload.
 */
#include "kit/net/UploadManager.h"

#include <chrono>

#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"

namespace kit::net {

namespace {

constexpr const char* kUploadErrorDomain = "kit.net.upload";
constexpr const char* kRefusedText = "上传失败，请重试";

std::string hostOf(const std::string& url)
{
    auto scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    auto end = url.find('/', start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

// configuration_ is declared before session_ and so is set first; the session's timeout must come
// from the member, as the parameter has been moved from.
UploadManager::UploadManager(Configuration configuration)
    : configuration_(std::move(configuration)),
      session_(HttpSession::create(SessionConfiguration{.timeoutInterval = configuration_.timeoutInterval}))
{}

void UploadManager::setTimeoutInterval(double seconds)
{
    // The getter reads the configuration but the session applies the limit, so both must change
    // together.
    configuration_.timeoutInterval = seconds;
    session_->setTimeoutInterval(seconds);
}

UploadManager& UploadManager::shared()
{
    static UploadManager manager(Configuration{});
    return manager;
}

void UploadManager::resetSharedForTesting()
{
    auto& manager = shared();
    manager.setUploadHost("");
    manager.setTimeoutInterval(Configuration{}.timeoutInterval);
}

void UploadManager::putData(const std::string& data, const std::string& key, const std::string& token,
                            Completion completion, const UploadOption& option)
{
    if (configuration_.uploadHost.empty() || token.empty()) {
        UploadResponseInfo info;
        info.error = Error{kUploadErrorDomain, -4,
                           configuration_.uploadHost.empty() ? "未设置上传地址" : "上传凭证为空"};
        // Posted, not called here, so the completion does not run inside putData; statusCode keeps
        // its default -1.
        RunLoop::main().post([completion, info, key] {
            if (completion)
                completion(info, key, std::nullopt);
        });
        return;
    }
    std::vector<std::pair<std::string, std::string>> fields{{"token", token}, {"key", key}};
    for (const auto& [name, value] : option.params)
        fields.emplace_back(name, value);
    auto started = std::chrono::steady_clock::now();
    std::string host = hostOf(configuration_.uploadHost);
    ProgressHandler progress;
    if (option.progress) {
        progress = [report = option.progress, key](const Progress& value) { report(key, value.fractionCompleted()); };
    }
    session_->upload(
        configuration_.uploadHost, fields, {FormFile{"file", key, option.mimeType, data}}, std::move(progress),
        [completion, key, host, started](const std::optional<Json>& json, const std::optional<Error>& error,
                                         const Response& response) {
            UploadResponseInfo info;
            info.host = host;
            info.duration = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            info.statusCode = response.statusCode > 0 ? static_cast<int>(response.statusCode) : -1;
            info.error = error;
            std::optional<Json> answer = json;
            // When the session delivered no JSON but an answer came, the body is tried here; only
            // a JSON object counts, so an array leaves the answer empty.
            if (!answer && response.statusCode > 0) {
                std::optional<Json> parsed = json::parseInPlace(response.body);
                if (parsed && parsed->is_object())
                    answer = std::move(parsed);
            }
            // A refusal reads the same whatever the service wrote: its own message is an internal
            // text (in English, naming keys and tokens), never one to show a member.
            if (info.statusCode > 0 && info.statusCode != 200)
                info.error = Error{kUploadErrorDomain, info.statusCode, kRefusedText};
            if (completion)
                completion(info, key, answer);
        });
}

} // namespace kit::net
