#include "api/room/ATRoomDetailFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomDetailFacade::ATRoomDetailFacade()
    : ATMethodFacade({Method::get, "/room/detail", groupResultClassName<ATRoomClasses, ATRoomDetailResult>})
{}

void ATRoomDetailFacade::detailroomId(int32_t roomId, ATCompletion<ATRoomDetailResult> completion)
{
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    call<ATRoomDetailResult>(std::move(params), std::move(completion));
}
