/*
 * Declares the collection request and its ATCollectListModel result. The limit and userId are
 * plain integers that a caller must choose, whereas lastId can be std::nullopt, which differs from
 * an empty string.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATCollectListModel.h"

struct ATUsersCollectListResult : ATResult<ATCollectListModel> {
    static constexpr const char* className = "ATUsersCollectListResult";
};

// GET /users/collectList: one page of a member's collected articles.
class ATUsersCollectListFacade final : public ATMethodFacade {
public:
    ATUsersCollectListFacade();
    void collectListlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                          ATCompletion<ATUsersCollectListResult> completion);
};
