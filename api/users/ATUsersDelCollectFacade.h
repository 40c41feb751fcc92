/*
 * Declares the removal call with a string result; type and articleId are both int32_t, so their
 * order is all that tells them apart.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersDelCollectResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersDelCollectResult";
};

// POST /users/delCollect: takes an article out of the collection.
class ATUsersDelCollectFacade final : public ATMethodFacade {
public:
    ATUsersDelCollectFacade();
    void delCollecttype(int32_t type, int32_t articleId, ATCompletion<ATUsersDelCollectResult> completion);
};
