/*
 * Declares the bind call and its result, whose data is an ATSocialModel, the same type that mobile
 * login and registration answer with, so a caller can treat the three alike.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATSocialModel.h"

struct ATUsersBindResult : ATResult<ATSocialModel> {
    static constexpr const char* className = "ATUsersBindResult";
};

// POST /users/bind: binds a mobile number to a social account.
class ATUsersBindFacade final : public ATMethodFacade {
public:
    ATUsersBindFacade();
    void bindcode(int32_t code, std::optional<std::string> socialId, std::optional<std::string> mobile,
                  ATCompletion<ATUsersBindResult> completion);
};
