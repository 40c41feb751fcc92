#include "api/notice/ATNoticeListFacade.h"

void ATNoticeListFacade::listiosPushToken(std::optional<std::string> iosPushToken,
                                          std::optional<std::string> pushToken,
                                          ATCompletion<ATNoticeListResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "iosPushToken", iosPushToken);
    setObject(params, "pushToken", pushToken);
    request<ATNoticeListResult>(Method::get, "/notice/list", std::move(params), std::move(completion));
}

void ATNoticeListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/notice/list", std::move(params), resultClassName<ATNoticeListResult>(),
         std::move(completion));
}
