#include "api/forum/ATForumMyFacade.h"

#include "api/forum/ATForumClasses.h"

void ATForumMyFacade::mylimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                              ATCompletion<ATForumMyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATForumMyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATForumMyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATForumClasses::registered(ATForumMyResult::className);
    send(Method::get, "/forum/my", std::move(params), resultClass, std::move(completion));
}
