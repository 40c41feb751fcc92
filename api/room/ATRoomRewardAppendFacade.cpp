#include "api/room/ATRoomRewardAppendFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomRewardAppendFacade::rewardAppendamount(int32_t amount, int32_t solveQueueId,
                                                  ATCompletion<ATRoomRewardAppendResult> completion) {
    kit::Json params = kit::Json::object();
    params["amount"] = amount;
    params["solveQueueId"] = solveQueueId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomRewardAppendResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomRewardAppendFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomRewardAppendResult::className);
    send(Method::post, "/room/rewardAppend", std::move(params), resultClass, std::move(completion));
}
