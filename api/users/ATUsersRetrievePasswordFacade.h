/*
 * Declares the call that sets a new password, whose reply data is a plain string and not a model.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersRetrievePasswordResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersRetrievePasswordResult";
};

// POST /users/retrievePassword: sets a new password after an SMS code.
class ATUsersRetrievePasswordFacade final : public ATMethodFacade {
public:
    ATUsersRetrievePasswordFacade();
    // The completion is taken by value so that it can be moved on into the call.
    void retrievePasswordcode(int32_t code, std::optional<std::string> password, std::optional<std::string> mobile,
                              ATCompletion<ATUsersRetrievePasswordResult> completion);
};
