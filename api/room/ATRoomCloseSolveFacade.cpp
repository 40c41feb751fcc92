#include "api/room/ATRoomCloseSolveFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomCloseSolveFacade::ATRoomCloseSolveFacade()
    : ATMethodFacade({Method::post, "/room/closeSolve", groupResultClassName<ATRoomClasses, ATRoomCloseSolveResult>})
{}

void ATRoomCloseSolveFacade::closeSolvesolveId(int32_t solveId, int32_t roomId,
                                               ATCompletion<ATRoomCloseSolveResult> completion)
{
    kit::Json params = kit::Json::object();
    params["solveId"] = solveId;
    params["roomId"] = roomId;
    call<ATRoomCloseSolveResult>(std::move(params), std::move(completion));
}
