#include <algorithm>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

constexpr int kStatusWrongCode = 1002;
constexpr int kStatusLastSignIn = 1006;

bool isMobileNumber(const std::string& text)
{
    return text.size() == 11 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The sample data's fixed code; a number's code is void after too many wrong tries.
bool codeMatches(Context& context)
{
    bool matches = context.has("code") &&
                   context.intParam("code") == kit::json::integer(context.store.get("members"), "smsCode");
    return context.store.checkCode(context.param("mobile"), matches);
}

kit::Json recommendations(Store& store)
{
    kit::Json users = kit::Json::array();
    for (int64_t id : {10006, 10008, 10003})
        users.push_back(member(store, id));
    kit::Json goods = kit::json::list(store.get("goods"), "goods");
    kit::Json someGoods = kit::Json::array();
    for (size_t i = 0; i < goods.size() && i < 3; ++i)
        someGoods.push_back(goods[i]);
    return {{"users", std::move(users)},
            {"goods", std::move(someGoods)},
            {"clockIn", kit::json::list(store.get("clockIn"), "clockIns")}};
}

// The answer of every login and registration.
kit::Json socialAnswer(Store& store, kit::Json userInfo, int next, const std::string& socialId,
                       const std::string& token)
{
    return {{"userInfo", std::move(userInfo)},
            {"next", next},
            {"loginInfo", {{"socialId", socialId}, {"loginToken", token}, {"recommendList", recommendations(store)}}}};
}

kit::Json memberByMobile(Store& store, const std::string& mobile)
{
    for (const auto& m : kit::json::list(store.get("members"), "members")) {
        if (kit::json::text(m, "mobile") == mobile)
            return m;
    }
    return nullptr;
}

Reply authorize(Context& context)
{
    std::string type = context.param("type");
    if (type != "weixin" && type != "weibo" && type != "qq")
        return badRequest("不支持的登录方式");
    std::string openId = context.param("openId");
    if (openId.empty() || context.param("accessToken").empty())
        return badRequest("授权信息不完整");
    for (const auto& account : kit::json::list(context.store.get("members"), "socialAccounts")) {
        if (kit::json::text(account, "type") != type || kit::json::text(account, "openId") != openId)
            continue;
        int64_t userId = kit::json::integer(account, "userId");
        if (userId != 0) {
            std::string token = context.store.createSession(userId);
            return Reply::ok(socialAnswer(context.store, ownRecord(context.store, userId), 1, "", token), "登录成功");
        }
    }
    kit::Json info = {
        {"userName", "新鞋友"}, {"icon", context.store.baseUrl() + "/storage/samples/sample10.jpg"}, {"sex", 1}};
    return Reply::ok(socialAnswer(context.store, info, 3, type + "-" + openId, ""));
}

Reply bind(Context& context)
{
    if (!codeMatches(context))
        return Reply::fail(kStatusWrongCode, "验证码错误");
    if (context.param("socialId").empty())
        return badRequest("缺少社交账号");
    kit::Json info = memberByMobile(context.store, context.param("mobile"));
    if (info.is_null())
        return notFound();
    std::string token = context.store.createSession(kit::json::integer(info, "userId"));
    return Reply::ok(socialAnswer(context.store, info, 1, context.param("socialId"), token), "绑定成功");
}

} // namespace

// The account's login, registration, code and change routes are UsersLogin.cpp's and
// AccountChanges.cpp's; these are the social ones.
void registerAccountHandlers(Router& router)
{
    router.post("/users/authorize", Access::signed_, authorize);
    router.post("/users/bind", Access::signed_, bind);
    router.post("/users/getUnionMobileCode", Access::signed_, [](Context& c) {
        if (!isMobileNumber(c.param("mobile")))
            return badRequest("手机号格式不正确");
        c.store.resetCodeTries(c.param("mobile"));
        return Reply::ok({{"status", memberByMobile(c.store, c.param("mobile")).is_null() ? 0 : 1}}, "验证码已发送");
    });
}

void registerUnionHandlers(Router& router)
{
    router.post("/union/bind", Access::login, [](Context& c) {
        std::string type = c.param("type");
        if (type != "weixin" && type != "weibo" && type != "qq")
            return badRequest("不支持的账号类型");
        kit::Json list;
        c.store.update("members", [&](kit::Json& d) {
            kit::Json& mine = d["unions"][std::to_string(c.userId)];
            if (!mine.is_array())
                mine = kit::Json::array();
            kit::Json kept = kit::Json::array();
            for (const auto& u : mine) {
                if (kit::json::text(u, "type") != type)
                    kept.push_back(u);
            }
            int64_t next = 600;
            for (const auto& [key, value] : d["unions"].items())
                next = std::max(next, nextId(value, "unionId"));
            kept.push_back({{"unionId", next}, {"type", type}, {"nickName", "鞋友"}, {"formatTime", nowText()}});
            mine = kept;
            list = kept;
        });
        return Reply::ok(list, "绑定成功");
    });
    router.post("/union/unbind", Access::login, [](Context& c) {
        int64_t unionId = c.intParam("unionId");
        // The last way to sign in stays: without a mobile number one bound account is kept.
        kit::Json bound = kit::json::list(kit::json::dictionary(c.store.get("members"), "unions"),
                                          std::to_string(c.userId));
        if (kit::json::text(ownRecord(c.store, c.userId), "mobile").empty() && bound.size() <= 1)
            return Reply::fail(kStatusLastSignIn, "未绑定其它登录方式前，无法换绑或解绑。");
        bool found = false;
        kit::Json list;
        c.store.update("members", [&](kit::Json& d) {
            kit::Json& mine = d["unions"][std::to_string(c.userId)];
            if (!mine.is_array())
                mine = kit::Json::array();
            kit::Json kept = kit::Json::array();
            for (const auto& u : mine) {
                if (kit::json::integer(u, "unionId") == unionId)
                    found = true;
                else
                    kept.push_back(u);
            }
            mine = kept;
            list = kept;
        });
        if (!found)
            return notFound();
        return Reply::ok(list, "已解除绑定");
    });
}

} // namespace sandbox::community
