#include "api/trend/ATTrendAddFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendAddFacade::ATTrendAddFacade()
    : ATMethodFacade({Method::post, "/trend/add", groupResultClassName<ATTrendClasses, ATTrendAddResult>})
{}

void ATTrendAddFacade::addclockInId(int32_t clockInId, int32_t entryId, int32_t type,
                                    std::optional<std::string> voteTitles, std::optional<std::string> goods,
                                    std::optional<std::string> images, std::optional<std::string> content,
                                    std::optional<std::string> videoUrl,
                                    std::optional<std::vector<std::string>> atUserIds,
                                    ATCompletion<ATTrendAddResult> completion)
{
    kit::Json params = kit::Json::object();
    params["clockInId"] = clockInId;
    params["entryId"] = entryId;
    params["type"] = type;
    setObject(params, "voteTitles", voteTitles);
    setObject(params, "goods", goods);
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "videoUrl", videoUrl);
    setObject(params, "atUserIds", atUserIds);
    call<ATTrendAddResult>(std::move(params), std::move(completion));
}
