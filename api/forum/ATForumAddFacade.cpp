#include "api/forum/ATForumAddFacade.h"

#include "api/forum/ATForumClasses.h"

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
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATForumAddResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATForumAddFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATForumClasses::registered(ATForumAddResult::className);
    send(Method::post, "/forum/add", std::move(params), resultClass, std::move(completion));
}
