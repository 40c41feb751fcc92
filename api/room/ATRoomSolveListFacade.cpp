/*
 * Requests /room/solveList with a limit and an optional lastId.
 */
#include "api/room/ATRoomSolveListFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomSolveListFacade::ATRoomSolveListFacade()
    : ATMethodFacade({Method::get, "/room/solveList", groupResultClassName<ATRoomClasses, ATRoomSolveListResult>})
{}

void ATRoomSolveListFacade::solveListlimit(int32_t limit, std::optional<std::string> lastId,
                                           ATCompletion<ATRoomSolveListResult> completion)
{
    // The completion is taken by value and moved on, so it must not be used after this call.
    call<ATRoomSolveListResult>(withObjects({{"limit", limit}}, "lastId", lastId), std::move(completion));
}
