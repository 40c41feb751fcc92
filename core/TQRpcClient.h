#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/ATTransport.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"
#include "kit/net/Error.h"

// The one road to the application's API server: joins the server address and the path, adds the
// common parameters and the signature, sends a GET or a POST through the shared session (10 s),
// decodes the answer into the named result class, handles status 700 for the whole application,
// passes the "notice" counts to the red-dot service and completes on the main thread.
//
// Answers are decoded straight from their text (kit/base/ReflectionDocument.h), the status and the
// notice read from the same document; the completion's raw JSON is built from the text only when
// it is read, and the text goes with it. Text only the tree reader can decide goes through the
// tree, with the same outcome.
class TQRpcClient final {
public:
    // The decoded result (nothing on failure or for an unknown class name), the transport error,
    // and the raw JSON answer (null when there is none).
    using Completion = ATTransport::Completion;
    // Receives every answer's "notice" element (none when the answer has none or an empty one).
    using NoticeHandler = std::function<void(const std::optional<kit::Json>& notice)>;

    // Makes this client the transport of the API layer's facades (start-up; tests). Idempotent.
    static void installTransport();
    // Where processNotice hands the counts: the red-dot service installs itself here at start-up.
    // With none installed the counts are dropped.
    static void setNoticeHandler(NoticeHandler handler);

    static void requestWithGet(const std::string& path, kit::Json params, const std::string& resultClass,
                               Completion completion);
    static void requestWithPost(const std::string& path, kit::Json params, const std::string& resultClass,
                                Completion completion);

    // What the client does with the body of an answer the session took (status 200-299, a JSON
    // content type): a blank body completes with a null answer, a body that is not a JSON object or
    // list fails as a transport error (reported for `url`), anything else is decoded into
    // `resultClass`, checked for status 700, its notice handed on, and completed. Runs on the
    // calling thread (the main one in the app; benches call it directly).
    static void completeWithAnswerText(const std::string& url, std::string body, const std::string& resultClass,
                                       const Completion& completion);

    // A copy of `params` (an object, or null for none) with the common parameters and "sign".
    static kit::Json packetParams(const kit::Json& params);

    // False when the answer says the login expired (status 700) and that has been handled.
    static bool checkLogin(const kit::Json& json);
    // Hands the answer's "notice" element to the notice handler (also when there is none).
    static void processNotice(const kit::Json& json);

    // A raw GET of `url` outside the API conventions (no common parameters, no signature), as the
    // system has it: the method text is not used. On success the completion gets the JSON as result
    // and raw JSON; a failure shows the error's domain as a toast and calls nothing back.
    static void requestWithMethod(const std::string& method, const std::string& url, kit::Json params,
                                  Completion completion);

    // What a failure toast says when the answer brought no message of its own.
    static constexpr const char* kGenericFailureText = "请求失败";

    TQRpcClient() = delete;
};
