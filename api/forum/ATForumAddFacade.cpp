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
    kit::Json params = kit::Json::object();
    setObject(params, "goods", goods);
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "title", title);
    setObject(params, "atUserIds", atUserIds);
    call<ATForumAddResult>(std::move(params), std::move(completion));
}
