/*
 * Declares the recommendation request, which takes just a completion; its data is an
 * ATRecommendUserListModel, a different type from the one used for followed members.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATRecommendUserListModel.h"

struct ATUsersRecommendUserResult : ATResult<ATRecommendUserListModel> {
    static constexpr const char* className = "ATUsersRecommendUserResult";
};

// GET /users/recommendUser: the recommended members.
class ATUsersRecommendUserFacade final : public ATMethodFacade {
public:
    ATUsersRecommendUserFacade();
    void recommendUserCompletion(ATCompletion<ATUsersRecommendUserResult> completion);
};
