#include "api/tag/ATTagFillTagFacade.h"

void ATTagFillTagFacade::fillTaglimit(int32_t limit, std::optional<std::string> tagName,
                                      ATCompletion<ATTagFillTagResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "tagName", tagName);
    request<ATTagFillTagResult>(Method::post, "/tag/fillTag", std::move(params), std::move(completion));
}

void ATTagFillTagFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/tag/fillTag", std::move(params), resultClassName<ATTagFillTagResult>(),
         std::move(completion));
}
