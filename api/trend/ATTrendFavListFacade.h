#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATFollowListModel.h"

struct ATTrendFavListResult : ATResult<ATFollowListModel> {
    static constexpr const char* className = "ATTrendFavListResult";
};

// GET /trend/favList: one page of the members who liked a trend (type 0) or a post (type 1).
class ATTrendFavListFacade final : public ATMethodFacade {
public:
    ATTrendFavListFacade();
    void favListtype(int32_t type, int32_t trendId, int32_t limit, std::optional<std::string> lastId,
                     ATCompletion<ATTrendFavListResult> completion);
};
