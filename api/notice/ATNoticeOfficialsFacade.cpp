#include "api/notice/ATNoticeOfficialsFacade.h"

#include "api/notice/ATNoticeClasses.h"

void ATNoticeOfficialsFacade::officialslimit(int32_t limit, int32_t lastId,
                                             ATCompletion<ATNoticeOfficialsResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNoticeOfficialsResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNoticeOfficialsFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNoticeClasses::registered(ATNoticeOfficialsResult::className);
    send(Method::get, "/notice/officials", std::move(params), resultClass, std::move(completion));
}
