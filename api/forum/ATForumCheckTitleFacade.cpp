#include "api/forum/ATForumCheckTitleFacade.h"

#include "api/forum/ATForumClasses.h"

void ATForumCheckTitleFacade::checkTitletitle(std::optional<std::string> title,
                                              ATCompletion<ATForumCheckTitleResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "title", title);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATForumCheckTitleResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATForumCheckTitleFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATForumClasses::registered(ATForumCheckTitleResult::className);
    send(Method::post, "/forum/checkTitle", std::move(params), resultClass, std::move(completion));
}
