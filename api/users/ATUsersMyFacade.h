#pragma once

#include "api/ATMethodFacade.h"
#include "api/users/ATMyModel.h"

struct ATUsersMyResult : ATResult<ATMyModel> {
    static constexpr const char* className = "ATUsersMyResult";
};

// GET /users/my: the logged-in member's own profile page.
class ATUsersMyFacade final : public ATMethodFacade {
public:
    ATUsersMyFacade();
    void myCompletion(ATCompletion<ATUsersMyResult> completion);
};
