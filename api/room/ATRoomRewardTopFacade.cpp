/*
 * Requests a page of the ranking. Here type comes before limit, unlike in the posts list:
 * rewardToptype(1, 20, 7, ...) asks for the day's ranking, limit 20, room 7.
 */
#include "api/room/ATRoomRewardTopFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomRewardTopFacade::ATRoomRewardTopFacade()
    : ATMethodFacade({Method::get, "/room/rewardTop", groupResultClassName<ATRoomClasses, ATRoomRewardTopResult>})
{}

void ATRoomRewardTopFacade::rewardToptype(int32_t type, int32_t limit, int32_t roomId,
                                          std::optional<std::string> lastId,
                                          ATCompletion<ATRoomRewardTopResult> completion)
{
    call<ATRoomRewardTopResult>(withObjects({{"type", type}, {"limit", limit}, {"roomId", roomId}}, "lastId", lastId),
                                std::move(completion));
}
