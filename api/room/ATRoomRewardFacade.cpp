#include "api/room/ATRoomRewardFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomRewardFacade::rewardgiftId(int32_t giftId, int32_t solveId, int32_t roomId,
                                      ATCompletion<ATRoomRewardResult> completion) {
    kit::Json params = kit::Json::object();
    params["giftId"] = giftId;
    params["solveId"] = solveId;
    params["roomId"] = roomId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomRewardResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomRewardFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomRewardResult::className);
    send(Method::post, "/room/reward", std::move(params), resultClass, std::move(completion));
}
