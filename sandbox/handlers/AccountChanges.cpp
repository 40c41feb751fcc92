// Changes of a logged-in member's sign-in: the password (proved by the old one) and the mobile
// number (proved by the password and the SMS code sent to the new number). They read and write the
// same state as the login endpoints: the digests by mobile number and the codes issued, in the
// document "login" (data/login.json), and the number in the member's record. Registered after the
// login group, so these paths answer with this behaviour.
#include <algorithm>

#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/Handlers.h"
#include "sandbox/handlers/SignIn.h"

namespace sandbox {

namespace {

using namespace community;

constexpr int kStatusWrongPassword = 1001;
constexpr int kStatusNoMobile = 1005;

std::string mobileOf(Store& store, int64_t userId)
{
    return kit::json::text(ownRecord(store, userId), "mobile");
}

bool mobileTaken(Store& store, const std::string& mobile)
{
    for (const auto& m : kit::json::list(store.get("members"), "members")) {
        if (kit::json::text(m, "mobile") == mobile)
            return true;
    }
    for (const auto& a : kit::json::list(store.get("users"), "accounts")) {
        if (kit::json::text(a, "mobile") == mobile)
            return true;
    }
    return false;
}

// The digest kept for the number: the one set at registration, reset or change, else the one of
// data/users.json.
std::string storedDigest(Store& store, const std::string& mobile)
{
    std::string digest = kit::json::text(kit::json::dictionary(store.get("login"), "passwords"), mobile.c_str());
    if (!digest.empty())
        return digest;
    for (const auto& a : kit::json::list(store.get("users"), "accounts")) {
        if (kit::json::text(a, "mobile") == mobile)
            return kit::json::text(a, "password");
    }
    return {};
}

bool digestMatches(Store& store, const std::string& mobile, const std::string& digest)
{
    return !digest.empty() && storedDigest(store, mobile) == digest;
}

Reply changePassword(Context& context)
{
    std::string password = context.param("password");
    if (password.empty() || context.param("oldPassword").empty())
        return badRequest("密码不能为空");
    if (password != context.param("confirmPassword"))
        return badRequest("两次输入的密码不一致");
    std::string mobile = mobileOf(context.store, context.userId);
    if (mobile.empty())
        return Reply::fail(kStatusNoMobile, "请先绑定手机");
    if (!digestMatches(context.store, mobile, context.param("oldPassword")))
        return Reply::fail(kStatusWrongPassword, "原密码错误");
    context.store.update("login", [&](kit::Json& d) {
        if (!d.is_object())
            d = kit::Json::object();
        d["passwords"][mobile] = password;
    });
    return Reply::ok("", "密码修改成功");
}

// A member who came in through a social account binds a first number: the code sent to it proves
// it, and the password sent becomes the number's password.
Reply bindFirstMobile(Context& context, const std::string& mobile)
{
    std::string password = context.param("password");
    if (password.empty())
        return badRequest("密码不能为空");
    if (!issuedCodeMatches(context, mobile))
        return Reply::fail(kStatusWrongCode, "验证码错误");
    if (mobileTaken(context.store, mobile))
        return Reply::fail(kStatusMobileTaken, "该手机号已注册");
    changeById(context.store, "members", "members", "userId", context.userId,
               [&](kit::Json& m) { m["mobile"] = mobile; });
    context.store.update("login", [&](kit::Json& d) {
        if (!d.is_object())
            d = kit::Json::object();
        if (!d["passwords"].is_object())
            d["passwords"] = kit::Json::object();
        d["passwords"][mobile] = password;
        if (d["smsCodes"].is_object())
            d["smsCodes"].erase(mobile);
    });
    return Reply::ok(mobile, "手机号绑定成功");
}

Reply changeMobile(Context& context)
{
    std::string mobile = context.param("mobile");
    if (!isMobileNumber(mobile))
        return badRequest("手机号格式不正确");
    std::string current = mobileOf(context.store, context.userId);
    if (current.empty())
        return bindFirstMobile(context, mobile);
    if (!digestMatches(context.store, current, context.param("password")))
        return Reply::fail(kStatusWrongPassword, "密码错误");
    if (!issuedCodeMatches(context, mobile))
        return Reply::fail(kStatusWrongCode, "验证码错误");
    if (mobileTaken(context.store, mobile))
        return Reply::fail(kStatusMobileTaken, "该手机号已注册");
    std::string digest = storedDigest(context.store, current);
    changeById(context.store, "members", "members", "userId", context.userId,
               [&](kit::Json& m) { m["mobile"] = mobile; });
    context.store.update("login", [&](kit::Json& d) {
        if (!d.is_object())
            d = kit::Json::object();
        if (!d["passwords"].is_object())
            d["passwords"] = kit::Json::object();
        d["passwords"].erase(current);
        d["passwords"][mobile] = digest;
        if (d["smsCodes"].is_object())
            d["smsCodes"].erase(mobile);
    });
    return Reply::ok(mobile, "手机号已更换");
}

} // namespace

void registerAccountChangeHandlers(Router& router)
{
    router.post("/users/changePassword", Access::login, changePassword);
    router.post("/users/changeMobile", Access::login, changeMobile);
}

} // namespace sandbox
