/*
 * Posts a question to /room/solveQueue with the same parameters that ATRoomSolveFacade sends to
 * /room/solve.
 */
#include "api/room/ATRoomSolveQueueFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomSolveQueueFacade::ATRoomSolveQueueFacade()
    : ATMethodFacade({Method::post, "/room/solveQueue", groupResultClassName<ATRoomClasses, ATRoomSolveQueueResult>})
{}

void ATRoomSolveQueueFacade::solveQueueamount(int32_t amount, int32_t giftId, int32_t roomId,
                                              std::optional<std::string> question,
                                              ATCompletion<ATRoomSolveQueueResult> completion)
{
    // The key strings are what the request carries, so renaming a C++ parameter must leave them as
    // they are.
    call<ATRoomSolveQueueResult>(
        withObjects({{"amount", amount}, {"giftId", giftId}, {"roomId", roomId}}, "question", question),
        std::move(completion));
}
