#include "api/notice/ATNoticeAtUsersFacade.h"

#include "api/notice/ATNoticeClasses.h"

void ATNoticeAtUsersFacade::atUserslimit(int32_t limit, int32_t lastId,
                                         ATCompletion<ATNoticeAtUsersResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNoticeAtUsersResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNoticeAtUsersFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNoticeClasses::registered(ATNoticeAtUsersResult::className);
    send(Method::get, "/notice/atUsers", std::move(params), resultClass, std::move(completion));
}
