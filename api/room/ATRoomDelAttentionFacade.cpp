#include "api/room/ATRoomDelAttentionFacade.h"

#include "api/room/ATRoomClasses.h"

void ATRoomDelAttentionFacade::delAttentionroomId(int32_t roomId,
                                                  ATCompletion<ATRoomDelAttentionResult> completion) {
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomDelAttentionResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomDelAttentionFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomDelAttentionResult::className);
    send(Method::post, "/room/delAttention", std::move(params), resultClass, std::move(completion));
}
