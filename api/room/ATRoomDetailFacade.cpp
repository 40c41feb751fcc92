#include "api/room/ATRoomDetailFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomDetailFacade::detailroomId(int32_t roomId, ATCompletion<ATRoomDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomDetailResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomDetailResult::className);
    send(Method::get, "/room/detail", std::move(params), resultClass, std::move(completion));
}
