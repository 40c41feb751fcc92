#include "api/room/ATRoomApplyFacade.h"

void ATRoomApplyFacade::applyexperience(std::optional<std::string> experience,
                                        std::optional<std::string> specialty,
                                        std::optional<std::string> mobile,
                                        std::optional<std::string> nickName,
                                        ATCompletion<ATRoomApplyResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "experience", experience);
    setObject(params, "specialty", specialty);
    setObject(params, "mobile", mobile);
    setObject(params, "nickName", nickName);
    request<ATRoomApplyResult>(Method::post, "/room/apply", std::move(params), std::move(completion));
}

void ATRoomApplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/room/apply", std::move(params), resultClassName<ATRoomApplyResult>(),
         std::move(completion));
}
