#include "api/forum/ATForumMyFacade.h"

void ATForumMyFacade::mylimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                              ATCompletion<ATForumMyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    request<ATForumMyResult>(Method::get, "/forum/my", std::move(params), std::move(completion));
}

void ATForumMyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/forum/my", std::move(params), resultClassName<ATForumMyResult>(),
         std::move(completion));
}
