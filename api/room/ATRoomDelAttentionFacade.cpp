#include "api/room/ATRoomDelAttentionFacade.h"

void ATRoomDelAttentionFacade::delAttentionroomId(int32_t roomId,
                                                  ATCompletion<ATRoomDelAttentionResult> completion) {
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    request<ATRoomDelAttentionResult>(Method::post, "/room/delAttention", std::move(params), std::move(completion));
}

void ATRoomDelAttentionFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/room/delAttention", std::move(params), resultClassName<ATRoomDelAttentionResult>(),
         std::move(completion));
}
