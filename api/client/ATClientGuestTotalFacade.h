/*
 * Joins the guest totals endpoint to its result, which holds an ATGuestTotalModel beside the
 * inherited status and message.
 */
#pragma once

#include "api/ATMethodFacade.h"
#include "api/users/ATGuestTotalModel.h"

struct ATClientGuestTotalResult : ATResult<ATGuestTotalModel> {
    static constexpr const char* className = "ATClientGuestTotalResult";
};

// GET /client/guestTotal
class ATClientGuestTotalFacade final : public ATMethodFacade {
public:
    ATClientGuestTotalFacade();
    void guestTotalCompletion(ATCompletion<ATClientGuestTotalResult> completion);
};
