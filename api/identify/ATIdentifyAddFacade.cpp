#include "api/identify/ATIdentifyAddFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyAddFacade::ATIdentifyAddFacade()
    : ATMethodFacade({Method::post, "/identify/add", groupResultClassName<ATIdentifyClasses, ATIdentifyAddResult>})
{}

void ATIdentifyAddFacade::addstatus(int32_t status, std::optional<std::string> goods, std::optional<std::string> title,
                                    std::optional<std::string> images, std::optional<std::string> content,
                                    std::optional<std::vector<std::string>> atUserIds,
                                    ATCompletion<ATIdentifyAddResult> completion)
{
    kit::Json params = kit::Json::object();
    params["status"] = status;
    setObject(params, "goods", goods);
    setObject(params, "title", title);
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    call<ATIdentifyAddResult>(std::move(params), std::move(completion));
}
