#include "api/room/ATRoomSolveFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomSolveFacade::ATRoomSolveFacade()
    : ATMethodFacade({Method::post, "/room/solve", groupResultClassName<ATRoomClasses, ATRoomSolveResult>})
{}

void ATRoomSolveFacade::solveamount(int32_t amount, int32_t giftId, int32_t roomId, std::optional<std::string> question,
                                    ATCompletion<ATRoomSolveResult> completion)
{
    kit::Json params = kit::Json::object();
    params["amount"] = amount;
    params["giftId"] = giftId;
    params["roomId"] = roomId;
    setObject(params, "question", question);
    call<ATRoomSolveResult>(std::move(params), std::move(completion));
}
