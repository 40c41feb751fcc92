#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

namespace {

// The account of data/users.json whose field `field` equals `value`, or null.
kit::Json findAccount(const Store& store, const std::string& field, const std::string& value)
{
    kit::Json users = store.get("users");
    for (const auto& account : kit::json::list(users, "accounts")) {
        if (kit::json::text(account, field) == value)
            return account;
    }
    return nullptr;
}

} // namespace

void registerUsersHandlers(Router& router)
{
    // Mobile number and password (in the digest form the client sends) give a login token.
    router.post("/users/mobileLogin", Access::signed_, [](Context& context) {
        kit::Json account = findAccount(context.store, "mobile", context.param("mobile"));
        if (account.is_null() || kit::json::text(account, "password") != context.param("password"))
            return Reply::fail(1001, "手机号或密码错误");
        std::string token = context.store.createSession(kit::json::integer(account, "userId"));
        kit::Json data = {
            {"next", 1},
            {"userInfo", kit::json::dictionary(account, "userInfo")},
            {"loginInfo", {{"socialId", ""}, {"loginToken", token}}},
        };
        return Reply::ok(std::move(data), "登录成功");
    });

    router.get("/users/logout", Access::login, [](Context& context) {
        context.store.endSession(context.loginToken);
        return Reply::ok("", "已退出登录");
    });
}

} // namespace sandbox
