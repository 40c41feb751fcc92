/*
 * Declares the check of an SMS code, whose reply data is a plain string.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersVerifyMobileCodeResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersVerifyMobileCodeResult";
};

// POST /users/verifyMobileCode: checks an SMS code.
class ATUsersVerifyMobileCodeFacade final : public ATMethodFacade {
public:
    ATUsersVerifyMobileCodeFacade();
    // The mobile may be left out by passing std::nullopt, the code may not.
    void verifyMobileCodecode(int32_t code, std::optional<std::string> mobile,
                              ATCompletion<ATUsersVerifyMobileCodeResult> completion);
};
