#include "api/room/ATRoomRewardFacade.h"

void ATRoomRewardFacade::rewardgiftId(int32_t giftId, int32_t solveId, int32_t roomId,
                                      ATCompletion<ATRoomRewardResult> completion) {
    kit::Json params = kit::Json::object();
    params["giftId"] = giftId;
    params["solveId"] = solveId;
    params["roomId"] = roomId;
    request<ATRoomRewardResult>(Method::post, "/room/reward", std::move(params), std::move(completion));
}

void ATRoomRewardFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/room/reward", std::move(params), resultClassName<ATRoomRewardResult>(),
         std::move(completion));
}
