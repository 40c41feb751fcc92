#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATIsImModel.h"

struct ATUsersIsImResult : ATResult<ATIsImModel> {
    static constexpr const char* className = "ATUsersIsImResult";
};

// POST /users/isIm: the relations that private chat with a member needs.
class ATUsersIsImFacade final : public ATMethodFacade {
public:
    ATUsersIsImFacade();
    void isImuserId(int32_t userId, ATCompletion<ATUsersIsImResult> completion);
};
