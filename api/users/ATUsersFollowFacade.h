/*
 * Declares the followed members request. Its ATFollowListModel data is the type the blacklist
 * request also returns, so a change to that model affects both lists.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATFollowListModel.h"

struct ATUsersFollowResult : ATResult<ATFollowListModel> {
    static constexpr const char* className = "ATUsersFollowResult";
};

// GET /users/follow: one page of the members a member follows.
class ATUsersFollowFacade final : public ATMethodFacade {
public:
    ATUsersFollowFacade();
    void followlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                     ATCompletion<ATUsersFollowResult> completion);
};
