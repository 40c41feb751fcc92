/*
 * Sends an application made up of four optional texts.
 */
#include "api/room/ATRoomApplyFacade.h"

#include "api/room/ATRoomClasses.h"

ATRoomApplyFacade::ATRoomApplyFacade()
    : ATMethodFacade({Method::post, "/room/apply", groupResultClassName<ATRoomClasses, ATRoomApplyResult>})
{}

void ATRoomApplyFacade::applyexperience(std::optional<std::string> experience, std::optional<std::string> specialty,
                                        std::optional<std::string> mobile, std::optional<std::string> nickName,
                                        ATCompletion<ATRoomApplyResult> completion)
{
    // With no required field, the base is an empty object. The rest alternates key and value, so
    // each key must stay directly before its own variable; a mix-up would still compile.
    call<ATRoomApplyResult>(withObjects(kit::Json::object(), "experience", experience, "specialty", specialty, "mobile",
                                        mobile, "nickName", nickName),
                            std::move(completion));
}
