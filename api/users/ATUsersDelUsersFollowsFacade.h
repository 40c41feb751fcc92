/*
 * Declares the unfollow call with a string as its data; the followed members themselves come from
 * ATUsersFollowFacade, in a separate request.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersDelUsersFollowsResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersDelUsersFollowsResult";
};

// POST /users/delUsersFollows: unfollows a member.
class ATUsersDelUsersFollowsFacade final : public ATMethodFacade {
public:
    ATUsersDelUsersFollowsFacade();
    void delUsersFollowsuserId(int32_t userId, ATCompletion<ATUsersDelUsersFollowsResult> completion);
};
