#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

void registerClientHandlers(Router& router)
{
    // The configuration document of data/client_init.json.
    router.get("/client/init", Access::signed_, [](Context& context) {
        kit::Json document = context.store.get("client_init");
        if (document.is_null())
            document = kit::Json::object();
        // The release calendar's range lies around the sandbox's day.
        auto [start, end] = community::sellRange(context.server);
        document["sellStartTime"] = start;
        document["sellEndTime"] = end;
        if (const auto& boot = context.server.options().bootPicture; !boot.empty())
            document["bootAnimation"] = context.store.baseUrl() + "/storage/samples/" + boot;
        return Reply::ok(std::move(document));
    });

    // A fresh upload token for the object-storage endpoint and the public address prefix of
    // stored files.
    // The switch "upload_switches" {"tokenRefused": message} refuses tokens with status 729.
    router.get("/client/qiNiuToken", Access::signed_, [](Context& context) {
        const auto switchesView = context.store.view("upload_switches");
        const kit::Json& switches = *switchesView;
        if (switches.is_object() && switches.contains("tokenRefused") && switches["tokenRefused"].is_string())
            return Reply::fail(729, switches["tokenRefused"].get<std::string>());
        // {"tokenWithoutData": true} answers 200 with no "data".
        if (switches.is_object() && switches.value("tokenWithoutData", false)) {
            Reply empty = Reply::ok();
            empty.envelope.erase("data");
            return empty;
        }
        kit::Json data = {
            {"qiNiuToken", context.store.issueUploadToken()},
            {"domain", context.server.baseUrl() + "/storage"},
        };
        return Reply::ok(std::move(data));
    });
}

} // namespace sandbox
