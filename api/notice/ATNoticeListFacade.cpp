/*
 * Fetches the notice counters and carries the push tokens along in the same request.
 */
#include "api/notice/ATNoticeListFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeListFacade::ATNoticeListFacade()
    : ATMethodFacade({Method::get, "/notice/list", groupResultClassName<ATNoticeClasses, ATNoticeListResult>})
{}

void ATNoticeListFacade::listiosPushToken(std::optional<std::string> iosPushToken, std::optional<std::string> pushToken,
                                          ATCompletion<ATNoticeListResult> completion)
{
    // Both tokens are optional and independent of each other, so the object starts empty and
    // withObjects takes them as key and value pairs.
    call<ATNoticeListResult>(withObjects(kit::Json::object(), "iosPushToken", iosPushToken, "pushToken", pushToken),
                             std::move(completion));
}
