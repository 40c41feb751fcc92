#include "api/room/ATRoomAttentionFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomAttentionFacade::attentionroomId(int32_t roomId, ATCompletion<ATRoomAttentionResult> completion) {
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomAttentionResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomAttentionFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomAttentionResult::className);
    send(Method::post, "/room/attention", std::move(params), resultClass, std::move(completion));
}
