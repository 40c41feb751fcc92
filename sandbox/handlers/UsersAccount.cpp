/*
 * Answers sign-in through social accounts and keeps the social accounts bound to each member.
 * Authorize looks up a type and openId pair in the document "members" and either opens a session
 * or passes on a social id for an account that has no member yet. Bind opens a session for an
 * existing member by mobile number and code, after getUnionMobileCode has cleared the count of
 * tries. The union routes work on the logged-in member's own list, and both change it through
 * changeUnions, so the list is read and replaced within one store update.
 */
#include <algorithm>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/SignIn.h"

namespace sandbox::community {

namespace {

constexpr int kStatusLastSignIn = 1006;

// The sample data's fixed code; a number's code is void after too many wrong tries.
bool sampleCodeMatches(Context& context)
{
    // A request without a code counts as a wrong try, whatever intParam gives for an absent value.
    bool matches = context.has("code") &&
                   context.intParam("code") == kit::json::integer(context.store.get("members"), "smsCode");
    // Called for a failed comparison too, so the store hears of wrong tries; its answer decides,
    // not the comparison alone.
    return context.store.checkCode(context.param("mobile"), matches);
}

// Runs `change` on the member's bound social accounts (document "members", "unions"; a list, empty
// when there is none yet), with every member's lists to read; gives the member's list after it.
kit::Json changeUnions(Store& store, int64_t userId,
                       const std::function<void(const kit::Json& unions, kit::Json& mine)>& change)
{
    kit::Json list;
    store.update("members", [&](kit::Json& d) {
        kit::Json& mine = d["unions"][std::to_string(userId)];
        if (!mine.is_array())
            mine = kit::Json::array();
        // `mine` lies inside d["unions"], so `change` sees the member's present list through both
        // arguments until it assigns a new one.
        change(d["unions"], mine);
        // Copied here because `mine` refers into the document and must not be used after the
        // update.
        list = mine;
    });
    return list;
}

// Gives the first member with this number, or a null value that callers test with is_null.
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
        // An entry with user id 0 has no member yet; the search goes on, as a later entry for the
        // same pair may carry one.
        if (userId != 0) {
            std::string token = context.store.createSession(userId);
            return Reply::ok(loginAnswer(context.store, ownRecord(context.store, userId), 1, "", token), "登录成功");
        }
    }
    kit::Json info = {
        {"userName", "新鞋友"}, {"icon", context.store.baseUrl() + "/storage/samples/sample10.jpg"}, {"sex", 1}};
    // No session is opened, so the token is empty. Type "qq" with openId "ab" gives the social id
    // "qq-ab", the form that linkSocialId in UsersLogin.cpp takes apart.
    return Reply::ok(loginAnswer(context.store, info, 3, type + "-" + openId, ""));
}

Reply bind(Context& context)
{
    if (!sampleCodeMatches(context))
        return Reply::fail(kStatusWrongCode, "验证码错误");
    if (context.param("socialId").empty())
        return badRequest("缺少社交账号");
    kit::Json info = memberByMobile(context.store, context.param("mobile"));
    if (info.is_null())
        return notFound();
    std::string token = context.store.createSession(kit::json::integer(info, "userId"));
    return Reply::ok(loginAnswer(context.store, info, 1, context.param("socialId"), token), "绑定成功");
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
        // Nothing is generated here: bind compares with the fixed sample code, so only the tries
        // start over.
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
        // Binding a type again replaces its entry: the other types are copied and the new one is
        // appended, so the type appears once.
        kit::Json list = changeUnions(c.store, c.userId, [&](const kit::Json& unions, kit::Json& kept) {
            kit::Json others = kit::Json::array();
            for (const auto& u : kept) {
                if (kit::json::text(u, "type") != type)
                    others.push_back(u);
            }
            // Ids start at 600 and take every member's list into account: lists giving 601 and 604
            // lead to 604. The entry being replaced still counts, because `kept` is assigned only
            // afterwards.
            int64_t next = 600;
            for (const auto& [key, value] : unions.items())
                next = std::max(next, nextId(value, "unionId"));
            others.push_back({{"unionId", next}, {"type", type}, {"nickName", "鞋友"}, {"formatTime", nowText()}});
            kept = std::move(others);
        });
        return Reply::ok(list, "绑定成功");
    });
    router.post("/union/unbind", Access::login, [](Context& c) {
        int64_t unionId = c.intParam("unionId");
        // The last way to sign in stays: without a mobile number one bound account is kept.
        kit::Json bound = kit::json::list(kit::json::dictionary(c.store.get("members"), "unions"),
                                          std::to_string(c.userId));
        // Runs before the id is looked up, so a member without a mobile number and with an empty
        // list gets this status too, not "not found".
        if (kit::json::text(ownRecord(c.store, c.userId), "mobile").empty() && bound.size() <= 1)
            return Reply::fail(kStatusLastSignIn, "未绑定其它登录方式前，无法换绑或解绑。");
        // Set from inside the update; an unknown id leaves the entries as they were and is
        // answered with "not found".
        bool found = false;
        kit::Json list = changeUnions(c.store, c.userId, [&](const kit::Json&, kit::Json& kept) {
            kit::Json others = kit::Json::array();
            for (const auto& u : kept) {
                if (kit::json::integer(u, "unionId") == unionId)
                    found = true;
                else
                    others.push_back(u);
            }
            kept = std::move(others);
        });
        if (!found)
            return notFound();
        return Reply::ok(list, "已解除绑定");
    });
}

} // namespace sandbox::community
