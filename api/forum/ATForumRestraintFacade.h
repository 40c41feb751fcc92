/*
 * Declares the request for the conditions of topic creation, which takes nothing but a completion.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATRestraintModel.h"

// The payload model belongs to the users group, hence the include from there.
struct ATForumRestraintResult : ATResult<ATRestraintModel> {
    static constexpr const char* className = "ATForumRestraintResult";
};

// GET /forum/restraint: the conditions for creating a topic.
class ATForumRestraintFacade final : public ATMethodFacade {
public:
    ATForumRestraintFacade();
    void restraintCompletion(ATCompletion<ATForumRestraintResult> completion);
};
