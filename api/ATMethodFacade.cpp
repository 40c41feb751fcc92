#include "api/ATMethodFacade.h"

#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"

void ATMethodFacade::requsetWithParams(kit::Json params, Completion completion)
{
    if (!endpoint_)
        return;
    send(endpoint_->method, endpoint_->path, std::move(params), endpoint_->resultClass(), std::move(completion));
}

void ATMethodFacade::send(Method method, const char* path, kit::Json params, const char* resultClass,
                          Completion completion)
{
    // The forwarding callback is always handed over, so the client's login check and notice counts
    // run even when the caller gave no completion.
    auto forward = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                        kit::LazyJson json) {
        if (completion)
            completion(std::move(result), std::move(error), std::move(json));
    };
    auto transport = ATTransport::installed();
    if (!transport) {
        // A program that never installed its request client: a fault of the program, said loudly.
        kit::log::error(std::string("api: no transport installed; request not sent: ") + path);
        kit::dispatch::main([forward = std::move(forward)] {
            forward(kit::Object(), kit::Error{"ATTransport", -1, "no transport installed"}, nullptr);
        });
        return;
    }
    transport->send(method, path, std::move(params), resultClass, std::move(forward));
}
