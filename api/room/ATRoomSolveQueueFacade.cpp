#include "api/room/ATRoomSolveQueueFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomSolveQueueFacade::solveQueueamount(int32_t amount, int32_t giftId, int32_t roomId,
                                              std::optional<std::string> question,
                                              ATCompletion<ATRoomSolveQueueResult> completion) {
    kit::Json params = kit::Json::object();
    params["amount"] = amount;
    params["giftId"] = giftId;
    params["roomId"] = roomId;
    setObject(params, "question", question);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomSolveQueueResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomSolveQueueFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomSolveQueueResult::className);
    send(Method::post, "/room/solveQueue", std::move(params), resultClass, std::move(completion));
}
