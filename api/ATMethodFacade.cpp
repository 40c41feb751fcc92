#include "api/ATMethodFacade.h"

void ATMethodFacade::requsetWithParams(kit::Json, Completion) {}

void ATMethodFacade::send(Method method, const char* path, kit::Json params, const char* resultClass,
                          Completion completion) {
    // The forwarding callback is always handed over, so the client's login check and notice counts
    // run even when the caller gave no completion.
    auto forward = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                        std::shared_ptr<const kit::Json> json) {
        if (completion) completion(std::move(result), std::move(error), std::move(json));
    };
    if (method == Method::get)
        TQRpcClient::requestWithGet(path, std::move(params), resultClass, std::move(forward));
    else
        TQRpcClient::requestWithPost(path, std::move(params), resultClass, std::move(forward));
}
