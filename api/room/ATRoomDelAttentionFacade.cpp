/*
 * Posts roomId alone, the same body as the request that turns the reminder on; the route and the
 * result class differ.
 */
#include "api/room/ATRoomDelAttentionFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomDelAttentionFacade::ATRoomDelAttentionFacade()
    : ATMethodFacade(
          {Method::post, "/room/delAttention", groupResultClassName<ATRoomClasses, ATRoomDelAttentionResult>})
{}

void ATRoomDelAttentionFacade::delAttentionroomId(int32_t roomId, ATCompletion<ATRoomDelAttentionResult> completion)
{
    call<ATRoomDelAttentionResult>({{"roomId", roomId}}, std::move(completion));
}
