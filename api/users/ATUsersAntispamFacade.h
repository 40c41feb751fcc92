/*
 * Declares the spammer request and its answer.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// Derives from ATResult<std::string> to get a className of its own, under which registerAll()
// lists it.
struct ATUsersAntispamResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersAntispamResult";
};

// POST /users/antispam: marks a member as a spammer.
class ATUsersAntispamFacade final : public ATMethodFacade {
public:
    ATUsersAntispamFacade();
    void antispamuserId(int32_t userId, ATCompletion<ATUsersAntispamResult> completion);
};
