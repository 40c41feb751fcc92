#include "api/room/ATRoomSmallFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomSmallFacade::ATRoomSmallFacade()
    : ATMethodFacade({Method::get, "/room/small", groupResultClassName<ATRoomClasses, ATRoomSmallResult>})
{}

void ATRoomSmallFacade::smallroomId(int32_t roomId, ATCompletion<ATRoomSmallResult> completion)
{
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    call<ATRoomSmallResult>(std::move(params), std::move(completion));
}
