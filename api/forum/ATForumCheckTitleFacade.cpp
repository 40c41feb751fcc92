/*
 * Binds the title check to its path and result class, and sends the title.
 */
#include "api/forum/ATForumCheckTitleFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumCheckTitleFacade::ATForumCheckTitleFacade()
    : ATMethodFacade({Method::post, "/forum/checkTitle", groupResultClassName<ATForumClasses, ATForumCheckTitleResult>})
{}

void ATForumCheckTitleFacade::checkTitletitle(std::optional<std::string> title,
                                              ATCompletion<ATForumCheckTitleResult> completion)
{
    // An empty string is still a present optional, so it is handed over differently from
    // std::nullopt.
    call<ATForumCheckTitleResult>(withObjects(kit::Json::object(), "title", title), std::move(completion));
}
