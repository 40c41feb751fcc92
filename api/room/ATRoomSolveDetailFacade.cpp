/*
 * Requests /room/solveDetail with a limit and an optional lastId.
 */
#include "api/room/ATRoomSolveDetailFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomSolveDetailFacade::ATRoomSolveDetailFacade()
    : ATMethodFacade({Method::get, "/room/solveDetail", groupResultClassName<ATRoomClasses, ATRoomSolveDetailResult>})
{}

void ATRoomSolveDetailFacade::solveDetaillimit(int32_t limit, std::optional<std::string> lastId,
                                               ATCompletion<ATRoomSolveDetailResult> completion)
{
    // limit is always put in the object, while lastId may be absent and so goes through
    // withObjects under its key.
    call<ATRoomSolveDetailResult>(withObjects({{"limit", limit}}, "lastId", lastId), std::move(completion));
}
