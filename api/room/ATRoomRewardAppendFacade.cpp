#include "api/room/ATRoomRewardAppendFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomRewardAppendFacade::ATRoomRewardAppendFacade()
    : ATMethodFacade(
          {Method::post, "/room/rewardAppend", groupResultClassName<ATRoomClasses, ATRoomRewardAppendResult>})
{}

void ATRoomRewardAppendFacade::rewardAppendamount(int32_t amount, int32_t solveQueueId,
                                                  ATCompletion<ATRoomRewardAppendResult> completion)
{
    kit::Json params = kit::Json::object();
    params["amount"] = amount;
    params["solveQueueId"] = solveQueueId;
    call<ATRoomRewardAppendResult>(std::move(params), std::move(completion));
}
