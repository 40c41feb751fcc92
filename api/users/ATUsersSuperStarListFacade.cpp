#include "api/users/ATUsersSuperStarListFacade.h"

void ATUsersSuperStarListFacade::superStarListlimit(int32_t limit, std::optional<std::string> lastId,
                                                    ATCompletion<ATUsersSuperStarListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATUsersSuperStarListResult>(Method::get, "/users/superStarList", std::move(params), std::move(completion));
}

void ATUsersSuperStarListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/superStarList", std::move(params), resultClassName<ATUsersSuperStarListResult>(),
         std::move(completion));
}
