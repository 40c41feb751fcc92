/*
 * Binds the facade to its route and result class, and posts roomId alone; switching the reminder
 * off uses a separate facade.
 */
#include "api/room/ATRoomAttentionFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomAttentionFacade::ATRoomAttentionFacade()
    : ATMethodFacade({Method::post, "/room/attention", groupResultClassName<ATRoomClasses, ATRoomAttentionResult>})
{}

void ATRoomAttentionFacade::attentionroomId(int32_t roomId, ATCompletion<ATRoomAttentionResult> completion)
{
    call<ATRoomAttentionResult>({{"roomId", roomId}}, std::move(completion));
}
