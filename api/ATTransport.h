#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"
#include "kit/base/LazyJson.h"
#include "kit/net/Error.h"

// The road the facades send on. The API layer only describes requests; the application's request
// client installs itself here at start-up (TQRpcClient::installTransport) and does the sending:
// server address, common parameters, signature, decoding, the login check and the notice counts.
class ATTransport {
public:
    enum class Method { get, post };

    // The decoded result (nothing on failure or for an unknown class name), the transport error,
    // and the raw JSON answer (null when there is none; its tree is built only when it is read, so
    // a completion that does not read it costs no tree). Runs on the main thread.
    using Completion = std::function<void(kit::Object result, std::optional<kit::Error> error, kit::LazyJson json)>;

    virtual ~ATTransport() = default;

    // Sends `params` to `path`; the answer decodes into the class registered as `resultClass`.
    virtual void send(Method method, const std::string& path, kit::Json params, const std::string& resultClass,
                      Completion completion) = 0;

    // The transport the facades use (replacing the one before); null removes it.
    static void install(std::shared_ptr<ATTransport> transport);
    // The installed transport; null when none is.
    static std::shared_ptr<ATTransport> installed();
};
