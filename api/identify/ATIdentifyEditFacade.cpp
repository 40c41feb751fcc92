#include "api/identify/ATIdentifyEditFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyEditFacade::ATIdentifyEditFacade()
    : ATMethodFacade({Method::post, "/identify/edit", groupResultClassName<ATIdentifyClasses, ATIdentifyEditResult>})
{}

void ATIdentifyEditFacade::editstatus(int32_t status, int32_t identifyId, std::optional<std::string> title,
                                      std::optional<std::string> images, std::optional<std::string> content,
                                      std::optional<std::vector<std::string>> atUserIds,
                                      ATCompletion<ATIdentifyEditResult> completion)
{
    kit::Json params = kit::Json::object();
    params["status"] = status;
    params["identifyId"] = identifyId;
    setObject(params, "title", title);
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    call<ATIdentifyEditResult>(std::move(params), std::move(completion));
}
