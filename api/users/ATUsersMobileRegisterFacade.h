/*
 * Declares one call that serves both kinds of registration, which is why socialId is optional. Six
 * neighbouring parameters share the optional string type, so a swap compiles unnoticed; the order
 * here must match the definition and the callers.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATSocialModel.h"

struct ATUsersMobileRegisterResult : ATResult<ATSocialModel> {
    static constexpr const char* className = "ATUsersMobileRegisterResult";
};

// POST /users/mobileRegister: registers by mobile number and SMS code, or finishes a social account
// (socialId).
class ATUsersMobileRegisterFacade final : public ATMethodFacade {
public:
    ATUsersMobileRegisterFacade();
    void mobileRegistersex(int32_t sex, int32_t code, std::optional<std::string> socialId,
                           std::optional<std::string> userCode, std::optional<std::string> icon,
                           std::optional<std::string> password, std::optional<std::string> userName,
                           std::optional<std::string> mobile, ATCompletion<ATUsersMobileRegisterResult> completion);
};
