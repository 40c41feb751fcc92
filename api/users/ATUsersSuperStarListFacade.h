/*
 * Declares the paged request for the hot members, whose reply data is an ATSuperStarListModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATSuperStarListModel.h"

struct ATUsersSuperStarListResult : ATResult<ATSuperStarListModel> {
    static constexpr const char* className = "ATUsersSuperStarListResult";
};

// GET /users/superStarList: one page of the hot members.
class ATUsersSuperStarListFacade final : public ATMethodFacade {
public:
    ATUsersSuperStarListFacade();
    // A caller with no earlier page to go on from passes std::nullopt as lastId.
    void superStarListlimit(int32_t limit, std::optional<std::string> lastId,
                            ATCompletion<ATUsersSuperStarListResult> completion);
};
