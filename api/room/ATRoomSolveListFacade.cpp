#include "api/room/ATRoomSolveListFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomSolveListFacade::solveListlimit(int32_t limit, std::optional<std::string> lastId,
                                           ATCompletion<ATRoomSolveListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomSolveListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomSolveListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomSolveListResult::className);
    send(Method::get, "/room/solveList", std::move(params), resultClass, std::move(completion));
}
