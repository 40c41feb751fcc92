#include "api/room/ATRoomRewardTopFacade.h"

void ATRoomRewardTopFacade::rewardToptype(int32_t type, int32_t limit, int32_t roomId,
                                          std::optional<std::string> lastId,
                                          ATCompletion<ATRoomRewardTopResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["limit"] = limit;
    params["roomId"] = roomId;
    setObject(params, "lastId", lastId);
    request<ATRoomRewardTopResult>(Method::get, "/room/rewardTop", std::move(params), std::move(completion));
}

void ATRoomRewardTopFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/room/rewardTop", std::move(params), resultClassName<ATRoomRewardTopResult>(),
         std::move(completion));
}
