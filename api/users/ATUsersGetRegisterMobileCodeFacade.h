#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersGetRegisterMobileCodeResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersGetRegisterMobileCodeResult";
};

// POST /users/getRegisterMobileCode: sends the SMS code for registering or changing the mobile
// number.
class ATUsersGetRegisterMobileCodeFacade final : public ATMethodFacade {
public:
    ATUsersGetRegisterMobileCodeFacade();
    void getRegisterMobileCodemobile(std::optional<std::string> mobile,
                                     ATCompletion<ATUsersGetRegisterMobileCodeResult> completion);
};
