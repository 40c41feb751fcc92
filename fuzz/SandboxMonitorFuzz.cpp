// The sandbox's event-monitor collector over a body from anyone (Base64 text of a gzip stream of a
// JSON packet): the handler keeps a packet that decodes and refuses anything else with 400.
#include "fuzz/FuzzSupport.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One server for the run (its making, stores and routes, cost more than any body's decoding);
    // every input starts with no packet kept.
    static sandbox::Server& server = *[] {
        sandbox::ServerOptions options;
        options.samplePictures = false;
        return new sandbox::Server(options);
    }();
    server.clearMonitorPackets();
    const sandbox::Router::Route* route = server.router().find("POST", "/_kelp.app");
    fuzz::require(route != nullptr, "the collector is served");
    sandbox::Context context{.store = server.store(), .server = server};
    context.method = "POST";
    context.path = "/_kelp.app";
    context.body.assign(reinterpret_cast<const char*>(data), size);
    sandbox::Reply reply = route->handler(context);
    size_t kept = server.monitorPackets().size();
    fuzz::require(reply.httpStatus == 200 ? kept == 1 : (reply.httpStatus == 400 && kept == 0),
                  "a packet is kept exactly when it is accepted");
    return 0;
}
