/*
 * Declares the logout call with string data; loginToken is passed by the caller, since the facade
 * declares no member to hold it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersLogoutResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersLogoutResult";
};

// GET /users/logout: logs the member out.
class ATUsersLogoutFacade final : public ATMethodFacade {
public:
    ATUsersLogoutFacade();
    void logoutloginToken(std::optional<std::string> loginToken, ATCompletion<ATUsersLogoutResult> completion);
};
