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
#include "kit/base/Text.h"
#include "kit/net/HttpSession.h"
#include "kit/services/DeviceIdentifier.h"
#include "kit/base/Json.h"

namespace {

constexpr int kLoginExpiredStatus = 700;

std::mutex gNoticeMutex;
TQRpcClient::NoticeHandler gNoticeHandler;

// The facades' transport: every request goes through the client's own road.
class RequestClientTransport final : public ATTransport {
public:
    void send(Method method, const std::string& path, kit::Json params, const std::string& resultClass,
              Completion completion) override
    {
        if (method == Method::get)
            TQRpcClient::requestWithGet(path, std::move(params), resultClass, std::move(completion));
        else
            TQRpcClient::requestWithPost(path, std::move(params), resultClass, std::move(completion));
    }
};

std::string millisecondsText()
{
    auto ms = static_cast<uint64_t>(kit::Clock::now() * 1000.0);
    return kit::unsignedText(ms);
}

// The answer's "status" read as the platform reads it: a number through its decimal text, a text
// by its leading integer.
int64_t statusOf(const kit::Json& json)
{
    if (!json.is_object())
        return 0;
    auto it = json.find("status");
    if (it == json.end())
        return 0;
    if (it->is_string())
        return kit::integerValue(it->get_ref<const std::string&>());
    if (it->is_number_float())
        return kit::integerValue(kit::doubleText(it->get<double>()));
    if (it->is_number_unsigned())
        return kit::integerValue(kit::unsignedText(it->get<uint64_t>()));
    if (it->is_number_integer())
        return it->get<int64_t>();
    if (it->is_boolean())
        return it->get<bool>() ? 1 : 0;
    return 0;
}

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

void finishFailure(const std::string& url, const TQRpcClient::Completion& completion, const kit::Error& error)
{
    kit::log::warning("network error:" + kit::integerText(error.code) + " " + error.description);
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
    std::string url = XQServerUrl::sharedInstance().serverUrl() + path;
    kit::Json packed = TQRpcClient::packetParams(params);
    auto session = XQHttpManager::sharedInstance().manager();
    XQHttpManager::sharedInstance().setNetworkActivityIndicatorVisible(true);
    auto handler = [url, resultClass, completion = std::move(completion)](const std::optional<kit::Json>& json,
                                                                          const std::optional<kit::Error>& error,
                                                                          const kit::net::Response&) {
        if (error) {
            finishFailure(url, completion, *error);
            return;
        }
        finishSuccess(resultClass, completion, json ? *json : kit::Json());
    };
    if (post)
        session->POST(url, packed, std::move(handler));
    else
        session->GET(url, packed, std::move(handler));
}

} // namespace

kit::Json TQRpcClient::packetParams(const kit::Json& params)
{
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
    packed["sign"] = KQUtil::getRequestCodeSign(packed);
    return packed;
}

bool TQRpcClient::checkLogin(const kit::Json& json)
{
    if (!json.is_object() || statusOf(json) != kLoginExpiredStatus)
        return true;
    auto& users = KQUserManager::sharedInstance();
    if (users.isLogin()) {
        KQUtil::showText("登录信息已失效，请重新登录", nullptr);
        AppDelegate::shared()->showGuestView(true, true);
    }
    users.logout();
    return false;
}

void TQRpcClient::installTransport()
{
    if (std::dynamic_pointer_cast<RequestClientTransport>(ATTransport::installed()))
        return;
    ATTransport::install(std::make_shared<RequestClientTransport>());
}

void TQRpcClient::setNoticeHandler(NoticeHandler handler)
{
    std::lock_guard lock(gNoticeMutex);
    gNoticeHandler = std::move(handler);
}

void TQRpcClient::processNotice(const kit::Json& json)
{
    std::optional<kit::Json> notice;
    if (json.is_object()) {
        auto it = json.find("notice");
        bool empty = it == json.end() || it->is_null() ||
                     (it->is_string() && it->get_ref<const std::string&>().empty());
        if (!empty)
            notice = *it;
    }
    NoticeHandler handler;
    {
        std::lock_guard lock(gNoticeMutex);
        handler = gNoticeHandler;
    }
    if (handler)
        handler(notice);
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
                     kit::Json value = json ? *json : kit::Json();
                     completion(kit::Object(value), std::nullopt, std::make_shared<const kit::Json>(value));
                 });
}
