#include "api/room/ATRoomApplyFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomApplyFacade::ATRoomApplyFacade()
    : ATMethodFacade({Method::post, "/room/apply", groupResultClassName<ATRoomClasses, ATRoomApplyResult>})
{}

void ATRoomApplyFacade::applyexperience(std::optional<std::string> experience, std::optional<std::string> specialty,
                                        std::optional<std::string> mobile, std::optional<std::string> nickName,
                                        ATCompletion<ATRoomApplyResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "experience", experience);
    setObject(params, "specialty", specialty);
    setObject(params, "mobile", mobile);
    setObject(params, "nickName", nickName);
    call<ATRoomApplyResult>(std::move(params), std::move(completion));
}
