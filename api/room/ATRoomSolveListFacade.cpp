#include "api/room/ATRoomSolveListFacade.h"

void ATRoomSolveListFacade::solveListlimit(int32_t limit, std::optional<std::string> lastId,
                                           ATCompletion<ATRoomSolveListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATRoomSolveListResult>(Method::get, "/room/solveList", std::move(params), std::move(completion));
}

void ATRoomSolveListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/room/solveList", std::move(params), resultClassName<ATRoomSolveListResult>(),
         std::move(completion));
}
