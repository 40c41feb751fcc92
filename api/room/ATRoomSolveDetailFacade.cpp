#include "api/room/ATRoomSolveDetailFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomSolveDetailFacade::ATRoomSolveDetailFacade()
    : ATMethodFacade({Method::get, "/room/solveDetail", groupResultClassName<ATRoomClasses, ATRoomSolveDetailResult>})
{}

void ATRoomSolveDetailFacade::solveDetaillimit(int32_t limit, std::optional<std::string> lastId,
                                               ATCompletion<ATRoomSolveDetailResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    call<ATRoomSolveDetailResult>(std::move(params), std::move(completion));
}
