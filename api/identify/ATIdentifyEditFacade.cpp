/*
 * Sends the edit of an identify request: status and identifyId are required, while title, images,
 * content and atUserIds are handed on as optionals.
 */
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
    // After the required pairs, names and values alternate. Keep each name directly before its own
    // value: title, images and content are all optional strings, so a mix-up would compile.
    call<ATIdentifyEditResult>(withObjects({{"status", status}, {"identifyId", identifyId}}, "title", title, "images",
                                           images, "content", content, "atUserIds", atUserIds),
                               std::move(completion));
}
