/*
 * Posts the consultation's id and the room's id, in that order; both are int32_t, so the compiler
 * will not notice a swap.
 */
#include "api/room/ATRoomCloseSolveFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomCloseSolveFacade::ATRoomCloseSolveFacade()
    : ATMethodFacade({Method::post, "/room/closeSolve", groupResultClassName<ATRoomClasses, ATRoomCloseSolveResult>})
{}

void ATRoomCloseSolveFacade::closeSolvesolveId(int32_t solveId, int32_t roomId,
                                               ATCompletion<ATRoomCloseSolveResult> completion)
{
    call<ATRoomCloseSolveResult>({{"solveId", solveId}, {"roomId", roomId}}, std::move(completion));
}
