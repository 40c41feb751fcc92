/*
 * Declares the blacklist request and its answer.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// The answer's payload is a string, not a follow relation as in ATUsersAddFollowsResult, so
// callers get no new relation from it.
struct ATUsersAddRestrictionResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersAddRestrictionResult";
};

// POST /users/addRestriction: puts a member on the blacklist.
class ATUsersAddRestrictionFacade final : public ATMethodFacade {
public:
    ATUsersAddRestrictionFacade();
    void addRestrictionuserId(int32_t userId, ATCompletion<ATUsersAddRestrictionResult> completion);
};
