#include "api/room/ATRoomCloseSolveFacade.h"

void ATRoomCloseSolveFacade::closeSolvesolveId(int32_t solveId, int32_t roomId,
                                               ATCompletion<ATRoomCloseSolveResult> completion) {
    kit::Json params = kit::Json::object();
    params["solveId"] = solveId;
    params["roomId"] = roomId;
    request<ATRoomCloseSolveResult>(Method::post, "/room/closeSolve", std::move(params), std::move(completion));
}

void ATRoomCloseSolveFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/room/closeSolve", std::move(params), resultClassName<ATRoomCloseSolveResult>(),
         std::move(completion));
}
