/*
 * Declares the request for the configuration document, which arrives as an ATInitModel in the
 * result's data.
 */
#pragma once

#include "api/ATMethodFacade.h"
#include "api/client/ATInitModel.h"

struct ATClientInitResult : ATResult<ATInitModel> {
    static constexpr const char* className = "ATClientInitResult";
};

// GET /client/init
class ATClientInitFacade final : public ATMethodFacade {
public:
    ATClientInitFacade();
    void initCompletion(ATCompletion<ATClientInitResult> completion);
};
