/*
 * Posts the amount and the queue entry it goes to. The id is a solveQueueId, which is a different
 * key from the solveId used when closing a consultation.
 */
#include "api/room/ATRoomRewardAppendFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomRewardAppendFacade::ATRoomRewardAppendFacade()
    : ATMethodFacade(
          {Method::post, "/room/rewardAppend", groupResultClassName<ATRoomClasses, ATRoomRewardAppendResult>})
{}

void ATRoomRewardAppendFacade::rewardAppendamount(int32_t amount, int32_t solveQueueId,
                                                  ATCompletion<ATRoomRewardAppendResult> completion)
{
    call<ATRoomRewardAppendResult>({{"amount", amount}, {"solveQueueId", solveQueueId}}, std::move(completion));
}
