/*
 * Declares the password change and its string result. The three arguments share one type, and the
 * confirmation comes first, then the new password, then the old one, so callers must follow that
 * order.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersChangePasswordResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersChangePasswordResult";
};

// POST /users/changePassword: changes the password (all three in digest form).
class ATUsersChangePasswordFacade final : public ATMethodFacade {
public:
    ATUsersChangePasswordFacade();
    void changePasswordconfirmPassword(std::optional<std::string> confirmPassword, std::optional<std::string> password,
                                       std::optional<std::string> oldPassword,
                                       ATCompletion<ATUsersChangePasswordResult> completion);
};
