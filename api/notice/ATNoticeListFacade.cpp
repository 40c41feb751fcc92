#include "api/notice/ATNoticeListFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeListFacade::ATNoticeListFacade()
    : ATMethodFacade({Method::get, "/notice/list", groupResultClassName<ATNoticeClasses, ATNoticeListResult>})
{}

void ATNoticeListFacade::listiosPushToken(std::optional<std::string> iosPushToken, std::optional<std::string> pushToken,
                                          ATCompletion<ATNoticeListResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "iosPushToken", iosPushToken);
    setObject(params, "pushToken", pushToken);
    call<ATNoticeListResult>(std::move(params), std::move(completion));
}
