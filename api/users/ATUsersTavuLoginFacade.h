#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATSocialModel.h"

struct ATUsersTavuLoginResult : ATResult<ATSocialModel> {
    static constexpr const char* className = "ATUsersTavuLoginResult";
};

// POST /users/tavuLogin: logs in with a Tavu account; the password as typed.
class ATUsersTavuLoginFacade final : public ATMethodFacade {
public:
    ATUsersTavuLoginFacade();
    void tavuLoginpassword(std::optional<std::string> password, std::optional<std::string> userName,
                           ATCompletion<ATUsersTavuLoginResult> completion);
};
