#include "api/room/ATRoomSolveFacade.h"

void ATRoomSolveFacade::solveamount(int32_t amount, int32_t giftId, int32_t roomId,
                                    std::optional<std::string> question,
                                    ATCompletion<ATRoomSolveResult> completion) {
    kit::Json params = kit::Json::object();
    params["amount"] = amount;
    params["giftId"] = giftId;
    params["roomId"] = roomId;
    setObject(params, "question", question);
    request<ATRoomSolveResult>(Method::post, "/room/solve", std::move(params), std::move(completion));
}

void ATRoomSolveFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/room/solve", std::move(params), resultClassName<ATRoomSolveResult>(),
         std::move(completion));
}
