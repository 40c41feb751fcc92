/*
 * Declares the blacklist request. Here limit is an optional JSON value, not the int32_t of the
 * other lists, so a caller may leave it unset or choose its JSON type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATFollowListModel.h"

struct ATUsersRestrictionResult : ATResult<ATFollowListModel> {
    static constexpr const char* className = "ATUsersRestrictionResult";
};

// GET /users/restriction: one page of the blacklist.
class ATUsersRestrictionFacade final : public ATMethodFacade {
public:
    ATUsersRestrictionFacade();
    void restrictionlimit(std::optional<kit::Json> limit, std::optional<std::string> lastId,
                          ATCompletion<ATUsersRestrictionResult> completion);
};
