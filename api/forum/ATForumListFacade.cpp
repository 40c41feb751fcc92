#include "api/forum/ATForumListFacade.h"

#include "api/forum/ATForumClasses.h"

void ATForumListFacade::listlimit(int32_t limit, int32_t type, std::optional<std::string> lastId,
                                  ATCompletion<ATForumListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATForumListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATForumListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATForumClasses::registered(ATForumListResult::className);
    send(Method::get, "/forum/list", std::move(params), resultClass, std::move(completion));
}
