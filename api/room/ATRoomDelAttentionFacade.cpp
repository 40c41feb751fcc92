#include "api/room/ATRoomDelAttentionFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomDelAttentionFacade::ATRoomDelAttentionFacade()
    : ATMethodFacade(
          {Method::post, "/room/delAttention", groupResultClassName<ATRoomClasses, ATRoomDelAttentionResult>})
{}

void ATRoomDelAttentionFacade::delAttentionroomId(int32_t roomId, ATCompletion<ATRoomDelAttentionResult> completion)
{
    kit::Json params = kit::Json::object();
    params["roomId"] = roomId;
    call<ATRoomDelAttentionResult>(std::move(params), std::move(completion));
}
