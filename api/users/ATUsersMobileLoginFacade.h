#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATSocialModel.h"

struct ATUsersMobileLoginResult : ATResult<ATSocialModel> {
    static constexpr const char* className = "ATUsersMobileLoginResult";
};

// POST /users/mobileLogin: logs in by mobile number; the password is the digest the login screen
// computes.
class ATUsersMobileLoginFacade final : public ATMethodFacade {
public:
    ATUsersMobileLoginFacade();
    void mobileLoginpassword(std::optional<std::string> password, std::optional<std::string> mobile,
                             ATCompletion<ATUsersMobileLoginResult> completion);
};
