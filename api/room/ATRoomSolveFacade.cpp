/*
 * Posts a question with its amount, gift and room to /room/solve.
 */
#include "api/room/ATRoomSolveFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomSolveFacade::ATRoomSolveFacade()
    : ATMethodFacade({Method::post, "/room/solve", groupResultClassName<ATRoomClasses, ATRoomSolveResult>})
{}

void ATRoomSolveFacade::solveamount(int32_t amount, int32_t giftId, int32_t roomId, std::optional<std::string> question,
                                    ATCompletion<ATRoomSolveResult> completion)
{
    // For amount 10, giftId 3 and roomId 7 the object starts with those three pairs; question is
    // added separately because it is optional.
    call<ATRoomSolveResult>(
        withObjects({{"amount", amount}, {"giftId", giftId}, {"roomId", roomId}}, "question", question),
        std::move(completion));
}
