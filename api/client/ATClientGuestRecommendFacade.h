#pragma once

#include "api/ATMethodFacade.h"
#include "api/users/ATGuestRecommendModel.h"

struct ATClientGuestRecommendResult : ATResult<ATGuestRecommendModel> {
    static constexpr const char* className = "ATClientGuestRecommendResult";
};

// GET /client/guestRecommend
class ATClientGuestRecommendFacade final : public ATMethodFacade {
public:
    void guestRecommendCompletion(ATCompletion<ATClientGuestRecommendResult> completion);
    void requsetWithParams(kit::Json params, Completion completion) override;
};
