/*
 * Declares the ban request and its answer.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersBannedUserResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersBannedUserResult";
};

// POST /users/bannedUser: bans a member for the chosen time.
class ATUsersBannedUserFacade final : public ATMethodFacade {
public:
    ATUsersBannedUserFacade();
    // The duration is the first argument, unlike the other member requests here, which start with
    // userId.
    void bannedUserbannedTime(int32_t bannedTime, int32_t userId, ATCompletion<ATUsersBannedUserResult> completion);
};
