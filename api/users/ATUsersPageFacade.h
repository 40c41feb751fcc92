/*
 * Declares the member page request, whose ATPageModel data comes from the client models instead of
 * the users models; limit and userId are required, lastId is not.
 */
#pragma once

#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/client/ATPageModel.h"

struct ATUsersPageResult : ATResult<ATPageModel> {
    static constexpr const char* className = "ATUsersPageResult";
};

// GET /users/page: one member's page.
class ATUsersPageFacade final : public ATMethodFacade {
public:
    ATUsersPageFacade();
    void pagelimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                   ATCompletion<ATUsersPageResult> completion);
};
