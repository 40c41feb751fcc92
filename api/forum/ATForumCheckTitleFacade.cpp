#include "api/forum/ATForumCheckTitleFacade.h"

void ATForumCheckTitleFacade::checkTitletitle(std::optional<std::string> title,
                                              ATCompletion<ATForumCheckTitleResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "title", title);
    request<ATForumCheckTitleResult>(Method::post, "/forum/checkTitle", std::move(params), std::move(completion));
}

void ATForumCheckTitleFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/forum/checkTitle", std::move(params), resultClassName<ATForumCheckTitleResult>(),
         std::move(completion));
}
