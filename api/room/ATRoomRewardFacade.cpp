/*
 * Posts three ids, for the gift, the consultation and the room; all are plain integers, so the
 * argument order has to be kept.
 */
#include "api/room/ATRoomRewardFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomRewardFacade::ATRoomRewardFacade()
    : ATMethodFacade({Method::post, "/room/reward", groupResultClassName<ATRoomClasses, ATRoomRewardResult>})
{}

void ATRoomRewardFacade::rewardgiftId(int32_t giftId, int32_t solveId, int32_t roomId,
                                      ATCompletion<ATRoomRewardResult> completion)
{
    call<ATRoomRewardResult>({{"giftId", giftId}, {"solveId", solveId}, {"roomId", roomId}}, std::move(completion));
}
