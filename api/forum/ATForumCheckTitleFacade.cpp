#include "api/forum/ATForumCheckTitleFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumCheckTitleFacade::ATForumCheckTitleFacade()
    : ATMethodFacade({Method::post, "/forum/checkTitle", groupResultClassName<ATForumClasses, ATForumCheckTitleResult>})
{}

void ATForumCheckTitleFacade::checkTitletitle(std::optional<std::string> title,
                                              ATCompletion<ATForumCheckTitleResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "title", title);
    call<ATForumCheckTitleResult>(std::move(params), std::move(completion));
}
