#include "api/room/ATRoomCloseSolveFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomCloseSolveFacade::closeSolvesolveId(int32_t solveId, int32_t roomId,
                                               ATCompletion<ATRoomCloseSolveResult> completion) {
    kit::Json params = kit::Json::object();
    params["solveId"] = solveId;
    params["roomId"] = roomId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomCloseSolveResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomCloseSolveFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomCloseSolveResult::className);
    send(Method::post, "/room/closeSolve", std::move(params), resultClass, std::move(completion));
}
