// Login and registration endpoints as the login screens speak them: mobile login with the password
// digest, Tavu login, SMS codes for registration and password recovery (the code goes to the
// sandbox's log, never out), code checks, registration and password reset. Their state lives in the
// document "login" (data/login.json): digests by mobile number, the Tavu accounts and the codes
// issued. Registered after the community endpoints, so these paths answer with this behaviour.
#include <algorithm>
#include <cstdio>

#include "kit/base/Crypto.h"
#include "kit/base/Text.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/Handlers.h"
#include "sandbox/handlers/SignIn.h"

namespace sandbox {

namespace {

using namespace community;

// Given for an unknown account and for a wrong password alike, so the answer does not tell which
// of them failed.
constexpr int kStatusWrongAccount = 1001;
constexpr int kStatusUnknownMobile = 1004;

// The member id of the account with this mobile number (members first, then the accounts of
// data/users.json); 0 when none.
int64_t userIdForMobile(Store& store, const std::string& mobile)
{
    for (const auto& m : kit::json::list(store.get("members"), "members")) {
        if (kit::json::text(m, "mobile") == mobile)
            return kit::json::integer(m, "userId");
    }
    for (const auto& a : kit::json::list(store.get("users"), "accounts")) {
        if (kit::json::text(a, "mobile") == mobile)
            return kit::json::integer(a, "userId");
    }
    // Callers read 0 as "not registered", so no real account may have that id.
    return 0;
}

// The digest stored for the number, or the one of data/users.json.
bool passwordMatches(Store& store, const std::string& mobile, const std::string& digest)
{
    // Refused before any comparison, so an empty password parameter cannot equal an entry stored
    // empty.
    if (digest.empty())
        return false;
    kit::Json passwords = kit::json::dictionary(store.get("login"), "passwords");
    if (kit::json::text(passwords, mobile.c_str()) == digest)
        return true;
    for (const auto& a : kit::json::list(store.get("users"), "accounts")) {
        if (kit::json::text(a, "mobile") == mobile && kit::json::text(a, "password") == digest)
            return true;
    }
    return false;
}

// Prefers the member's own record and falls back to the "userInfo" of the account in
// data/users.json. The last resort is an empty object, so loginAnswer is not handed a null.
kit::Json profileOf(Store& store, int64_t userId)
{
    kit::Json info = ownRecord(store, userId);
    if (!info.is_null())
        return info;
    for (const auto& a : kit::json::list(store.get("users"), "accounts")) {
        if (kit::json::integer(a, "userId") == userId)
            return kit::json::dictionary(a, "userInfo");
    }
    return kit::Json::object();
}

// The number with its middle hidden, for the log.
std::string masked(const std::string& mobile)
{
    // "12345678901" becomes "123****8901". Any other length is hidden whole, which also keeps
    // substr(7) from throwing on a short string.
    if (mobile.size() != 11)
        return "***";
    return mobile.substr(0, 3) + "****" + mobile.substr(7);
}

// Issues a new four-digit code for the number and writes it to the sandbox's log.
void issueCode(Store& store, const std::string& mobile, const char* purpose)
{
    // The range starts at 1000 because the code is kept and printed as a number, where a leading
    // zero would be lost.
    int code = randomCode(1000, 9999);
    // Wrong tries made against the previous code must not count against the new one.
    store.resetCodeTries(mobile);
    store.update("login", [&](kit::Json& d) {
        if (!d.is_object())
            d = kit::Json::object();
        // Overwrites an earlier code, so a number has only its latest one.
        d["smsCodes"][mobile] = code;
    });
    std::fprintf(stderr, "sandbox: %s SMS code for %s: %d\n", purpose, masked(mobile).c_str(), code);
}

// Called once a code has served for a registration or a password reset, so the same code cannot be
// used for a second one. A number without a code is left as it is.
void forgetCode(Store& store, const std::string& mobile)
{
    store.update("login", [&](kit::Json& d) {
        if (d.is_object() && d["smsCodes"].is_object())
            d["smsCodes"].erase(mobile);
    });
}

// Keeps the password parameter as it came, without hashing it. This is the value passwordMatches
// compares at login, so registration, reset and login must all send the same digest.
void storeDigest(Store& store, const std::string& mobile, const std::string& digest)
{
    store.update("login", [&](kit::Json& d) {
        if (!d.is_object())
            d = kit::Json::object();
        d["passwords"][mobile] = digest;
    });
}

Reply mobileLogin(Context& context)
{
    std::string mobile = context.param("mobile");
    int64_t userId = userIdForMobile(context.store, mobile);
    // The digest is checked only for a number that belongs to an account.
    if (userId == 0 || !passwordMatches(context.store, mobile, context.param("password")))
        return Reply::fail(kStatusWrongAccount, "手机号或密码错误");
    std::string token = context.store.createSession(userId);
    return Reply::ok(loginAnswer(context.store, profileOf(context.store, userId), 1, "", token), "登录成功");
}

Reply tavuLogin(Context& context)
{
    // Unlike mobileLogin, this route hashes the password itself and compares the result with the
    // stored "passwordDigest".
    std::string digest = kit::md5Hex(context.param("password"));
    for (const auto& account : kit::json::list(context.store.get("login"), "tavuAccounts")) {
        if (kit::json::text(account, "userName") != context.param("userName") ||
            kit::json::text(account, "passwordDigest") != digest)
            continue;
        int64_t userId = kit::json::integer(account, "userId");
        // Passed on to loginAnswer as stored; linkSocialId sets it to 1 once the account has a
        // member.
        int next = static_cast<int>(kit::json::integer(account, "next"));
        // No member is linked yet, so no session is opened and the token stays empty. The name
        // "demo" gives the social id "tavu-demo", which mobileRegister accepts to link the account
        // to a new member.
        if (userId == 0) {
            kit::Json info = {{"userName", context.param("userName")},
                              {"icon", context.store.baseUrl() + "/storage/samples/sample11.jpg"},
                              {"sex", 2}};
            return Reply::ok(loginAnswer(context.store, info, next, "tavu-" + context.param("userName"), ""));
        }
        std::string token = context.store.createSession(userId);
        return Reply::ok(loginAnswer(context.store, profileOf(context.store, userId), next, "", token), "登录成功");
    }
    return Reply::fail(kStatusWrongAccount, "账号或密码错误");
}

Reply registerCode(Context& context)
{
    std::string mobile = context.param("mobile");
    if (!isMobileNumber(mobile))
        return badRequest("手机号格式不正确");
    // A code for registering goes only to a number that no account has; retrieveCode demands the
    // opposite.
    if (userIdForMobile(context.store, mobile) != 0)
        return Reply::fail(kStatusMobileTaken, "该手机号已注册");
    issueCode(context.store, mobile, "register");
    return Reply::ok("", "验证码已发送");
}

Reply retrieveCode(Context& context)
{
    std::string mobile = context.param("mobile");
    if (!isMobileNumber(mobile))
        return badRequest("手机号格式不正确");
    if (userIdForMobile(context.store, mobile) == 0)
        return Reply::fail(kStatusUnknownMobile, "该手机号未注册");
    issueCode(context.store, mobile, "retrieve");
    return Reply::ok("", "验证码已发送");
}

// Only checks the code and does not forget it, because mobileRegister and retrievePassword check
// it again when the final request arrives.
Reply verifyCode(Context& context)
{
    std::string mobile = context.param("mobile");
    if (!isMobileNumber(mobile))
        return badRequest("手机号格式不正确");
    if (!issuedCodeMatches(context, mobile))
        return Reply::fail(kStatusWrongCode, "验证码错误");
    return Reply::ok("", "验证成功");
}

// Links a social or Tavu account id ("weixin-<openId>", "tavu-<name>") to a new member.
void linkSocialId(Store& store, const std::string& socialId, int64_t userId)
{
    // Splits at the first dash, so an openId may contain dashes itself: "weixin-ab-cd" gives
    // "weixin" and "ab-cd". An id without a dash is ignored and the registration still succeeds.
    auto dash = socialId.find('-');
    if (dash == std::string::npos)
        return;
    std::string type = socialId.substr(0, dash);
    std::string rest = socialId.substr(dash + 1);
    if (type == "tavu") {
        // From now on tavuLogin finds a user id other than 0 and opens a session. A name that
        // matches no account changes nothing.
        store.update("login", [&](kit::Json& d) {
            for (auto& account : d["tavuAccounts"]) {
                if (kit::json::text(account, "userName") == rest) {
                    account["userId"] = userId;
                    account["next"] = 1;
                }
            }
        });
        return;
    }
    store.update("members", [&](kit::Json& d) {
        if (!d["socialAccounts"].is_array())
            d["socialAccounts"] = kit::Json::array();
        // Authorize looks for this pair at the next social sign-in. An older entry for it with
        // user id 0 does no harm, as authorize searches past it.
        d["socialAccounts"].push_back({{"type", type}, {"openId", rest}, {"userId", userId}});
    });
}

// Creates a member from a mobile number with its code and password, from a social id alone, or
// from both. All checks come before the first write, so a refused request leaves no member behind.
Reply mobileRegister(Context& context)
{
    std::string mobile = context.param("mobile");
    std::string socialId = context.param("socialId");
    // The parameter's presence decides, not its content: once it is sent, a social id does not
    // spare the caller the number, code and password checks.
    if (context.has("mobile")) {
        if (!isMobileNumber(mobile))
            return badRequest("手机号格式不正确");
        if (!issuedCodeMatches(context, mobile))
            return Reply::fail(kStatusWrongCode, "验证码错误");
        if (userIdForMobile(context.store, mobile) != 0)
            return Reply::fail(kStatusMobileTaken, "该手机号已注册");
        if (context.param("password").empty())
            return badRequest("密码不能为空");
    } else if (socialId.empty()) {
        return badRequest("缺少手机号");
    }
    kit::Json info;
    context.store.update("members", [&](kit::Json& d) {
        // Taken in the same update that appends the member, so the id is worked out from the very
        // list it joins. Id 10020 gives the code "KIV10020" and, without a user name, "鞋友10020".
        int64_t userId = nextId(d["members"], "userId");
        std::string name = context.param("userName").empty() ? "鞋友" + std::to_string(userId)
                                                             : context.param("userName");
        info = {{"userId", userId},
                {"userName", name},
                {"icon", context.param("icon")},
                {"sex", context.intParam("sex")},
                {"idiograph", ""},
                {"banned", 0},
                {"formatTime", nowText()},
                {"mobile", mobile},
                {"vip", 0},
                {"code", "KIV" + std::to_string(userId)},
                {"group", kit::Json::array()},
                {"amount", 0},
                {"amountSign", ""}};
        d["members"].push_back(info);
    });
    // The update has filled `info`, which serves both the follow-up writes and the answer.
    int64_t userId = kit::json::integer(info, "userId");
    // A member registered by social id alone has no number, hence no digest to store and no code
    // to forget.
    if (!mobile.empty()) {
        storeDigest(context.store, mobile, context.param("password"));
        forgetCode(context.store, mobile);
    }
    if (!socialId.empty())
        linkSocialId(context.store, socialId, userId);
    std::string token = context.store.createSession(userId);
    return Reply::ok(loginAnswer(context.store, info, 2, socialId, token), "注册成功");
}

Reply retrievePassword(Context& context)
{
    std::string mobile = context.param("mobile");
    // Checked before the code, so a request without a new password is turned away before its code
    // is looked at.
    if (context.param("password").empty())
        return badRequest("密码不能为空");
    if (!issuedCodeMatches(context, mobile))
        return Reply::fail(kStatusWrongCode, "验证码错误");
    if (userIdForMobile(context.store, mobile) == 0)
        return Reply::fail(kStatusUnknownMobile, "该手机号未注册");
    storeDigest(context.store, mobile, context.param("password"));
    // Forgotten only after the digest is stored. No session is opened here; the member signs in
    // with the new password through mobileLogin.
    forgetCode(context.store, mobile);
    return Reply::ok("", "密码已重置");
}

} // namespace

// These routes ask for a signed request and not for a login, since their callers have no session
// yet.
void registerLoginHandlers(Router& router)
{
    router.post("/users/mobileLogin", Access::signed_, mobileLogin);
    router.post("/users/tavuLogin", Access::signed_, tavuLogin);
    router.post("/users/getRegisterMobileCode", Access::signed_, registerCode);
    router.post("/users/getRetrieveMobileCode", Access::signed_, retrieveCode);
    router.post("/users/verifyMobileCode", Access::signed_, verifyCode);
    router.post("/users/mobileRegister", Access::signed_, mobileRegister);
    router.post("/users/retrievePassword", Access::signed_, retrievePassword);
}

} // namespace sandbox
