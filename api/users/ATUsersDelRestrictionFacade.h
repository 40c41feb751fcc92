/*
 * Declares the blacklist removal, which needs just the member's id and answers with string data;
 * the list itself is fetched through ATUsersRestrictionFacade.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersDelRestrictionResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersDelRestrictionResult";
};

// POST /users/delRestriction: takes a member off the blacklist.
class ATUsersDelRestrictionFacade final : public ATMethodFacade {
public:
    ATUsersDelRestrictionFacade();
    void delRestrictionuserId(int32_t userId, ATCompletion<ATUsersDelRestrictionResult> completion);
};
