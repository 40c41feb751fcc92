#include "api/room/ATRoomRewardTopFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomRewardTopFacade::rewardToptype(int32_t type, int32_t limit, int32_t roomId,
                                          std::optional<std::string> lastId,
                                          ATCompletion<ATRoomRewardTopResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["limit"] = limit;
    params["roomId"] = roomId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomRewardTopResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomRewardTopFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomRewardTopResult::className);
    send(Method::get, "/room/rewardTop", std::move(params), resultClass, std::move(completion));
}
