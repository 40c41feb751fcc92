/*
 * Logs a member out: the route requires a login, ends the session behind the request's token and
 * answers with a message.
 */
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

void registerUsersHandlers(Router& router)
{
    // The mobile-number login is UsersLogin.cpp's.
    router.get("/users/logout", Access::login, [](Context& context) {
        context.store.endSession(context.loginToken);
        return Reply::ok("", "已退出登录");
    });
}

} // namespace sandbox
