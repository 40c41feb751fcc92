#include "api/room/ATRoomSolveDetailFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomSolveDetailFacade::solveDetaillimit(int32_t limit, std::optional<std::string> lastId,
                                               ATCompletion<ATRoomSolveDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomSolveDetailResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomSolveDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomSolveDetailResult::className);
    send(Method::get, "/room/solveDetail", std::move(params), resultClass, std::move(completion));
}
