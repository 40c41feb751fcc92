/*
 * Declares the conditions request, whose result wraps an ATRestraintModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATRestraintModel.h"

struct ATIdentifyRestraintResult : ATResult<ATRestraintModel> {
    static constexpr const char* className = "ATIdentifyRestraintResult";
};

// GET /identify/restraint: the conditions for asking for an identification.
class ATIdentifyRestraintFacade final : public ATMethodFacade {
public:
    ATIdentifyRestraintFacade();
    // With no argument besides the completion, the conditions cannot be asked for one particular
    // identify request.
    void restraintCompletion(ATCompletion<ATIdentifyRestraintResult> completion);
};
