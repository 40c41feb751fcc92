#include "api/forum/ATForumRestraintFacade.h"

#include "api/forum/ATForumClasses.h"

void ATForumRestraintFacade::restraintCompletion(ATCompletion<ATForumRestraintResult> completion) {
    kit::Json params = kit::Json::object();
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATForumRestraintResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATForumRestraintFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATForumClasses::registered(ATForumRestraintResult::className);
    send(Method::get, "/forum/restraint", std::move(params), resultClass, std::move(completion));
}
