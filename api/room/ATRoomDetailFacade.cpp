#include "api/room/ATRoomDetailFacade.h"

void ATRoomDetailFacade::detailroomId(int32_t roomId, ATCompletion<ATRoomDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    request<ATRoomDetailResult>(Method::get, "/room/detail", std::move(params), std::move(completion));
}

void ATRoomDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/room/detail", std::move(params), resultClassName<ATRoomDetailResult>(),
         std::move(completion));
}
