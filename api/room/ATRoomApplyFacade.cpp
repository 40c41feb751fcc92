#include "api/room/ATRoomApplyFacade.h"

#include "api/room/ATRoomClasses.h"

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
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATRoomApplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATRoomApplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATRoomClasses::registered(ATRoomApplyResult::className);
    send(Method::post, "/room/apply", std::move(params), resultClass, std::move(completion));
}
