#include "api/room/ATRoomAttentionFacade.h"

void ATRoomAttentionFacade::attentionroomId(int32_t roomId, ATCompletion<ATRoomAttentionResult> completion) {
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    request<ATRoomAttentionResult>(Method::post, "/room/attention", std::move(params), std::move(completion));
}

void ATRoomAttentionFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/room/attention", std::move(params), resultClassName<ATRoomAttentionResult>(),
         std::move(completion));
}
