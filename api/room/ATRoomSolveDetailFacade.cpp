#include "api/room/ATRoomSolveDetailFacade.h"

void ATRoomSolveDetailFacade::solveDetaillimit(int32_t limit, std::optional<std::string> lastId,
                                               ATCompletion<ATRoomSolveDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATRoomSolveDetailResult>(Method::get, "/room/solveDetail", std::move(params), std::move(completion));
}

void ATRoomSolveDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/room/solveDetail", std::move(params), resultClassName<ATRoomSolveDetailResult>(),
         std::move(completion));
}
