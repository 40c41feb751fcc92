#include "api/room/ATRoomRewardFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomRewardFacade::ATRoomRewardFacade()
    : ATMethodFacade({Method::post, "/room/reward", groupResultClassName<ATRoomClasses, ATRoomRewardResult>})
{}

void ATRoomRewardFacade::rewardgiftId(int32_t giftId, int32_t solveId, int32_t roomId,
                                      ATCompletion<ATRoomRewardResult> completion)
{
    kit::Json params = kit::Json::object();
    params["giftId"] = giftId;
    params["solveId"] = solveId;
    params["roomId"] = roomId;
    call<ATRoomRewardResult>(std::move(params), std::move(completion));
}
