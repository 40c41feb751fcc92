#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATUserTagListModel.h"

struct ATTagListResult : ATResult<ATUserTagListModel> {
    static constexpr const char* className = "ATTagListResult";
};

// GET /tag/list: one page of the tags a member has used.
class ATTagListFacade final : public ATMethodFacade {
public:
    ATTagListFacade();
    void listlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                   ATCompletion<ATTagListResult> completion);
};
