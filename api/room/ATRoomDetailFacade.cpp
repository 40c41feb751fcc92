/*
 * Requests a room by its id, the only field sent, and names ATRoomDetailResult as the result
 * class.
 */
#include "api/room/ATRoomDetailFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomDetailFacade::ATRoomDetailFacade()
    : ATMethodFacade({Method::get, "/room/detail", groupResultClassName<ATRoomClasses, ATRoomDetailResult>})
{}

void ATRoomDetailFacade::detailroomId(int32_t roomId, ATCompletion<ATRoomDetailResult> completion)
{
    call<ATRoomDetailResult>({{"roomId", roomId}}, std::move(completion));
}
