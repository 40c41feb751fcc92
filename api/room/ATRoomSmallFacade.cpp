/*
 * Sends GET /room/small with roomId as its only parameter and hands the completion on to the
 * inherited call.
 */
#include "api/room/ATRoomSmallFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomSmallFacade::ATRoomSmallFacade()
    : ATMethodFacade({Method::get, "/room/small", groupResultClassName<ATRoomClasses, ATRoomSmallResult>})
{}

void ATRoomSmallFacade::smallroomId(int32_t roomId, ATCompletion<ATRoomSmallResult> completion)
{
    call<ATRoomSmallResult>({{"roomId", roomId}}, std::move(completion));
}
