/*
 * Declares the request for the version update wording; the result wraps an
 * ATupdateVersionWordModel, and the caller supplies a completion but no parameters.
 */
#pragma once

#include "api/ATMethodFacade.h"
#include "api/client/ATupdateVersionWordModel.h"

struct ATClientUpdateVersionWordResult : ATResult<ATupdateVersionWordModel> {
    static constexpr const char* className = "ATClientUpdateVersionWordResult";
};

// GET /client/updateVersionWord
class ATClientUpdateVersionWordFacade final : public ATMethodFacade {
public:
    ATClientUpdateVersionWordFacade();
    void updateVersionWordCompletion(ATCompletion<ATClientUpdateVersionWordResult> completion);
};
