/*
 * Builds signed requests for the application's API server, sends them through the shared session
 * and turns each answer into one completion call. A request goes from requestWithGet,
 * requestWithPost or the facades' transport into sendRequest, which adds the common parameters and
 * hands the answer's text to completeWithAnswerText. That method decodes straight from the text
 * where it can and falls back to a JSON tree where it can't; both ways check the login status
 * first, then deliver the notice, then complete. Failures meet in finishFailure. The shared state
 * here is the notice handler, kept behind a mutex. requestWithMethod stands apart and uses neither
 * the signature nor the shared session.
 */
#include "core/TQRpcClient.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>

#include "core/AppDelegate.h"
#include "api/AppSettings.h"
#include "core/DTJsonDecoder.h"
#include "core/KQUserManager.h"
#include "core/KQUtilSign.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQHttpManager.h"
#include "core/XQNetWorkTool.h"
#include "core/XQServerUrl.h"
#include "kit/base/Clock.h"
#include "kit/base/Log.h"
#include "kit/base/ReflectionDocument.h"
#include "kit/base/Text.h"
#include "kit/net/HttpSession.h"
#include "kit/services/DeviceIdentifier.h"
#include "kit/base/Json.h"

namespace {

// Compared with the "status" field inside the JSON body, not with the HTTP status code of the
// response.
constexpr int kLoginExpiredStatus = 700;

// Guards gNoticeHandler. It is held only while the handler is copied or replaced, not while it
// runs.
std::mutex gNoticeMutex;
TQRpcClient::NoticeHandler gNoticeHandler;

// The facades' transport: every request goes through the client's own road.
class RequestClientTransport final : public ATTransport {
public:
    void send(Method method, const std::string& path, kit::Json params, const std::string& resultClass,
              Completion completion) override
    {
        // Every method other than get is sent as a POST, so a new Method value would need its own
        // branch here.
        if (method == Method::get)
            TQRpcClient::requestWithGet(path, std::move(params), resultClass, std::move(completion));
        else
            TQRpcClient::requestWithPost(path, std::move(params), resultClass, std::move(completion));
    }
};

// The clock counts seconds as a floating-point number; multiplying by 1000 and casting drops what
// is left below a millisecond, so 1.5 becomes "1500".
std::string millisecondsText()
{
    auto ms = static_cast<uint64_t>(kit::Clock::now() * 1000.0);
    return kit::unsignedText(ms);
}

// A "status" value read as the platform reads it: a number through its decimal text, a text by
// its leading integer.
int64_t statusValue(const kit::Json& status)
{
    // A text such as "700 expired" still counts as 700, because only the leading integer is read.
    if (status.is_string())
        return kit::integerValue(status.get_ref<const std::string&>());
    if (status.is_number_float())
        return kit::integerValue(kit::doubleText(status.get<double>()));
    // This test has to come before is_number_integer, which is also true for unsigned numbers;
    // they would otherwise be read through the signed branch.
    if (status.is_number_unsigned())
        return kit::integerValue(kit::unsignedText(status.get<uint64_t>()));
    if (status.is_number_integer())
        return status.get<int64_t>();
    if (status.is_boolean())
        return status.get<bool>() ? 1 : 0;
    // Null, objects and lists land here and count as status 0, which checkLoginStatus lets pass.
    return 0;
}

// The answer's "status" (0 when there is none).
int64_t statusOf(const kit::Json& json)
{
    // A list or a null answer has no fields to search, so it gets status 0 and passes the login
    // check.
    if (!json.is_object())
        return 0;
    auto it = json.find("status");
    return it == json.end() ? 0 : statusValue(*it);
}

// False when the status says the login expired, after handling it for the whole application.
bool checkLoginStatus(int64_t status)
{
    if (status != kLoginExpiredStatus)
        return true;
    auto& users = KQUserManager::sharedInstance();
    // The login state has to be read before logout() below. The toast and the guest view appear
    // only for a user who was still logged in, while logout() runs for every expired answer.
    if (users.isLogin()) {
        KQUtil::showText("登录信息已失效，请重新登录", nullptr);
        AppDelegate::shared()->showGuestView(true, true);
    }
    users.logout();
    return false;
}

// The answer's "notice" element when it says something (not missing, null or an empty text).
std::optional<kit::Json> noticeValue(const kit::Json& notice)
{
    if (notice.is_null() || (notice.is_string() && notice.get_ref<const std::string&>().empty()))
        return std::nullopt;
    return notice;
}

void deliverNotice(const std::optional<kit::Json>& notice)
{
    // The handler is copied under the lock and called after its release, so it may itself call
    // setNoticeHandler without deadlocking on this non-recursive mutex. A handler replaced in
    // between can still receive this one notice.
    TQRpcClient::NoticeHandler handler;
    {
        std::lock_guard lock(gNoticeMutex);
        handler = gNoticeHandler;
    }
    if (handler)
        handler(notice);
}

// Completes an answer that exists as a JSON tree: a blank body or one the document reader handed
// back. Without a completion neither the status nor the notice is looked at. With an expired login
// the completion is not called, so callers can't rely on it to end a waiting state.
void finishSuccess(const std::string& resultClass, const TQRpcClient::Completion& completion, const kit::Json& json)
{
    XQHttpManager::sharedInstance().setNetworkActivityIndicatorVisible(false);
    kit::Object result = DTJsonDecoder::decoder().decodeWithClassName(resultClass, json);
    if (!completion)
        return;
    if (!TQRpcClient::checkLogin(json))
        return;
    TQRpcClient::processNotice(json);
    completion(std::move(result), std::nullopt, std::make_shared<const kit::Json>(json));
}

// What the walk over an answer's document reads: everything the completion needs but the tree.
struct AnswerReading {
    // Stays null when the registry doesn't know the result class name; the status and notice are
    // read all the same.
    const kit::ClassInfo* cls = nullptr;
    bool container = false; // an object or a list, the only answers the platform accepts
    kit::Object result;
    // Keeps its 0 for list answers, which therefore pass the login check.
    int64_t status = 0;
    std::optional<kit::Json> notice;
    kit::Json outline; // for readers of the answer's first levels (kit::LazyJson::outline)
};

// Callback for readDocumentInPlace; context must point to the AnswerReading that
// completeWithAnswerText keeps on its stack. It copies what is needed into that struct during the
// walk. A bare number or text leaves container false, which the caller turns into a failure.
void readAnswerDocument(const kit::reflect::DocValue& root, void* context)
{
    auto& reading = *static_cast<AnswerReading*>(context);
    namespace doc = kit::reflect::doc;
    const bool object = doc::isObject(root);
    reading.container = object || doc::isList(root);
    if (!reading.container)
        return;
    reading.result = DTJsonDecoder::decoder().decodeDocumentWithClass(reading.cls, root);
    reading.outline = doc::outline(root, kit::LazyJson::kOutlineDepth);
    if (!object)
        return;
    const doc::Fields fields(root);
    // Both start as null, which statusValue reads as 0 and noticeValue as no notice.
    kit::Json status, notice;
    doc::decodeRaw(status, fields.findDecodeField("status"));
    doc::decodeRaw(notice, fields.findDecodeField("notice"));
    reading.status = statusValue(status);
    reading.notice = noticeValue(notice);
}

void finishFailure(const std::string& url, const TQRpcClient::Completion& completion, const kit::Error& error)
{
    kit::log::warning("network error:" + kit::integerText(error.code) + " " + error.description);
    // A timeout is recorded for analytics without a toast, and every other error shows its
    // message. Both cases go on to the completion below, with an empty result, the error and no
    // raw answer.
    if (error.code == kit::net::kURLErrorTimedOut) {
        bool wifi = XQNetWorkTool::sharedInstance().currentStatus() == 1;
        XQAnalytics::recordEventVersion2Value("systemLog",
                                              std::string("overtime") + "isWifi=" + (wifi ? "1" : "0") + url);
    } else {
        KQUtil::showText(error.localizedDescription(), nullptr);
    }
    XQHttpManager::sharedInstance().setNetworkActivityIndicatorVisible(false);
    if (completion)
        completion(kit::Object(), error, nullptr);
}

void sendRequest(bool post, const std::string& path, kit::Json params, const std::string& resultClass,
                 TQRpcClient::Completion completion)
{
    // The two parts are joined as they are, with no slash added, so the server address and the
    // path must fit together.
    std::string url = XQServerUrl::sharedInstance().serverUrl() + path;
    kit::Json packed = TQRpcClient::packetParams(params);
    auto session = XQHttpManager::sharedInstance().manager();
    XQHttpManager::sharedInstance().setNetworkActivityIndicatorVisible(true);
    // The answer comes after this function has returned, so the handler owns copies of the address
    // and class name and takes over the completion; capturing the reference parameters by
    // reference would leave them dangling.
    auto handler = [url, resultClass, completion = std::move(completion)](
                       std::string body, const std::optional<kit::Error>& error, const kit::net::Response&) {
        if (error) {
            finishFailure(url, completion, *error);
            return;
        }
        TQRpcClient::completeWithAnswerText(url, std::move(body), resultClass, completion);
    };
    if (post)
        session->POSTText(url, packed, std::move(handler));
    else
        session->GETText(url, packed, std::move(handler));
}

} // namespace

// Caller values are kept unless a common parameter has the same name, in which case the common one
// wins. An empty device identifier, version or login token is left out, while "token" is set even
// when empty.
kit::Json TQRpcClient::packetParams(const kit::Json& params)
{
    // Anything that isn't an object, null included, is replaced by an empty object, since the
    // keyed writes below need one.
    kit::Json packed = params.is_object() ? params : kit::Json::object();
    std::string timestamp = millisecondsText();
    std::string uuid = kit::DeviceIdentifier::identifier();
    if (!uuid.empty())
        packed["uuid"] = uuid;
    packed["platform"] = "iphone";
    packed["_timestamp"] = timestamp;
    if (auto version = AppSettings::shared().appVersion(); !version.empty())
        packed["v"] = version;
    packed["token"] = AppSettings::shared().appToken();
    if (auto user = KQUserManager::sharedInstance().loginUser(); user && !user->token.empty())
        packed["loginToken"] = user->token;
    packed["mode"] = "0";
    // The signature must come last because it is computed from the parameters gathered so far;
    // anything added or changed afterwards would not be covered by it.
    packed["sign"] = KQUtil::getRequestCodeSign(packed);
    return packed;
}

void TQRpcClient::completeWithAnswerText(const std::string& url, std::string body, const std::string& resultClass,
                                         const Completion& completion)
{
    // An empty body or one of only spaces, tabs and line ends counts as success. The null JSON
    // passed on has status 0 and no notice, so the completion runs with no error.
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) {
        // A blank answer: no JSON and no error.
        finishSuccess(resultClass, completion, kit::Json());
        return;
    }
    AnswerReading reading;
    // An unknown name gives no class but doesn't stop the request; the answer is still checked and
    // completed.
    reading.cls = kit::ClassRegistry::shared().find(resultClass);
    switch (kit::reflect::doc::readDocumentInPlace(body, readAnswerDocument, &reading)) {
    case kit::reflect::doc::ReadResult::decoded: break;
    case kit::reflect::doc::ReadResult::notJson: finishFailure(url, completion, kit::net::jsonReadingError()); return;
    case kit::reflect::doc::ReadResult::useTree: {
        // Only the tree reader can decide (numbers beyond 64 bits, text simdjson refuses): the
        // answer is read as the session reads it.
        std::optional<kit::Json> json = kit::json::parseInPlace(body);
        // The tree way keeps the same rule as the container flag: only an object or a list is an
        // answer.
        if (!json || !(json->is_object() || json->is_array())) {
            finishFailure(url, completion, kit::net::jsonReadingError());
            return;
        }
        // Swapping with a temporary gives the text's memory back before the callbacks run; clear()
        // may keep the capacity. The parsed tree no longer needs the text.
        std::string().swap(body);
        finishSuccess(resultClass, completion, *json);
        return;
    }
    }
    // Valid JSON such as 42 or "ok" decodes without error but is no object or list, so it is
    // reported like unreadable text.
    if (!reading.container) {
        finishFailure(url, completion, kit::net::jsonReadingError());
        return;
    }
    XQHttpManager::sharedInstance().setNetworkActivityIndicatorVisible(false);
    if (!completion)
        return;
    if (!checkLoginStatus(reading.status))
        return;
    // The notice goes out before the completion, the same order as in finishSuccess.
    deliverNotice(reading.notice);
    // The body can be moved only now, after the document reader has finished with it; it becomes
    // the source of the raw JSON together with the outline taken during the walk.
    completion(std::move(reading.result), std::nullopt,
               kit::LazyJson::fromText(std::move(body), std::move(reading.outline)));
}

bool TQRpcClient::checkLogin(const kit::Json& json)
{
    return checkLoginStatus(statusOf(json));
}

void TQRpcClient::installTransport()
{
    // The cast looks for this very transport type: a repeated call keeps the installed instance,
    // while a different transport, or none, is replaced.
    if (std::dynamic_pointer_cast<RequestClientTransport>(ATTransport::installed()))
        return;
    ATTransport::install(std::make_shared<RequestClientTransport>());
}

// Passing an empty function removes the handler, because deliverNotice tests it before the call.
void TQRpcClient::setNoticeHandler(NoticeHandler handler)
{
    std::lock_guard lock(gNoticeMutex);
    gNoticeHandler = std::move(handler);
}

void TQRpcClient::processNotice(const kit::Json& json)
{
    // Stays empty when the answer is no object or its notice is missing, null or an empty text.
    // The handler is called even then, so it can tell that nothing was sent.
    std::optional<kit::Json> notice;
    if (json.is_object()) {
        auto it = json.find("notice");
        if (it != json.end())
            notice = noticeValue(*it);
    }
    deliverNotice(notice);
}

void TQRpcClient::requestWithGet(const std::string& path, kit::Json params, const std::string& resultClass,
                                 Completion completion)
{
    sendRequest(false, path, std::move(params), resultClass, std::move(completion));
}

void TQRpcClient::requestWithPost(const std::string& path, kit::Json params, const std::string& resultClass,
                                  Completion completion)
{
    sendRequest(true, path, std::move(params), resultClass, std::move(completion));
}

void TQRpcClient::requestWithMethod(const std::string&, const std::string& url, kit::Json params, Completion completion)
{
    // Each call has a session of its own, and the callback captures it so that it lives at least
    // as long as the callback does.
    auto session = kit::net::HttpSession::create();
    session->GET(url, params,
                 [session, completion = std::move(completion)](const std::optional<kit::Json>& json,
                                                               const std::optional<kit::Error>& error,
                                                               const kit::net::Response&) {
                     if (error) {
                         KQUtil::showText(error->domain, nullptr);
                         return;
                     }
                     if (!completion)
                         return;
                     // A success without JSON is passed on as a null value, so the raw answer
                     // given to the completion is a pointer to null JSON and not a null pointer.
                     kit::Json value = json ? *json : kit::Json();
                     completion(kit::Object(value), std::nullopt, std::make_shared<const kit::Json>(value));
                 });
}
