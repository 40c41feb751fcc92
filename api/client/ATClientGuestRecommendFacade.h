/*
 * Pairs the guest recommendation endpoint with a result whose data is an ATGuestRecommendModel;
 * the typed operation needs nothing but a completion.
 */
#pragma once

#include "api/ATMethodFacade.h"
#include "api/users/ATGuestRecommendModel.h"

struct ATClientGuestRecommendResult : ATResult<ATGuestRecommendModel> {
    static constexpr const char* className = "ATClientGuestRecommendResult";
};

// GET /client/guestRecommend
class ATClientGuestRecommendFacade final : public ATMethodFacade {
public:
    ATClientGuestRecommendFacade();
    void guestRecommendCompletion(ATCompletion<ATClientGuestRecommendResult> completion);
};
