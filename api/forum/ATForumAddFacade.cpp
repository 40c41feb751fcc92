/*
 * Binds the topic creation request to its path and result class, and sends whichever texts the
 * caller supplies.
 */
#include "api/forum/ATForumAddFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumAddFacade::ATForumAddFacade()
    : ATMethodFacade({Method::post, "/forum/add", groupResultClassName<ATForumClasses, ATForumAddResult>})
{}

void ATForumAddFacade::addgoods(std::optional<std::string> goods, std::optional<std::string> images,
                                std::optional<std::string> content, std::optional<std::string> title,
                                std::optional<std::vector<std::string>> atUserIds,
                                ATCompletion<ATForumAddResult> completion)
{
    // The base is an empty object because the five parameters are all optional here; no check in
    // this method stops a call that supplies none of them.
    call<ATForumAddResult>(withObjects(kit::Json::object(), "goods", goods, "images", images, "content", content,
                                       "title", title, "atUserIds", atUserIds),
                           std::move(completion));
}
