#include "api/room/ATRoomSmallFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomSmallFacade::smallroomId(int32_t roomId, ATCompletion<ATRoomSmallResult> completion) {
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomSmallResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomSmallFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomSmallResult::className);
    send(Method::get, "/room/small", std::move(params), resultClass, std::move(completion));
}
