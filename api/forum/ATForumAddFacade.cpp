#include "api/forum/ATForumAddFacade.h"

void ATForumAddFacade::addgoods(std::optional<std::string> goods, std::optional<std::string> images,
                                std::optional<std::string> content, std::optional<std::string> title,
                                std::optional<std::vector<std::string>> atUserIds,
                                ATCompletion<ATForumAddResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "goods", goods);
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "title", title);
    setObject(params, "atUserIds", atUserIds);
    request<ATForumAddResult>(Method::post, "/forum/add", std::move(params), std::move(completion));
}

void ATForumAddFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/forum/add", std::move(params), resultClassName<ATForumAddResult>(),
         std::move(completion));
}
