#include "api/room/ATRoomRewardAppendFacade.h"

void ATRoomRewardAppendFacade::rewardAppendamount(int32_t amount, int32_t solveQueueId,
                                                  ATCompletion<ATRoomRewardAppendResult> completion) {
    kit::Json params = kit::Json::object();
    params["amount"] = amount;
    params["solveQueueId"] = solveQueueId;
    request<ATRoomRewardAppendResult>(Method::post, "/room/rewardAppend", std::move(params), std::move(completion));
}

void ATRoomRewardAppendFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/room/rewardAppend", std::move(params), resultClassName<ATRoomRewardAppendResult>(),
         std::move(completion));
}
