/*
 * Posts a new identify request, built from a required status and five optional values.
 */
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
    // After the braced list, arguments alternate between a key and its optional value, so a new
    // parameter needs both, side by side. atUserIds is a list of strings, while images is a single
    // string.
    call<ATIdentifyAddResult>(withObjects({{"status", status}}, "goods", goods, "title", title, "images", images,
                                          "content", content, "atUserIds", atUserIds),
                              std::move(completion));
}
