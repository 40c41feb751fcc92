#include "api/room/ATRoomRewardTopFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomRewardTopFacade::ATRoomRewardTopFacade()
    : ATMethodFacade({Method::get, "/room/rewardTop", groupResultClassName<ATRoomClasses, ATRoomRewardTopResult>})
{}

void ATRoomRewardTopFacade::rewardToptype(int32_t type, int32_t limit, int32_t roomId,
                                          std::optional<std::string> lastId,
                                          ATCompletion<ATRoomRewardTopResult> completion)
{
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["limit"] = limit;
    params["roomId"] = roomId;
    setObject(params, "lastId", lastId);
    call<ATRoomRewardTopResult>(std::move(params), std::move(completion));
}
