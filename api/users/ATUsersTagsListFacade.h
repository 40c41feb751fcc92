#pragma once

#include "api/ATMethodFacade.h"
#include "api/trend/ATTagModel.h"

// Its data is one tag model, not a list.
struct ATUsersTagsListResult : ATResult<ATTagModel> {
    static constexpr const char* className = "ATUsersTagsListResult";
};

// GET /users/tagsList.
class ATUsersTagsListFacade final : public ATMethodFacade {
public:
    ATUsersTagsListFacade();
    void tagsListuserId(int32_t userId, ATCompletion<ATUsersTagsListResult> completion);
};
