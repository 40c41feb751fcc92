#include "api/notice/ATNoticeSetFacade.h"

void ATNoticeSetFacade::setstatus(int32_t status, ATCompletion<ATNoticeSetResult> completion) {
    kit::Json params = kit::Json::object();
    params["status"] = status;
    request<ATNoticeSetResult>(Method::post, "/notice/set", std::move(params), std::move(completion));
}

void ATNoticeSetFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/notice/set", std::move(params), resultClassName<ATNoticeSetResult>(),
         std::move(completion));
}
