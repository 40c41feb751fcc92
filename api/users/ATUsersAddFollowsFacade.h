#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"

struct ATUsersAddFollowsResult : ATResult<int32_t> {
    static constexpr const char* className = "ATUsersAddFollowsResult";
};

// POST /users/addFollows: follows members and goods; the answer is the new follow relation (0, 1,
// 2).
class ATUsersAddFollowsFacade final : public ATMethodFacade {
public:
    ATUsersAddFollowsFacade();
    void addFollowsgoodsIds(std::optional<std::vector<std::string>> goodsIds,
                            std::optional<std::vector<std::string>> userIds,
                            ATCompletion<ATUsersAddFollowsResult> completion);
};
