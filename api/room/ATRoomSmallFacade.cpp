#include "api/room/ATRoomSmallFacade.h"

void ATRoomSmallFacade::smallroomId(int32_t roomId, ATCompletion<ATRoomSmallResult> completion) {
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    request<ATRoomSmallResult>(Method::get, "/room/small", std::move(params), std::move(completion));
}

void ATRoomSmallFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/room/small", std::move(params), resultClassName<ATRoomSmallResult>(),
         std::move(completion));
}
