#include "api/forum/ATForumListFacade.h"

void ATForumListFacade::listlimit(int32_t limit, int32_t type, std::optional<std::string> lastId,
                                  ATCompletion<ATForumListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    setObject(params, "lastId", lastId);
    request<ATForumListResult>(Method::get, "/forum/list", std::move(params), std::move(completion));
}

void ATForumListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/forum/list", std::move(params), resultClassName<ATForumListResult>(),
         std::move(completion));
}
