/*
 * Declares the reset code request. Its string result is a type of its own, distinct from the
 * registration code's result, so a completion written for one cannot be declared with the other's
 * type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersGetRetrieveMobileCodeResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersGetRetrieveMobileCodeResult";
};

// POST /users/getRetrieveMobileCode: sends the SMS code for resetting the password.
class ATUsersGetRetrieveMobileCodeFacade final : public ATMethodFacade {
public:
    ATUsersGetRetrieveMobileCodeFacade();
    void getRetrieveMobileCodemobile(std::optional<std::string> mobile,
                                     ATCompletion<ATUsersGetRetrieveMobileCodeResult> completion);
};
