/*
 * Publishes a trend by turning typed arguments into one named parameter set for POST /trend/add
 * and handing the completion on to the shared `call`.
 */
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
    // The optional arguments follow as alternating name and value. Each name must stay directly
    // before its own variable, because five of them share one type and a mix-up would still
    // compile.
    call<ATTrendAddResult>(withObjects({{"clockInId", clockInId}, {"entryId", entryId}, {"type", type}}, "voteTitles",
                                       voteTitles, "goods", goods, "images", images, "content", content, "videoUrl",
                                       videoUrl, "atUserIds", atUserIds),
                           std::move(completion));
}
