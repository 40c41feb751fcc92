/*
 * Ties the invite code request to ATUsersCodeModel as its result data; a caller supplies nothing
 * but the completion.
 */
#pragma once

#include "api/ATMethodFacade.h"
#include "api/users/ATUsersCodeModel.h"

struct ATUsersCodeResult : ATResult<ATUsersCodeModel> {
    static constexpr const char* className = "ATUsersCodeResult";
};

// GET /users/code: the member's invite code.
class ATUsersCodeFacade final : public ATMethodFacade {
public:
    ATUsersCodeFacade();
    void codeCompletion(ATCompletion<ATUsersCodeResult> completion);
};
