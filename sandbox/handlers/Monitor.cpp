#include "kit/base/Crypto.h"
#include "kit/base/Json.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/handlers/Handlers.h"

namespace sandbox {

void registerMonitorHandlers(Router& router)
{
    // The event-monitor collector: the body is Base64 text of a gzip stream of a JSON packet. Every
    // packet that decodes is kept for the tests; anything else, and a packet whose JSON text is over
    // the server's limit, is refused with 400.
    router.post("/_kelp.app", Access::open, [](Context& context) {
        auto compressed = kit::base64Decode(context.body);
        auto text = compressed ? kit::gzipDecompress(*compressed, context.server.options().limits.monitorPacketBytes)
                               : std::nullopt;
        auto packet = text ? kit::json::parse(*text) : std::nullopt;
        if (!packet)
            return Reply::bytes("bad packet", "text/plain", 400);
        context.server.addMonitorPacket(std::move(*packet));
        return Reply::bytes("ok", "text/plain");
    });
}

} // namespace sandbox
