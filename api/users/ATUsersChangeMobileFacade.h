/*
 * Declares the number change with the code as a required integer and the two strings as optionals;
 * the result's data is a bare string, so no model header is included.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersChangeMobileResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersChangeMobileResult";
};

// POST /users/changeMobile: changes the bound mobile number.
class ATUsersChangeMobileFacade final : public ATMethodFacade {
public:
    ATUsersChangeMobileFacade();
    void changeMobilecode(int32_t code, std::optional<std::string> password, std::optional<std::string> mobile,
                          ATCompletion<ATUsersChangeMobileResult> completion);
};
