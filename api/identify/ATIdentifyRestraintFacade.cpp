#include "api/identify/ATIdentifyRestraintFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyRestraintFacade::restraintCompletion(ATCompletion<ATIdentifyRestraintResult> completion) {
    kit::Json params = kit::Json::object();
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyRestraintResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyRestraintFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyRestraintResult::className);
    send(Method::get, "/identify/restraint", std::move(params), resultClass, std::move(completion));
}
