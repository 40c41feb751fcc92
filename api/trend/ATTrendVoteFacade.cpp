#include "api/trend/ATTrendVoteFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendVoteFacade::votevoteOptionId(int32_t voteOptionId, int32_t voteId,
                                         ATCompletion<ATTrendVoteResult> completion) {
    kit::Json params = kit::Json::object();
    params["voteOptionId"] = voteOptionId;
    params["voteId"] = voteId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendVoteResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendVoteFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendVoteResult::className);
    send(Method::post, "/trend/vote", std::move(params), resultClass, std::move(completion));
}
