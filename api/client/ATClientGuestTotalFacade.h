#pragma once

#include "api/ATMethodFacade.h"
#include "api/users/ATGuestTotalModel.h"

struct ATClientGuestTotalResult : ATResult<ATGuestTotalModel> {
    static constexpr const char* className = "ATClientGuestTotalResult";
};

// GET /client/guestTotal
class ATClientGuestTotalFacade final : public ATMethodFacade {
public:
    void guestTotalCompletion(ATCompletion<ATClientGuestTotalResult> completion);
    void requsetWithParams(kit::Json params, Completion completion) override;
};
