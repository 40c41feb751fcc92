#include "api/notice/ATNoticeOfficialsFacade.h"

void ATNoticeOfficialsFacade::officialslimit(int32_t limit, int32_t lastId,
                                             ATCompletion<ATNoticeOfficialsResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    request<ATNoticeOfficialsResult>(Method::get, "/notice/officials", std::move(params), std::move(completion));
}

void ATNoticeOfficialsFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/notice/officials", std::move(params), resultClassName<ATNoticeOfficialsResult>(),
         std::move(completion));
}
