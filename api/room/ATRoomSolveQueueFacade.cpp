#include "api/room/ATRoomSolveQueueFacade.h"

void ATRoomSolveQueueFacade::solveQueueamount(int32_t amount, int32_t giftId, int32_t roomId,
                                              std::optional<std::string> question,
                                              ATCompletion<ATRoomSolveQueueResult> completion) {
    kit::Json params = kit::Json::object();
    params["amount"] = amount;
    params["giftId"] = giftId;
    params["roomId"] = roomId;
    setObject(params, "question", question);
    request<ATRoomSolveQueueResult>(Method::post, "/room/solveQueue", std::move(params), std::move(completion));
}

void ATRoomSolveQueueFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/room/solveQueue", std::move(params), resultClassName<ATRoomSolveQueueResult>(),
         std::move(completion));
}
