#include "api/room/ATRoomSolveFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomSolveFacade::solveamount(int32_t amount, int32_t giftId, int32_t roomId,
                                    std::optional<std::string> question,
                                    ATCompletion<ATRoomSolveResult> completion) {
    kit::Json params = kit::Json::object();
    params["amount"] = amount;
    params["giftId"] = giftId;
    params["roomId"] = roomId;
    setObject(params, "question", question);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomSolveResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomSolveFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomSolveResult::className);
    send(Method::post, "/room/solve", std::move(params), resultClass, std::move(completion));
}
